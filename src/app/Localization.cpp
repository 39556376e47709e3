/*
 * Turns the XML files of a language folder into key/text tables in memory and answers lookups from
 * them. buildTables fills the substitution and folder tables on demand, resolveLanguage and
 * defaultLanguage choose a code from them, and setLanguage loads the chosen folder through
 * loadFolder, which hands each file to its reader. File contents come through the published
 * device, while folder listings come from ofxDirList. The free functions and the two lookup
 * adapters at the end reach a store through one atomic pointer, so they give translations only
 * after setInstance has published one.
 */
#include "app/Localization.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include <tinyxml.h>

#include "app/Device.h"
#include "gui/GuiServices.h"
#include "ofUtils.h"
#include "ofxDirList.h"
#include "base/Random.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

// Only the pointer is atomic; the tables behind it are not protected by it.
std::atomic<Localization*> gLocalization{nullptr};

const char kSubstitutionFile[] = "subst.xml";
const char kAlphabetFile[] = "alphabet.xml";
const char kLinksFile[] = "knowledge.xml";

// The published device; before one is published the plain device reads files from disk and
// answers neutrally (no game identifier, no platform, no preferred language).
Device& currentDevice() {
    // The instance is asked for on each call, so a device published later takes over from this
    // plain one.
    static Device plain;
    Device* device = Device::instance();
    return device ? *device : plain;
}

bool readResourceFile(const std::string& path, std::string& content) {
    return currentDevice().readResourceFile(path, content);
}

bool loadResourceXml(const std::string& path, TiXmlDocument& document) {
    std::string content;
    return readResourceFile(path, content) && parseXmlText(content, &document);
}

// Folder and name with one "/" between them; an empty folder gives the name alone.
std::string folderPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    return joinPath(folder, name);
}

// Entry names in byte order; an empty path names no folder.
std::vector<std::string> listLanguageFolder(const std::string& path) {
    // Stores with an empty base folder, such as the price store before its path is set, get no
    // language folders from here.
    if (path.empty()) return {};
    ofxDirList listing;
    listing.listDir(path);
    return listing.names();
}

void replaceLineFeedMarks(std::string& text) {
    std::size_t pos = 0;
    // The four characters A, backslash, n, B become three. The search resumes after the inserted
    // line feed, and the text shrinks with each match, so the loop ends.
    while ((pos = text.find("\\n", pos)) != std::string::npos) {
        text.replace(pos, 2, "\n");
        pos += 1;
    }
}

}  // namespace

Localization::Localization(const std::string& basePath, const std::string& defaultLanguage)
    : basePath_(basePath),
      configuredDefaultLanguage_(toUpper(defaultLanguage)),
      markerFileName_("interface.xml") {}

Localization::~Localization() {
    // The exchange clears the pointer only while it still names this store, so destroying another
    // store leaves the published one in place. The expected value is passed by reference, hence
    // the local copy.
    Localization* self = this;
    gLocalization.compare_exchange_strong(self, nullptr);
}

bool loadLocalizationXml(const std::string& path, TiXmlDocument& document) {
    return loadResourceXml(path, document);
}

// --- tables --------------------------------------------------------------------------------

void Localization::buildTables() {
    // An empty table stands for "not loaded yet": a missing or empty substitution file is
    // therefore tried again on the next call.
    if (substitutions_.empty()) {
        TiXmlDocument document;
        if (loadResourceXml(folderPath(basePath_, kSubstitutionFile), document))
            readSubstitutions(document, substitutions_);
    }
    if (languages_.empty()) {
        // Forgetting the current code makes the next setLanguage load again after the folder table
        // was emptied, even for the same code.
        currentLanguage_.clear();
        for (const std::string& name : listLanguageFolder(basePath_)) {
            // A name with a dot is taken for a file and skipped before its marker is read.
            if (name.find('.') != std::string::npos) continue;
            std::string marker;
            if (!readResourceFile(folderPath(folderPath(basePath_, name), markerFileName_), marker) ||
                marker.empty())
                continue;
            // The key is upper-cased for comparison, while the value keeps the spelling needed for
            // the path: folder "en" is stored as "EN" to "en".
            languages_[toUpper(name)] = name;
        }
    }
}

std::set<std::string> Localization::listLanguages() {
    buildTables();
    std::set<std::string> codes;
    for (const auto& language : languages_) codes.insert(language.first);
    return codes;
}

void Localization::setBasePath(const std::string& basePath) {
    basePath_ = basePath;
    // The empty table makes buildTables list the new folder. Texts already loaded stay in use
    // until setLanguage is called.
    languages_.clear();
    listLanguages();
}

std::string Localization::defaultLanguage() {
    if (!defaultLanguageCache_.empty()) return defaultLanguageCache_;
    // The configured code is stored first, so it remains the answer when neither the preferred
    // language nor its substitute has a folder.
    defaultLanguageCache_ = configuredDefaultLanguage_;
    buildTables();
    std::vector<std::string> preferred = currentDevice().getPreferredLanguages();
    if (!preferred.empty()) {
        // Only the first preferred language counts. With "be" preferred, no BE folder, a
        // substitution BE to RU and an RU folder, the answer is "RU". Substitutions are followed
        // one step, not chained.
        std::string first = toUpper(preferred.front());
        if (languages_.count(first)) {
            defaultLanguageCache_ = first;
        } else {
            auto substitute = substitutions_.find(first);
            if (substitute != substitutions_.end() && languages_.count(substitute->second))
                defaultLanguageCache_ = substitute->second;
        }
    }
    defaultLanguageCache_ = toUpper(defaultLanguageCache_);
    return defaultLanguageCache_;
}

std::string Localization::resolveLanguage(const std::string& code) {
    // the language folders are read on first use: a code asked for before any language is set
    // (a request made while the data loads) resolves against them as well
    if (languages_.empty()) buildTables();
    std::string upper = toUpper(code);
    if (languages_.count(upper)) return upper;
    // The default may have no folder either, so callers must still look the result up in
    // languages_.
    return defaultLanguage();
}

std::string Localization::languageFolderPath(const std::string& code) {
    // resolveLanguage may fill the table before find searches it. Using find keeps this query from
    // adding a code, as the subscript in setLanguage does.
    auto it = languages_.find(resolveLanguage(code));
    if (it == languages_.end()) return std::string();
    return folderPath(basePath_, it->second);
}

// The current code is kept as requested, so it is resolved again here to reach the folder that was
// really loaded.
std::string Localization::currentLanguageFolder() { return languageFolderPath(currentLanguage_); }

// --- switching and loading -----------------------------------------------------------------

void Localization::setLanguage(const std::string& code, utf8::CharacterSet& characters) {
    std::string requested = toUpper(code);
    // Must come before the comparison: listing the folders clears currentLanguage_, which would
    // otherwise end the switch early.
    buildTables();
    if (requested == currentLanguage_) return;

    // Both tables are emptied before loading, so no text of the previous language survives a file
    // that fails to load. Links need it most, because loadFolder adds to links_ directly.
    strings_.clear();
    links_.clear();
    std::string resolved = resolveLanguage(requested);
    // Keeps the requested code, not the resolved one: asking twice for a language without a folder
    // then loads the default folder once.
    currentLanguage_ = requested;

    // A language without a folder is entered with an empty folder name: the base folder
    // itself is read.
    const std::string& folder = languages_[resolved];
    StringTable loaded;
    loadFolder(folderPath(basePath_, folder), loaded);
    strings_.swap(loaded);

    // Only texts of strings files are collected, not links. The set is not emptied here, so a
    // caller that passes the same one again accumulates characters over several languages.
    for (const auto& entry : strings_) utf8::split(characters, entry.second);
}

void Localization::loadFolder(const std::string& path, StringTable& strings) {
    alphabet_.clear();
    // Set before the loop, so it also holds for a folder that has no alphabet file.
    alphabetOrder_.setLexicalOrder(true);
    for (const std::string& name : listLanguageFolder(path)) {
        // The extension is matched anywhere in the name, not just at its end.
        if (name.find(".xml") == std::string::npos) continue;
        std::string file = folderPath(path, name);
        if (name == kAlphabetFile) {
            alphabet_.load(file);
            alphabetOrder_.load(file);
        } else if (name == kLinksFile) {
            TiXmlDocument document;
            if (loadResourceXml(file, document)) readLinks(document, links_);
        } else {
            // The marker file "interface.xml" also comes this way and is read as an ordinary
            // strings file.
            loadStringsFile(path, name, strings);
        }
    }
}

void Localization::loadStringsFile(const std::string& folder, const std::string& name,
                                   StringTable& strings) {
    // The name is the part after the last "/"; an empty game identifier names no file.
    Device& device = currentDevice();
    std::string gameId = device.getGameID();
    // The check for an empty identifier is needed because searching for an empty string succeeds
    // at position 0, which would make every file game-specific.
    bool gameSpecific = !gameId.empty() && name.find(gameId) != std::string::npos;
    TiXmlDocument document;
    if (!loadResourceXml(folderPath(folder, name), document)) return;
    readStrings(document, gameSpecific, device.getPlatform(), strings);
}

// --- file readers --------------------------------------------------------------------------

void Localization::readStrings(const TiXmlDocument& document, bool gameSpecific,
                               const std::string& platform, StringTable& table) {
    const TiXmlElement* root = document.FirstChildElement("Localization");
    if (!root) return;
    bool replace = gameSpecific;
    // A file without the attribute applies to every platform and keeps the mode chosen by
    // gameSpecific.
    if (root->Attribute("platform")) {
        std::vector<std::string> platforms;
        splitString(platforms, getXmlAttribute(root, "platform", ""), " \t,;", true);
        bool named = false;
        for (const std::string& item : platforms)
            if (item == platform) named = true;
        // On platform "mac", the list "windows, mac" turns replacing on. The list "windows" ends
        // the reading of an ordinary file, while a game-specific one goes on and replaces as
        // before.
        if (named)
            replace = true;
        else if (!gameSpecific)
            return;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String")) {
        std::string key = getXmlAttribute(entry, "name", "");
        std::string text = getXmlText(entry, "");
        // Keys are converted too, so a lookup must pass a real line feed where the file has the
        // two-character mark.
        replaceLineFeedMarks(key);
        replaceLineFeedMarks(text);
        // This also settles duplicates inside one file: the last one wins when replacing, the
        // first one otherwise.
        if (replace)
            table[key] = text;
        else
            table.emplace(key, text);
    }
}

void Localization::readLinks(const TiXmlDocument& document, StringTable& table) {
    const TiXmlElement* root = document.FirstChildElement("Links");
    if (!root) return;
    for (const TiXmlElement* entry = root->FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String")) {
        // A repeated link name takes the last text.
        table[getXmlAttribute(entry, "name", "")] = getXmlText(entry, "");
    }
}

void Localization::readSubstitutions(const TiXmlDocument& document, StringTable& table) {
    const TiXmlElement* root = document.FirstChildElement("Substitutions");
    if (!root) return;
    for (const TiXmlElement* entry = root->FirstChildElement("Substitution"); entry;
         entry = entry->NextSiblingElement("Substitution")) {
        std::string from = getXmlAttribute(entry, "from", "");
        std::string to = getXmlAttribute(entry, "to", "");
        if (from.empty() || to.empty()) continue;
        // Both codes are upper-cased to match the keys of languages_, which defaultLanguage
        // compares them with directly.
        table[toUpper(from)] = toUpper(to);
    }
}

// --- lookups -------------------------------------------------------------------------------

std::string Localization::getString(const std::string& key, bool emptyIfMissing) const {
    auto it = strings_.find(key);
    // An entry with an empty text counts as found and is returned empty.
    if (it != strings_.end()) return it->second;
    // pluralLocalizedString relies on getting the key back to recognise a missing translation.
    return emptyIfMissing ? std::string() : key;
}

std::string Localization::getLink(const std::string& key) const {
    auto it = links_.find(key);
    return it != links_.end() ? it->second : std::string();
}

std::string Localization::randomString(const std::string& prefix, const std::string& except) const {
    std::vector<const std::string*> keys;
    // Keys are sorted, so those sharing a prefix are neighbours and the scan can stop at the first
    // mismatch. For "TIP_" among "SHOP", "TIP_1", "TIP_2" and "TOP" it visits the two in the
    // middle.
    for (auto it = strings_.lower_bound(prefix);
         it != strings_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (except.empty() || it->first != except) keys.push_back(&it->first);
    // Also keeps the remainder below from dividing by zero, for example when the sole match is the
    // excluded key.
    if (keys.empty()) return std::string();
    return *keys[static_cast<std::size_t>(qzRand()) % keys.size()];
}

Localization* Localization::instance() { return gLocalization.load(); }

namespace {
// The lower layers look texts up in whichever store is published at the time.
bool lookUpInPublishedStore(const std::string& key, std::string& out) {
    Localization* store = Localization::instance();
    if (!store) return false;
    // With a store published the lookup succeeds even for an unknown key, whose text is then the
    // key itself.
    out = store->getString(key);
    return true;
}


// The widgets look texts up in whichever store is published, through their own interface.
class PublishedTextSource : public TextSource {
public:
    std::string getString(const std::string& key, bool emptyIfMissing) const override {
        Localization* store = Localization::instance();
        return store ? store->getString(key, emptyIfMissing) : (emptyIfMissing ? std::string() : key);
    }
};
}  // namespace

// The store is not owned: neither publishing another nor passing null deletes it. The pointer is
// set before the text source is installed, so a widget that asks through the source finds the new
// store. Passing null uninstalls the source, while the resource lookup stays and reports false.
void Localization::setInstance(Localization* localization) {
    // never destroyed: widgets that go at exit, after the statics, still ask it
    static PublishedTextSource* const source = new PublishedTextSource();
    gLocalization.store(localization);
    resource_access::setTextLookup(&lookUpInPublishedStore);
    TextSource::install(localization ? source : nullptr);
}

// --- free functions ------------------------------------------------------------------------

std::string randomLocalizedString(const std::string& prefix, const std::string& except) {
    // The pointer is read once, so the key is drawn from and translated by the same store.
    Localization* localization = Localization::instance();
    if (!localization) return std::string();
    std::string key = localization->randomString(prefix, except);
    if (key.empty()) return std::string();
    return localization->getString(key);
}

std::string pluralLocalizedString(int count, const std::string& baseKey) {
    Localization* localization = Localization::instance();
    // A candidate counts as translated when its text differs from the key, so an entry whose text
    // equals its key is passed over.
    auto translated = [&](const std::string& candidate, std::string& text) {
        if (!localization) return false;
        text = localization->getString(candidate);
        return text != candidate;
    };

    // 64-bit so that the smallest int has an absolute value.
    int64_t n = std::llabs(static_cast<long long>(count));
    int d = static_cast<int>(n % 10);
    int m = static_cast<int>(n % 100);
    std::string text;
    std::string candidate;
    // For base "DAY", 21 tries "x1DAY" and then "1DAY"; 11 tries "x1DAY", skips the next step as a
    // number from 10 to 19, and goes on to "1xDAY".
    if (m >= 10) {
        candidate = formatString("x%d", d) + baseKey;
        if (translated(candidate, text)) return text;
    }
    if (m < 10 || m >= 20) {
        candidate = formatString("%d", d) + baseKey;
        if (translated(candidate, text)) return text;
    }
    // For 5 the candidate "5DAY" is dropped and "1xDAY" is tried. For 1 and 2 the previous
    // candidate is kept, giving "1DAYDAY" and "2DAYDAY".
    if (n == 0 || n > 2) candidate = "1x";
    candidate += baseKey;
    if (translated(candidate, text)) return text;
    return localization ? localization->getString(baseKey) : baseKey;
}

std::string stripPipeMarks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    // Going byte by byte cannot split a UTF-8 character, because the bytes of multi-byte sequences
    // never equal an ASCII character.
    for (char c : text)
        if (c != '|') result += c;
    return result;
}

// Created on the first call and not published here, so the free lookup functions above do not
// consult it.
Localization& priceLocalization() {
    // Never destroyed: shop code may still ask for prices while the process shuts down.
    static Localization* prices = new Localization("", "EN");
    return *prices;
}

// This lists the language folders at once but loads no texts; that takes a setLanguage call on the
// price store.
void setPriceLocalizationPath(const std::string& path) { priceLocalization().setBasePath(path); }
