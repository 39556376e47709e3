#pragma once
// The localisation store: every text shown to the player in the current language.
//
// The base folder holds one sub-folder per language (a folder counts when its "interface.xml"
// reads with content) and "subst.xml", which maps language codes to the code to use instead:
//   <Substitutions><Substitution from="BE" to="RU"/></Substitutions>
// A language folder holds strings files, "knowledge.xml" (links) and "alphabet.xml" (letter
// map and sort order). A strings file:
//   <Localization platform="windows, mac"><String name="BUTTON_OK">OK</String></Localization>
// Among ordinary strings files the first one listed (listings are sorted by name) that
// defines a key wins; a file whose name holds the device's game identifier, and a file whose
// "platform" list names this platform, override earlier texts; a file that names only other
// platforms is skipped. "\n" (backslash, n) in keys and texts of strings files becomes a line
// feed; links keep it.
//
// Texts are UTF-8; keys are case-sensitive; language codes are compared upper-cased. The
// application creates one instance, publishes it with setInstance and switches it only while
// no other thread reads it; there is no lock.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Alphabet.h"
#include "app/AlphabetOrder.h"
#include "utils/Utf8.h"

class TiXmlDocument;

class Localization {
public:
    using StringTable = std::map<std::string, std::string>;

    // Stores the folder that holds the language folders and the default language code
    // (upper-cased). Reads nothing.
    Localization(const std::string& basePath, const std::string& defaultLanguage);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Switches to a language (upper-cased) and loads its folder; a code without a folder
    // loads the default language's folder, and with no language folder at all the base
    // folder itself is read. The same code as the current one reloads nothing. Every
    // character of the loaded texts is added to `characters`.
    void setLanguage(const std::string& code, utf8::CharacterSet& characters);

    // The upper-cased code when it has a folder, else the default language.
    std::string resolveLanguage(const std::string& code);
    // The configured default, or the system's first preferred language when it has a folder
    // (directly or through a substitution). Computed once.
    std::string defaultLanguage();
    // The codes of the language folders; reads the substitutions and lists the base folder
    // when those tables are empty.
    std::set<std::string> listLanguages();
    // "<basePath>/<folder>" of the resolved code; empty when it has no folder.
    std::string languageFolderPath(const std::string& code);
    std::string currentLanguageFolder();

    // The translated text for the key; when there is none, the key itself, or the empty
    // text when emptyIfMissing is set.
    std::string getString(const std::string& key, bool emptyIfMissing = false) const;
    // The link text for the key, or the empty text.
    std::string getLink(const std::string& key) const;
    // A key (not its text) drawn at random (qzRand) from the keys that begin with the
    // prefix, in key order, the key `except` left out; empty when none does. An empty prefix
    // matches every key.
    std::string randomString(const std::string& prefix, const std::string& except = std::string()) const;

    // Another base folder: the language table is emptied and listed again; substitutions
    // stay.
    void setBasePath(const std::string& basePath);

    const std::string& basePath() const { return basePath_; }
    const std::string& currentLanguage() const { return currentLanguage_; }
    const Alphabet& alphabet() const { return alphabet_; }
    const AlphabetOrder& alphabetOrder() const { return alphabetOrder_; }
    const StringTable& strings() const { return strings_; }
    const StringTable& links() const { return links_; }
    const StringTable& substitutions() const { return substitutions_; }

    // Readers of the three file kinds over a parsed document; they add to `table`.
    // Strings: `gameSpecific` and a "platform" list naming `platform` make its texts replace
    // earlier ones; a list naming only other platforms skips the file unless it is
    // game-specific.
    static void readStrings(const TiXmlDocument& document, bool gameSpecific,
                            const std::string& platform, StringTable& table);
    static void readLinks(const TiXmlDocument& document, StringTable& table);
    static void readSubstitutions(const TiXmlDocument& document, StringTable& table);

    // The process-wide store; may be null.
    static Localization* instance();
    static void setInstance(Localization* localization);

private:
    void buildTables();
    void loadFolder(const std::string& path, StringTable& strings);
    void loadStringsFile(const std::string& folder, const std::string& name, StringTable& strings);

    Alphabet alphabet_;
    AlphabetOrder alphabetOrder_;
    std::string basePath_;
    std::string currentLanguage_;
    std::string configuredDefaultLanguage_;
    std::string defaultLanguageCache_;
    std::string markerFileName_;
    std::map<std::string, std::string> languages_;
    StringTable strings_;
    StringTable links_;
    StringTable substitutions_;
};

// Reads a file of the resource folder through the device (a plain device before one is
// published) and parses it; false when it cannot be read or does not parse.
bool loadLocalizationXml(const std::string& path, TiXmlDocument& document);

// The translation of a key drawn by the process-wide store's randomString (`except` left
// out); empty when no key matches or no store is published.
std::string randomLocalizedString(const std::string& prefix, const std::string& except = std::string());
// The count-dependent text for a base key. With n = |count|, d = n mod 10, m = n mod 100 the
// keys tried are "x<d><base>" (m >= 10), "<d><base>" (m < 10 or m >= 20), then "1x<base>"
// when n is 0 or above 2, otherwise the step before with the base appended once more; the
// first that has a translation wins, else the base key's translation. So "1<base>" takes every
// count ending in 1 but 11 (21, 101: the Russian "one" form), while "1<base><base>" takes exactly
// one (the English singular).
std::string pluralLocalizedString(int count, const std::string& baseKey);
// The text without any "|".
std::string stripPipeMarks(const std::string& text);

// The second process-wide store, for the shop's localised price tables (base folder empty,
// default "EN"); it lives until the process ends.
Localization& priceLocalization();
// Points the price store at another base folder (see Localization::setBasePath).
void setPriceLocalizationPath(const std::string& path);
