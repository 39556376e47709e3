#pragma once
// The external settings of the game under the current user's key
// "Software\Vantrel\" + productKey(): "Windowed" and "CustomCursor", stored as "1"/"0".
// Any name can be read or written; hasKey only tells the two known ones.
#include <memory>
#include <set>
#include <string>

#include "app/ExternalConfig.h"

class CRegistry;

class Win32ExternalCfg : public ExternalConfig {
public:
    // Creates the instance on the first call (from the program entry, on the main thread)
    // and answers it afterwards; it lives until the process ends. Errors opening the key
    // leave as the exceptions of CRegistry.
    static Win32ExternalCfg* instance();
    // Whether an instance exists now.
    static bool exists();
    static const char* productKey();  // "qj"

    Win32ExternalCfg();
    ~Win32ExternalCfg() override;
    Win32ExternalCfg(const Win32ExternalCfg&) = delete;
    Win32ExternalCfg& operator=(const Win32ExternalCfg&) = delete;

    bool hasKey(const std::string& key) const override;
    // Writes only when both key and value are non-empty; write errors are ignored.
    void setString(const std::string& key, const std::string& value) override;
    // The empty text for an empty key or a value that cannot be read.
    std::string getString(const std::string& key) const override;
    void setBool(const std::string& key, bool flag) override;
    // False for an empty key, an empty value or a value that is not a number; otherwise
    // the value read as a signed decimal is true when not 0.
    bool getBool(const std::string& key) const override;

private:
    std::set<std::string> knownKeys_;
    std::unique_ptr<CRegistry> registry_;
};
