#pragma once
// A store of the few settings that must be known before the configuration files are read
// (such as whether the game runs in a window). Keys and values are 8-bit texts.
#include <string>

class ExternalConfig {
public:
    virtual ~ExternalConfig() = default;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual void setBool(const std::string& key, bool flag) = 0;
    virtual bool getBool(const std::string& key) const = 0;
};
