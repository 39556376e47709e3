#pragma once
// The localisation store: the texts shown to the player in the current language, by key.
// The application creates one instance and publishes it with setInstance; before that the
// instance is null and callers use their keys unchanged.
#include <map>
#include <string>

class Localization {
public:
    // Stores the folder that holds the language folders and the default language code
    // (upper-cased). Reads nothing.
    Localization(const std::string& basePath, const std::string& defaultLanguage);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The translated text for the key; when there is none, the key itself, or the empty
    // text when emptyIfMissing is set.
    std::string getString(const std::string& key, bool emptyIfMissing = false) const;

    // The process-wide store; may be null.
    static Localization* instance();
    static void setInstance(Localization* localization);

private:
    std::string basePath_;
    std::string configuredDefaultLanguage_;
    std::map<std::string, std::string> strings_;
};
