/*
 * Checks the localisation store against folders of XML files. Most of the work happens on
 * temporary trees: a test writes language folders, builds a Localization on that path, loads a
 * language through setLanguage and compares getString, getLink and the other lookups with the
 * expected text. The later tests run the same calls on the project's own data folder. A published
 * Device supplies game identifier, platform and preferred languages, and the plural and random
 * helpers read the published Localization, so both are process-wide state that a test has to
 * publish before the calls that depend on it.
 */
#include "app/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "app/Device.h"
#include "base/Random.h"
#include "ofxDirList.h"
#include "utils/XmlUtils.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Builds a one-root strings file in the order of the entries. The default "-" leaves the platform
// attribute out, while "" writes platform="", which is a different case for the reader. Names and
// texts go in unescaped, so they must not contain characters that are special in XML, such as & or
// <.
std::string stringsFile(const Entries& entries, const std::string& platform = "-") {
    std::string xml = "<Localization";
    if (platform != "-") xml += " platform=\"" + platform + "\"";
    xml += ">";
    for (const auto& e : entries) xml += "<String name=\"" + e.first + "\">" + e.second + "</String>";
    return xml + "</Localization>";
}

// A device with the answers the localisation asks for, published while it lives.
class TestDevice : public Device {
public:
    explicit TestDevice(std::string gameId, std::vector<std::string> preferred = {},
                        std::string platform = "windows")
        : gameId_(std::move(gameId)), platform_(std::move(platform)), preferred_(std::move(preferred)) {
        // Publishing happens in the constructor, so a test creates its device before the load that
        // has to see it.
        Device::setInstance(this);
    }
    std::string getGameID() override { return gameId_; }
    std::string getPlatform() override { return platform_; }
    std::vector<std::string> getPreferredLanguages() override { return preferred_; }

private:
    std::string gameId_;
    std::string platform_;
    std::vector<std::string> preferred_;
};

// Publishes a store for one scope. The destructor sets the instance to null instead of restoring
// an earlier one, so these must not be nested. Declare it after the Localization it points to:
// locals are destroyed in reverse order, so the pointer is withdrawn before the store goes away.
class ScopedInstance {
public:
    explicit ScopedInstance(Localization* localization) { Localization::setInstance(localization); }
    ~ScopedInstance() { Localization::setInstance(nullptr); }
};

// Loads a language for tests that do not look at the characters used; the set that setLanguage
// fills is thrown away on return.
void load(Localization& localization, const std::string& code) {
    utf8::CharacterSet characters;
    localization.setLanguage(code, characters);
}

// Files of one language folder, listed in name order.
void writePrecedenceFixture(const TempDir& dir) {
    // Without a filled interface.xml the folder would not count as a language.
    dir.write("EN/interface.xml", stringsFile({{"INTERFACE", "yes"}}));
    // GAME, WIN and OTHER get a plain text here so that a later file can be seen to override it or
    // be skipped. Listed first, this file also wins A over b_more.xml.
    dir.write("EN/a_base.xml", stringsFile({{"A", "base"}, {"GAME", "base"}, {"WIN", "base"},
                                            {"OTHER", "base"}}));
    dir.write("EN/b_more.xml", stringsFile({{"A", "more"}, {"B", "more"}}));
    // Mixed separators on purpose: "windows" has to be found between a semicolon with a space and
    // a comma, while the next file separates its names with a space alone.
    dir.write("EN/c_windows.xml", stringsFile({{"WIN", "windows"}}, "mac; windows,linux"));
    dir.write("EN/d_elsewhere.xml", stringsFile({{"OTHER", "elsewhere"}, {"NEW", "elsewhere"}}, "mac ios"));
    dir.write("EN/e_none.xml", stringsFile({{"NONE", "none"}}, ""));
    dir.write("EN/f_qjgame_mac.xml", stringsFile({{"GAME_MAC", "game"}}, "mac"));
    // The z_ prefix puts this file last. Under the first-file-wins rule for ordinary files its
    // GAME would lose to a_base.xml, so getting "game" proves a real override.
    dir.write("EN/z_qjgame.xml", stringsFile({{"GAME", "game"}}));
    dir.write("EN/notes.txt", stringsFile({{"TXT", "txt"}}));
}

}  // namespace

TEST(Localization, FilePrecedence) {
    TempDir dir;
    writePrecedenceFixture(dir);

    struct Case {
        const char* gameId;
        const char* key;
        const char* text;
    };
    // A text equal to its key means the key was not found, since getString then gives back the
    // key. So NEW expecting "NEW" says that d_elsewhere.xml was not read for windows.
    const Case cases[] = {
        {"qjgame", "A", "base"},             // the first ordinary file listed wins
        {"qjgame", "B", "more"},
        {"qjgame", "GAME", "game"},          // a game-specific file overrides, listed last
        {"qjgame", "WIN", "windows"},        // a file naming "windows" overrides
        {"qjgame", "OTHER", "base"},         // a file naming only other platforms is skipped
        {"qjgame", "NEW", "NEW"},
        {"qjgame", "NONE", "NONE"},          // an empty platform list names no platform
        {"qjgame", "GAME_MAC", "game"},      // a game-specific file is read whatever it names
        {"qjgame", "TXT", "TXT"},            // not an ".xml" file
        {"", "GAME", "base"},                // without a game identifier no file is game-specific
        {"", "GAME_MAC", "GAME_MAC"},
        {"", "WIN", "windows"},
        {"other", "GAME", "base"},
    };
    for (const Case& c : cases) {
        // A new device and a new store for each case, so that nothing loaded under one game
        // identifier carries over to the next.
        TestDevice device(c.gameId);
        Localization localization(dir.path(), "EN");
        load(localization, "EN");
        EXPECT_EQ(localization.getString(c.key), c.text) << c.gameId << " " << c.key;
    }
}

// Loads the same files with no published test device and then as "mac", showing that the platform
// comes from the device at load time and that platform files change sides with it.
TEST(Localization, PlatformFilesFollowTheDevicePlatform) {
    TempDir dir;
    writePrecedenceFixture(dir);
    {
        // Before a device is published the plain one names no platform.
        Localization localization(dir.path(), "EN");
        load(localization, "EN");
        EXPECT_EQ(localization.getString("WIN"), "base");
    }
    TestDevice device("", {}, "mac");
    Localization localization(dir.path(), "EN");
    load(localization, "EN");
    EXPECT_EQ(localization.getString("WIN"), "windows");     // "mac" is named there too
    EXPECT_EQ(localization.getString("OTHER"), "elsewhere");
    EXPECT_EQ(localization.getString("NEW"), "elsewhere");
    // With an empty game identifier f_qjgame_mac.xml is an ordinary platform file. It is read here
    // because it names "mac"; the same file was skipped for windows without an identifier.
    EXPECT_EQ(localization.getString("GAME_MAC"), "game");
}

TEST(Localization, FilesAreReadThroughTheDevice) {
    // Resource files come from the device: here the language folder's files exist on disk
    // (for the listing) while the device serves other content and refuses "b.xml".
    class ResourceDevice : public TestDevice {
    public:
        ResourceDevice() : TestDevice("") {}
        bool readResourceFile(const std::string& path, std::string& out) override {
            // Keeps only the part after the last slash, as the temporary folder's path differs
            // between runs. Without a slash rfind gives npos, and npos + 1 wraps to 0, so the
            // whole path is kept.
            read.push_back(path.substr(path.rfind('/') + 1));
            // The length check comes first because size() - 5 would wrap around for a shorter path
            // and compare would throw.
            if (path.size() >= 5 && path.compare(path.size() - 5, 5, "b.xml") == 0) return false;
            // Content is appended to the caller's string. The same strings file answers for
            // subst.xml too, where its root element is not the expected one and so adds no
            // substitutions.
            out += stringsFile({{"FROM", "device"}});
            return true;
        }
        std::vector<std::string> read;
    };
    TempDir dir;
    dir.write("EN/interface.xml", stringsFile({{"FROM", "disk"}}));
    dir.write("EN/b.xml", stringsFile({{"B", "disk"}}));
    ResourceDevice device;
    Localization localization(dir.path(), "EN");
    load(localization, "EN");
    EXPECT_EQ(localization.getString("FROM"), "device");
    // b.xml is on disk with a text for B, but the device refused it, so the key comes back: there
    // is no fallback to reading the disk directly.
    EXPECT_EQ(localization.getString("B"), "B");
    // The exact order of requests. subst.xml is asked for although it is not on disk.
    // interface.xml is read once to check that EN is a language, then again as a strings file
    // after b.xml in name order. The alphabet and link files, which the folder lacks, are not
    // requested.
    EXPECT_EQ(device.read, (std::vector<std::string>{"subst.xml", "interface.xml", "b.xml", "interface.xml"}));
}

TEST(Localization, LineFeedsInStringsButNotInLinks) {
    TempDir dir;
    // In this source "\\n" is a backslash followed by the letter n, which is what the file holds.
    // Loading turns that pair into a line feed in names as well as in texts, so the lookup below
    // uses a real line feed in its key.
    dir.write("EN/interface.xml", stringsFile({{"TWO\\nLINES", "first\\nsecond\\n"}, {"SLASH", "a\\\\b"}}));
    dir.write("EN/knowledge.xml",
              "<Links><String name=\"HELP\">https://example.org/a\\nb</String>"
              "<String name=\"HELP\">https://example.org/help\\n</String>"
              "<String name=\"HOME\">https://example.org/</String></Links>");
    Localization localization(dir.path(), "EN");
    load(localization, "EN");
    EXPECT_EQ(localization.getString("TWO\nLINES"), "first\nsecond\n");
    // Two backslashes in the file remain two: only the pair with n is converted, and there is no
    // general unescaping.
    EXPECT_EQ(localization.getString("SLASH"), "a\\\\b");
    // Links keep the backslash and n as written. The duplicate rule also differs from that of
    // ordinary strings files, where the first file listed wins.
    EXPECT_EQ(localization.getLink("HELP"), "https://example.org/help\\n");   // a later entry wins
    EXPECT_EQ(localization.getLink("HOME"), "https://example.org/");
    EXPECT_EQ(localization.getLink("MISSING"), "");
    EXPECT_EQ(localization.getString("HELP"), "HELP");                      // links are not strings
}

TEST(Localization, MissingKeysAndEmptyIfMissing) {
    TempDir dir;
    dir.write("EN/interface.xml", stringsFile({{"OK", "OK!"}, {"EMPTY", ""}}));
    Localization localization(dir.path(), "EN");
    EXPECT_EQ(localization.getString("OK"), "OK");     // nothing loaded yet
    // The folder is EN; a lower-case code finds it as well.
    load(localization, "en");
    EXPECT_EQ(localization.getString("OK"), "OK!");
    EXPECT_EQ(localization.getString("ok"), "ok");     // keys are case-sensitive
    EXPECT_EQ(localization.getString("MISSING"), "MISSING");
    // With the second argument true a missing key gives an empty text instead of the key.
    EXPECT_EQ(localization.getString("MISSING", true), "");
    // A key defined with an empty text counts as found, so its own empty text is returned, not the
    // key.
    EXPECT_EQ(localization.getString("EMPTY"), "");
}

TEST(Localization, LanguageFoldersAndSwitching) {
    TempDir dir;
    dir.write("EN/interface.xml", stringsFile({{"HELLO", "Hello"}}));
    // UTF-8 bytes of a six-letter Cyrillic word: twelve bytes, but six entries in the character
    // set checked below.
    dir.write("ru/interface.xml", stringsFile({{"HELLO", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}}));
    dir.write("DE/interface.xml", "");                     // empty marker: not a language
    dir.write("FR/strings.xml", stringsFile({{"HELLO", "Bonjour"}}));   // no marker file
    dir.write("ES.old/interface.xml", stringsFile({{"HELLO", "Hola"}}));  // a dot in the name
    // A marker file in the base folder itself. As soon as language folders exist it is not used,
    // which is why the "de" load below gives "Hello" and not "base".
    dir.write("interface.xml", stringsFile({{"HELLO", "base"}}));

    Localization localization(dir.path(), "en");
    // Codes are reported in upper case whatever the folder is called, so "ru" on disk becomes RU.
    // DE, FR and ES.old are each left out for the reason given where they are written.
    EXPECT_EQ(localization.listLanguages(), (std::set<std::string>{"EN", "RU"}));
    // Paths keep the spelling found on disk, which matters on a case-sensitive file system.
    EXPECT_EQ(localization.languageFolderPath("Ru"), dir.path() + "/ru");
    EXPECT_EQ(localization.languageFolderPath("DE"), dir.path() + "/EN");   // falls back to default
    EXPECT_EQ(localization.resolveLanguage("fr"), "EN");

    utf8::CharacterSet characters;
    localization.setLanguage("ru", characters);
    EXPECT_EQ(localization.currentLanguage(), "RU");
    EXPECT_EQ(localization.currentLanguageFolder(), dir.path() + "/ru");
    EXPECT_EQ(characters.size(), 6u);   // П р и в е т

    // The same code again, in another case, reloads nothing and adds no characters.
    dir.write("ru/interface.xml", stringsFile({{"HELLO", "changed"}}));
    localization.setLanguage("RU", characters);
    EXPECT_EQ(localization.getString("HELLO"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(characters.size(), 6u);

    // A code without a folder loads the default language but becomes the current code.
    localization.setLanguage("de", characters);
    EXPECT_EQ(localization.currentLanguage(), "DE");
    EXPECT_EQ(localization.getString("HELLO"), "Hello");
    EXPECT_EQ(localization.currentLanguageFolder(), dir.path() + "/EN");
    // The set passed in is added to, not cleared, so it now holds Latin and Cyrillic letters. It
    // is ordered by bytes, which puts the ASCII letters first, and the doubled l of "Hello"
    // appears once: H, e, l, o.
    EXPECT_EQ(utf8::join(characters).substr(0, 4), "Helo");

    // The current code is DE at this point, so this is a real change of language. The file is read
    // again and the text rewritten above finally shows.
    localization.setLanguage("ru", characters);
    EXPECT_EQ(localization.getString("HELLO"), "changed");
}

// A code asked for before anything else read the language folders (the promotion request is
// built while the data loads, before the texts are set) resolves as it does later.
TEST(Localization, ACodeResolvesBeforeAnyLanguageIsSet) {
    TempDir dir;
    dir.write("EN/interface.xml", stringsFile({{"HELLO", "Hello"}}));
    dir.write("ru/interface.xml", stringsFile({{"HELLO", "Privet"}}));
    const struct {
        const char* asked;
        const char* resolved;
    } cases[] = {{"RU", "RU"}, {"ru", "RU"}, {"en", "EN"}, {"AUTO", "EN"}, {"", "EN"}, {"de", "EN"}};
    for (const auto& c : cases) {
        // A new store for each case: a reused one would already have read the folders and could
        // not show that the first call works.
        Localization fresh(dir.path(), "EN");
        EXPECT_EQ(fresh.resolveLanguage(c.asked), c.resolved) << c.asked;
        // The resolved code is upper case but the folder is "ru", so the expected path is spelled
        // out instead of being built from the code.
        EXPECT_EQ(fresh.languageFolderPath(c.asked), dir.path() + (std::string(c.resolved) == "RU" ? "/ru" : "/EN"))
            << c.asked;
    }
}

TEST(Localization, WithoutLanguageFoldersTheBaseFolderIsRead) {
    TempDir dir;
    dir.write("interface.xml", stringsFile({{"HELLO", "base"}}));
    dir.write("alphabet.xml", "<Alphabet><SortOrder>z</SortOrder></Alphabet>");
    Localization localization(dir.path(), "EN");
    // With no language folder at all, strings and alphabet come from the base path, yet the code
    // asked for still becomes the current one.
    load(localization, "FR");
    EXPECT_EQ(localization.currentLanguage(), "FR");
    EXPECT_EQ(localization.getString("HELLO"), "base");
    EXPECT_EQ(localization.alphabetOrder().sortOrder().count("z"), 1u);
}

TEST(Localization, DefaultLanguageThroughPreferencesAndSubstitutions) {
    TempDir dir;
    dir.write("EN/interface.xml", stringsFile({{"HELLO", "Hello"}}));
    dir.write("RU/interface.xml", stringsFile({{"HELLO", "Privet"}}));
    dir.write("subst.xml",
              "<Substitutions>"
              "<Substitution from=\"be\" to=\"ru\"/>"
              "<Substitution from=\"KK\" to=\"EN\"/>"
              "<Substitution from=\"KK\" to=\"RU\"/>"        // a later pair wins
              "<Substitution from=\"XX\" to=\"DE\"/>"        // DE has no folder
              "<Substitution from=\"\" to=\"RU\"/>"
              "<Substitution from=\"YY\"/>"
              "</Substitutions>");

    struct Case {
        std::vector<std::string> preferred;
        const char* expected;
    };
    // The first preference is replaced through the substitutions, ignoring case, and then needs a
    // folder. "be" becomes RU. "xx" becomes DE, which has no folder, so the constructor's default
    // EN stands. "fr" has neither pair nor folder, and "ru" behind it is not tried.
    const Case cases[] = {
        {{}, "EN"},
        {{"ru"}, "RU"},
        {{"be"}, "RU"},
        {{"KK"}, "RU"},
        {{"xx"}, "EN"},
        {{"YY"}, "EN"},
        {{"fr", "ru"}, "EN"},   // only the first preference counts
    };
    for (const Case& c : cases) {
        TestDevice device("", c.preferred);
        Localization localization(dir.path(), "en");
        EXPECT_EQ(localization.defaultLanguage(), c.expected) << (c.preferred.empty() ? "" : c.preferred[0]);
        // Seven elements leave three pairs, for BE, KK and XX: the two KK entries share one key,
        // and entries with an empty "from" or no "to" are dropped.
        EXPECT_EQ(localization.substitutions().size(), 3u);
        // A code without a folder loads the default language.
        load(localization, "PT");
        EXPECT_EQ(localization.getString("HELLO"), std::string(c.expected) == "RU" ? "Privet" : "Hello");
    }

    // The default is computed once.
    Localization localization(dir.path(), "EN");
    {
        TestDevice device("", {"BE"});
        // The first call fixes the answer. The check after this block runs when the device and its
        // preference are gone; computing it again without a preference would give EN.
        EXPECT_EQ(localization.defaultLanguage(), "RU");
    }
    EXPECT_EQ(localization.defaultLanguage(), "RU");
}

TEST(Localization, AlphabetFollowsTheLanguageFolder) {
    TempDir dir;
    dir.write("EN/interface.xml", stringsFile({{"HELLO", "Hello"}}));
    dir.write("EN/alphabet.xml",
              "<Alphabet lexical_order=\"false\"><Letter name=\"A\">a</Letter><SortOrder>b</SortOrder></Alphabet>");
    dir.write("RU/interface.xml", stringsFile({{"HELLO", "Privet"}}));
    Localization localization(dir.path(), "EN");
    load(localization, "EN");
    EXPECT_FALSE(localization.alphabetOrder().lexicalOrder());
    // translate looks up the Letter elements; a letter without an entry comes back unchanged, as
    // the check after the RU load shows.
    EXPECT_EQ(localization.alphabet().translate("A"), "a");

    // No alphabet file: the letter map is emptied and the lexical flag reset, while the
    // earlier sort order stays.
    load(localization, "RU");
    EXPECT_TRUE(localization.alphabetOrder().lexicalOrder());
    EXPECT_EQ(localization.alphabet().translate("A"), "A");
    EXPECT_EQ(localization.alphabetOrder().sortOrder().count("b"), 1u);
}

TEST(Localization, PluralCandidatesInOrder) {
    // For each count the keys tried, in order, before the base key itself.
    struct Case {
        int count;
        std::vector<std::string> candidates;
    };
    // The sign is dropped first, so -21 behaves as 21. From 10 up, the form "x" plus last digit is
    // tried first, then the bare digit unless the number ends in 10 to 19: 21 tries x1 then 1,
    // while 112 tries x2 but not 2. The smallest int is written as a subtraction because its
    // magnitude does not fit in an int literal.
    const Case cases[] = {
        {1, {"1ELEMENTS", "1ELEMENTSELEMENTS"}},
        {2, {"2ELEMENTS", "2ELEMENTSELEMENTS"}},
        {5, {"5ELEMENTS", "1xELEMENTS"}},
        {11, {"x1ELEMENTS", "1xELEMENTS"}},
        {21, {"x1ELEMENTS", "1ELEMENTS", "1xELEMENTS"}},
        {0, {"0ELEMENTS", "1xELEMENTS"}},
        {-5, {"5ELEMENTS", "1xELEMENTS"}},
        {-21, {"x1ELEMENTS", "1ELEMENTS", "1xELEMENTS"}},
        {112, {"x2ELEMENTS", "1xELEMENTS"}},
        {-2147483647 - 1, {"x8ELEMENTS", "8ELEMENTS", "1xELEMENTS"}},   // |INT_MIN| ends in 48
    };
    for (const Case& c : cases) {
        // Candidate i wins when it and every later candidate are defined: every earlier one
        // was tried and found absent.
        for (std::size_t first = 0; first <= c.candidates.size(); ++first) {
            // The loop goes one step past the last candidate, where none is defined and the base
            // text must appear. For 21 with first = 1, x1ELEMENTS is absent, 1ELEMENTS and
            // 1xELEMENTS exist, and "1ELEMENTS!" is expected.
            TempDir dir;
            // The decoy would be picked up by a lookup that put the count form after the key or
            // matched by prefix.
            Entries entries = {{"ELEMENTS", "base"}, {"ELEMENTSx", "decoy"}};
            for (std::size_t i = first; i < c.candidates.size(); ++i)
                entries.push_back({c.candidates[i], c.candidates[i] + "!"});
            dir.write("EN/interface.xml", stringsFile(entries));
            Localization localization(dir.path(), "EN");
            load(localization, "EN");
            ScopedInstance published(&localization);
            std::string expected = first < c.candidates.size() ? c.candidates[first] + "!" : "base";
            EXPECT_EQ(pluralLocalizedString(c.count, "ELEMENTS"), expected) << c.count << " from " << first;
        }
    }

    // Keys outside the candidate list are never used.
    TempDir dir;
    dir.write("EN/interface.xml",
              stringsFile({{"ELEMENTS", "base"}, {"1ELEMENTS", "one"}, {"11ELEMENTS", "eleven"}}));
    Localization localization(dir.path(), "EN");
    load(localization, "EN");
    ScopedInstance published(&localization);
    // 11 tries x1ELEMENTS and 1xELEMENTS, neither of which exists. The file's 1ELEMENTS and
    // 11ELEMENTS are not candidates for 11, so the base text is the answer.
    EXPECT_EQ(pluralLocalizedString(11, "ELEMENTS"), "base");
    // 101 ends in 01, not in the teens, so after the absent x1ELEMENTS it reaches 1ELEMENTS.
    EXPECT_EQ(pluralLocalizedString(101, "ELEMENTS"), "one");
    EXPECT_EQ(pluralLocalizedString(3, "MISSING"), "MISSING");
}

TEST(Localization, PluralWithoutAStoreGivesTheBaseKey) {
    // Relies on every earlier test having withdrawn its store; a leftover instance would make the
    // checks below meaningless, so the test stops here.
    ASSERT_EQ(Localization::instance(), nullptr);
    EXPECT_EQ(pluralLocalizedString(1, "ELEMENTS"), "ELEMENTS");
    EXPECT_EQ(pluralLocalizedString(-11, "ELEMENTS"), "ELEMENTS");
    EXPECT_EQ(randomLocalizedString(""), "");
}

TEST(Localization, RandomKeyByPrefix) {
    TempDir dir;
    dir.write("EN/interface.xml", stringsFile({{"TIP_1", "one"}, {"TIP_2", "two"}, {"TIP_3", "three"},
                                               {"TIQ", "other"}, {"TI", "short"}}));
    Localization localization(dir.path(), "EN");
    load(localization, "EN");
    ScopedInstance published(&localization);

    // randomString gives the chosen key and randomLocalizedString that key's text. Both give an
    // empty string when no key matches.
    EXPECT_EQ(localization.randomString("NOTHING"), "");
    EXPECT_EQ(randomLocalizedString("NOTHING"), "");

    // The pick is the generator's next value modulo the number of matching keys.
    qzSrand(1);   // 41, 18467, 6334, ...
    EXPECT_EQ(localization.randomString("TIP_"), "TIP_3");             // 41 % 3
    EXPECT_EQ(randomLocalizedString("TIP_"), "three");                 // 18467 % 3 = 2
    EXPECT_EQ(localization.randomString(""), "TIQ");                   // 6334 % 5 = 4: TI, TIP_1..3, TIQ

    std::set<std::string> seen;
    // Continues the seeded sequence, so the 200 picks are the same on each run. TI and TIQ must
    // not turn up, as they lack the full prefix.
    for (int i = 0; i < 200; ++i) seen.insert(localization.randomString("TIP_"));
    EXPECT_EQ(seen, (std::set<std::string>{"TIP_1", "TIP_2", "TIP_3"}));
}

TEST(Localization, StripPipeMarks) {
    // All marks go, doubled ones and those at either end included. Multi-byte letters survive
    // because the byte of "|" cannot occur inside a UTF-8 sequence.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"plain", "plain"}, {"a|b", "ab"}, {"a||b", "ab"}, {"|lead", "lead"},
        {"trail|", "trail"}, {"|", ""}, {"|\xD0\x91|", "\xD0\x91"},
    };
    for (const auto& c : cases) EXPECT_EQ(stripPipeMarks(c.first), c.second) << c.first;
}

TEST(Localization, PriceStoreRebasesAndKeepsSubstitutions) {
    TempDir first;
    first.write("subst.xml", "<Substitutions><Substitution from=\"BE\" to=\"RU\"/></Substitutions>");
    first.write("EN/interface.xml", stringsFile({{"PRICE", "$1"}}));
    TempDir second;
    second.write("RU/interface.xml", stringsFile({{"PRICE", "1 rub"}}));
    second.write("DE/interface.xml", stringsFile({{"PRICE", "1 EUR"}}));

    Localization& prices = priceLocalization();
    // One shared object for the whole process, so whatever this test sets on it remains
    // afterwards.
    EXPECT_EQ(&prices, &priceLocalization());
    setPriceLocalizationPath(first.path());
    EXPECT_EQ(prices.listLanguages(), (std::set<std::string>{"EN"}));
    setPriceLocalizationPath(second.path());
    EXPECT_EQ(prices.basePath(), second.path());
    EXPECT_EQ(prices.listLanguages(), (std::set<std::string>{"DE", "RU"}));
    // The second folder has no subst.xml, so this pair can only come from the first: changing the
    // path renews the list of languages but keeps the substitutions.
    EXPECT_EQ(prices.substitutions().at("BE"), "RU");
}

TEST(Localization, ReadersIgnoreOtherRootsAndBrokenXml) {
    TiXmlDocument document;
    Localization::StringTable table;
    // Well-formed XML whose root belongs to none of the three readers; each must leave the table
    // as it was.
    ASSERT_TRUE(parseXmlText("<Strings><String name=\"A\">a</String></Strings>", &document));
    Localization::readStrings(document, true, "windows", table);
    Localization::readLinks(document, table);
    Localization::readSubstitutions(document, table);
    EXPECT_TRUE(table.empty());

    // The text breaks off inside a closing tag. Parsing reports failure, and reading the document
    // anyway must not yield the half-read entry.
    EXPECT_FALSE(parseXmlText("<Localization><String name=\"A\">a</Str", &document));
    Localization::readStrings(document, true, "windows", table);
    EXPECT_TRUE(table.empty());

    // Only the first root element of the expected name is read.
    ASSERT_TRUE(parseXmlText("<Localization><String name=\"A\">a</String></Localization>"
                             "<Localization><String name=\"B\">b</String></Localization>",
                             &document));
    Localization::readStrings(document, false, "windows", table);
    EXPECT_EQ(table, (Localization::StringTable{{"A", "a"}}));
}

// --- the game's own language folders -------------------------------------------------------

namespace {

// The build has to define QZ_SOURCE_DIR as a string literal holding the source root.
const std::string kDataFolder = std::string(QZ_SOURCE_DIR) + "/data/localization";

// Sorts keys by their localised names under the current alphabet. A store must be published first,
// since the instance is used without a null check. The list is taken by value, so the caller's
// order stays, and names that compare equal keep their relative order.
std::vector<std::string> sortedByName(std::vector<std::string> keys) {
    const Localization* localization = Localization::instance();
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
        return compareLocalizedNames(a, b, localization->alphabetOrder());
    });
    return keys;
}

}  // namespace

TEST(Localization, DataFilesAllParse) {
    std::vector<std::string> files = {"subst.xml"};
    for (const char* language : {"EN", "RU"}) {
        ofxDirList listing;
        // Stops the test when a folder is missing or empty; otherwise the loop below would have
        // nothing to check and pass.
        ASSERT_GT(listing.listDir(kDataFolder + "/" + language), 0);
        for (const std::string& name : listing.names()) files.push_back(std::string(language) + "/" + name);
    }
    for (const std::string& file : files) {
        // the quote tables next to the strings are comma-separated text
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".xml") != 0) continue;
        TiXmlDocument document;
        EXPECT_TRUE(loadXmlFile(&document, kDataFolder + "/" + file)) << file;
    }
}

TEST(Localization, DataLanguagesHaveTheSameKeys) {
    Localization localization(kDataFolder, "EN");
    std::set<std::string> languages = localization.listLanguages();
    ASSERT_TRUE(languages.count("EN") && languages.count("RU"));
    EXPECT_EQ(localization.substitutions().at("BE"), "RU");

    utf8::CharacterSet characters;
    localization.setLanguage("EN", characters);
    // Copies, not references: loading RU below replaces the store's tables, and the English ones
    // are needed for comparison.
    Localization::StringTable english = localization.strings();
    Localization::StringTable englishLinks = localization.links();
    localization.setLanguage("RU", characters);
    ASSERT_FALSE(english.empty());
    // Count forms ("1KEY", "x1KEY", "1xKEY") differ between languages; every other key is in both.
    auto ordinaryKeys = [](const Localization::StringTable& table) {
        std::set<std::string> keys;
        for (const auto& entry : table) {
            const std::string& key = entry.first;
            // The cast matters because isdigit is undefined for negative values, which a plain
            // char can hold for UTF-8 bytes.
            bool countForm = std::isdigit(static_cast<unsigned char>(key[0])) ||
                             (key.size() > 1 && key[0] == 'x' && std::isdigit(static_cast<unsigned char>(key[1])));
            if (!countForm) keys.insert(key);
        }
        return keys;
    };
    EXPECT_EQ(ordinaryKeys(localization.strings()), ordinaryKeys(english));
    for (const auto& entry : english) EXPECT_FALSE(entry.second.empty()) << entry.first;
    // RU is loaded now, so this looks up each English link name among the Russian links. A missing
    // link gives an empty string and fails just like an empty one.
    for (const auto& entry : englishLinks) EXPECT_FALSE(localization.getLink(entry.first).empty()) << entry.first;

    // Named one by one because the comparison of key sets cannot notice a key that has gone from
    // both languages.
    for (const char* key : {"BUTTON_OK", "BUTTON_CANCEL", "BUTTON_YES", "BUTTON_NO", "BUTTON_CLOSE",
                            "BUTTON_BACK", "MESSAGEBOX_TITLE", "MESSAGEBOX_TEXT", "MENU_PLAY",
                            "MENU_OPTIONS", "MENU_SHOP", "MENU_ACHIEVEMENTS", "MENU_ENCYCLOPEDIA",
                            "LOADING", "FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES",
                            "FORMAT_TIME_MINUTES_SECONDS", "FORMAT_TIME_SECONDS",
                            "FORMAT_TIME_DAYS_HOURS_LEFT", "FORMAT_TIME_HOURS_MINUTES_LEFT",
                            "FORMAT_TIME_MINUTES_SECONDS_LEFT", "FORMAT_TIME_SECONDS_LEFT"})
        EXPECT_EQ(english.count(key), 1u) << key;

    // The character set holds both alphabets' letters as used by the texts.
    EXPECT_EQ(characters.count("\xD0\xAA"), 0u);   // no text holds Ъ
    EXPECT_EQ(characters.count("\xD0\xB0"), 1u);   // а
    // The Latin letter comes from the EN load: the same set was passed to both calls and collects
    // the characters of both.
    EXPECT_EQ(characters.count("A"), 1u);
}

TEST(Localization, DataTextsInUse) {
    TestDevice device("TesselHalvern");
    Localization localization(kDataFolder, "EN");
    // Published once for both languages. formatDuration, the plural and random helpers and
    // sortedByName take no store argument and follow whichever language is loaded at the time.
    ScopedInstance published(&localization);

    struct Case {
        const char* language;
        const char* durationText;       // 1 day, 1 hour, 1 minute, 1 second
        const char* secondsLeft;        // 59 s left
        // Must stay in step with the counts array in the loop below, entry by entry. In Russian 1
        // and 21 share a form, 2 and 22 share another, and 11 goes with 0 and 5. In English 21 is
        // plural, so 1ELEMENTS alone would not do: it is also a candidate for 21.
        std::vector<std::string> plurals;   // counts 0, 1, 2, 5, 11, 21, 22
        // Message keys, not texts, in the order in which their translated names sort.
        std::vector<std::string> menuByName;
    };
    const Case cases[] = {
        {"EN", "1d 1h", "59s left",
         {"elements", "element", "elements", "elements", "elements", "elements", "elements"},
         {"MENU_ACHIEVEMENTS", "MENU_ENCYCLOPEDIA", "MENU_OPTIONS", "MENU_PLAY", "MENU_QUIT", "MENU_SHOP"}},
        {"RU", "1 \xD0\xB4 1 \xD1\x87", "\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0\xD0\xBB\xD0\xBE\xD1\x81\xD1\x8C 59 \xD1\x81",
         {"\xD1\x8D\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xBE\xD0\xB2",   // элементов
          "\xD1\x8D\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82",                   // элемент
          "\xD1\x8D\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB0",           // элемента
          "\xD1\x8D\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xBE\xD0\xB2",
          "\xD1\x8D\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xBE\xD0\xB2",
          "\xD1\x8D\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82",
          "\xD1\x8D\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB0"},
         // Выход, Достижения, Играть, Магазин, Настройки, Энциклопедия
         {"MENU_QUIT", "MENU_ACHIEVEMENTS", "MENU_PLAY", "MENU_SHOP", "MENU_OPTIONS", "MENU_ENCYCLOPEDIA"}},
    };
    for (const Case& c : cases) {
        utf8::CharacterSet characters;
        localization.setLanguage(c.language, characters);
        // 90061 is 86400 + 3600 + 60 + 1, one of each unit; only the two largest, days and hours,
        // are shown.
        EXPECT_EQ(formatDuration(kStandardTimeFormat, 90061, 0), c.durationText) << c.language;
        EXPECT_EQ(formatDuration(kTimeLeftFormat, 59, 0), c.secondsLeft) << c.language;
        const int counts[] = {0, 1, 2, 5, 11, 21, 22};
        for (std::size_t i = 0; i < c.plurals.size(); ++i)
            EXPECT_EQ(pluralLocalizedString(counts[i], "ELEMENTS"), c.plurals[i]) << c.language << " " << counts[i];
        std::vector<std::string> menu = {"MENU_SHOP", "MENU_PLAY", "MENU_QUIT", "MENU_OPTIONS",
                                         "MENU_ENCYCLOPEDIA", "MENU_ACHIEVEMENTS"};
        EXPECT_EQ(sortedByName(menu), c.menuByName) << c.language;
        // The desktop file names "windows" and overrides the general hint.
        EXPECT_NE(localization.getString("HINT_QUIT").find("Alt+F4"), std::string::npos) << c.language;
        // A real line feed here shows that the backslash-n pairs in the shipped texts are
        // converted on loading.
        EXPECT_NE(localization.getString("MESSAGEBOX_QUIT_TEXT").find('\n'), std::string::npos);
        EXPECT_FALSE(randomLocalizedString("LOADING_TIP_").empty());
        EXPECT_FALSE(localization.getLink("LINK_HELP").empty());
    }
}

TEST(Localization, DataDefaultLanguageFromASubstitutedPreference) {
    TestDevice device("", {"be"});
    Localization localization(kDataFolder, "EN");
    EXPECT_EQ(localization.defaultLanguage(), "RU");
    utf8::CharacterSet characters;
    // With RU as the default, asking for BE shows Russian texts while the current code stays BE.
    localization.setLanguage("BE", characters);
    EXPECT_EQ(localization.currentLanguage(), "BE");
    EXPECT_EQ(localization.getString("BUTTON_YES"), "\xD0\x94\xD0\xB0");   // Да
}
