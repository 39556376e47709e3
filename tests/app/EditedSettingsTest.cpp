// The settings file as players and tools leave it. Generated saves and edits
// (tests/fuzz/driver/SettingsEdits.h) are judged by the edit, never by the reader's rule: what the
// edit left alone is read, what it touched is read as saved or named, nothing is made up. Each
// case has a seed of its own, printed when it fails (QZ_EDITED_SETTINGS_SEED=N runs from seed N).
// Then the forms players met by name, the table of slips docs/settings.md gives, and the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/driver/SettingsEdits.h"
#include "PublishedDevice.h"
#include "SourcePaths.h"
#include "TempDir.h"
#include "app/CheckedSettings.h"
#include "app/Config.h"
#include "app/EditedSettings.h"
#include "desktop/SteamDevice.h"
#include "ofLogFile.h"
#include "utils/Base64.h"

namespace {

using settingsedits::Settings;

Settings readBack(const std::string& file, EditedSettings* out = nullptr) {
    const EditedSettings read = readEditedSettings(file);
    if (out) *out = read;
    Config scratch;
    Config::parse(read.text, scratch, true);
    return scratch.storedValues();
}

std::uint32_t firstSeed() {
    const char* given = std::getenv("QZ_EDITED_SETTINGS_SEED");
    return given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : 20261218u;
}

settingsedits::Case generated(std::uint32_t seed) {
    std::mt19937 random(seed);
    return settingsedits::generate([&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); });
}

std::string shown(const std::string& file) {
    std::string out;
    for (unsigned char c : file.substr(0, 3000)) {
        if (c == '\n' || (c >= 0x20 && c < 0x7f)) out += static_cast<char>(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// The settings a player has in the game's own save.
Settings demoSettings() {
    return {{"chest_bonuses", "{\"hint1\":2,\"hint2\":1,\"hint3\":1,\"mana\":30}"},
            {"commodity_hint1_amount", "3"},
            {"fortune_spin_price", "25"},
            {"initgame_params_mana", "4321"},
            {"my_own_key", "mine"},
            {"options_language", "RU"},
            {"player_name", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 Lee"},
            {"price_shop_discounts", "{\"hint2\":-10}"},
            {"session_num", "12"},
            {"sound_enabled", "1"},
            {"tutorial_complete", "1"}};
}

std::string saveOf(const Settings& settings) { return base64EncodeLines(checkedSettingsText(settingsedits::linesOf(settings))); }

}  // namespace

// Generated saves and edits: every case keeps the edit's promise.
TEST(EditedSettings, EveryEditCostsOnlyWhatItTouched) {
    const std::uint32_t first = firstSeed();
    int failures = 0;
    for (std::uint32_t seed = first; seed < first + 4000 && failures < 5; ++seed) {
        const settingsedits::Case c = generated(seed);
        EditedSettings edited;
        const Settings read = readBack(c.file, &edited);
        std::string why;
        if (!settingsedits::keepsThePromise(c, read, edited, &why)) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ": " << why << "\nsteps:" << c.steps << "\nfile:\n" << shown(c.file);
        }
    }
}

// Through the store with the store device: what an edited file gave is saved in this release's
// form, and the next start reads it as saved, naming nothing.
TEST(EditedSettings, TheNextStartAfterAnEditChangesNothing) {
    SteamDevice device;
    PublishedDevice published(&device);
    const std::uint32_t first = firstSeed();
    for (std::uint32_t seed = first; seed < first + 150; ++seed) {
        const settingsedits::Case c = generated(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + c.steps);
        TempDir dir;
        dir.write("config.txt", c.file);
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        const Settings read = config.storedValues();
        config.setString("marker_key", "1");
        ASSERT_TRUE(config.save());
        EditedSettings again;
        Settings expected = read;
        expected["marker_key"] = "1";
        EXPECT_EQ(readBack(dir.read("config.txt"), &again), expected);
        EXPECT_TRUE(again.asSaved);
        EXPECT_FALSE(again.lostAny());
    }
}

// The forms players met, each on the game's own save.
TEST(EditedSettings, TheFormsPlayersMet) {
    const Settings saved = demoSettings();
    const std::string save = saveOf(saved);
    const std::string lines = settingsedits::linesOf(saved);
    const std::string folded = settingsedits::wrap(base64Encode(checkedSettingsText(lines)), 76);
    Settings withKey = saved;
    withKey["my_new_key"] = "12";
    Settings withMotto = saved;
    withMotto["player_motto"] = "I2NoZWNrZWQgMDAwMDAwMDEgMjg2ZWM1YjUKZGVtb191bmxvY2tfcXVlc3RzIDEKI2VuZAo=";
    const Settings earlier = {{"initgame_params_mana", "2400"}, {"options_language", "RU"}, {"player_name", "Legend"}};
    std::string wordsTyped = save;
    wordsTyped.insert(6, " my_new_key 12 ");
    std::string lineSplit = folded;
    lineSplit.insert(76 + 1 + 20, "my_new_key 12\n");
    const std::string plain = settingsedits::wrap(base64Encode(lines), 76);
    std::string blankAfterFirst = plain;
    blankAfterFirst.insert(76 + 1 + 1, " ");
    std::string lastTakenOut = plain;
    lastTakenOut.erase(76 + 1 + 75, 1);
    std::vector<std::string> plainLines = settingsedits::split(plain);
    plainLines.insert(plainLines.begin() + 2, "my_new_key 12");
    const struct {
        const char* what;
        std::string file;
        Settings expected;
        bool named;
    } rows[] = {
        {"words typed into the first 12 letters", wordsTyped, saved, true},
        {"a line typed with Enter 20 letters into a line", lineSplit, {}, true},
        {"a value holding the start letters typed below", save + "player_motto " + withMotto.at("player_motto") + "\n", withMotto, false},
        {"an untouched earlier save of three settings",
         "aW5pdGdhbWVfcGFyYW1zX21hbmEgMjQwMApvcHRpb25zX2xhbmd1YWdlIFJVCnBsYXllcl9uYW1lIExlZ2VuZAo=", earlier, false},
        {"an earlier save in lines of 76: a blank after a line's first letter", blankAfterFirst, saved, false},
        {"an earlier save in lines of 76: a line typed between two of its lines", settingsedits::join(plainLines), withKey, false},
        {"an earlier save in lines of 76: a line's last letter taken out", lastTakenOut, {}, true},
        {"the decoded lines encoded again with base64 -w0, with slips",
         base64Encode("initgame_params_mana=4321\nsound_enabled\t1\n  session_num 12\n#note\r\noptions_language RU\r\n"),
         {{"sound_enabled", "1"}, {"session_num", "12"}, {"options_language", "RU"}}, true},
        {"a decoded copy with CR LF encoded again with its two lines",
         base64Encode(settingsedits::join(settingsedits::split(checkedSettingsText(lines)), "\r\n")) + "\n", saved, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EditedSettings read;
        const Settings got = readBack(row.file, &read);
        for (const auto& entry : got) {
            // nothing is made up: every setting read is the save's or typed
            const bool known = (saved.count(entry.first) && saved.at(entry.first) == entry.second) ||
                               (row.expected.count(entry.first) && row.expected.at(entry.first) == entry.second) ||
                               (earlier.count(entry.first) && earlier.at(entry.first) == entry.second);
            EXPECT_TRUE(known) << entry.first << " = " << entry.second;
        }
        if (!row.expected.empty()) EXPECT_EQ(got, row.expected);
        EXPECT_EQ(read.lostAny(), row.named);
        // a setting of the save not read is named by key, where the save's checks name keys
        if (row.file.compare(0, 12, "I2NoZWNrZWQg") == 0 || row.file.find("\nI2NoZWNrZWQg") != std::string::npos)
            for (const auto& entry : saved)
                if (!got.count(entry.first))
                    EXPECT_NE(std::find(read.lostKeys.begin(), read.lostKeys.end(), entry.first), read.lostKeys.end()) << entry.first;
    }
    // a line typed into a line of letters costs the settings of that line, named
    EditedSettings split;
    const Settings afterSplit = readBack(lineSplit, &split);
    EXPECT_GE(afterSplit.size() + split.lostKeys.size(), saved.size());
    EXPECT_EQ(afterSplit.count("my_new_key"), 0u);
    EXPECT_LE(split.lostKeys.size(), 3u);
}

namespace {

// The slips of the docs' table, each with the file it leaves (from the game's save of the demo
// settings and its decoded copy).
struct Slip {
    const char* what;
    std::string file;
};

std::vector<Slip> slips() {
    const Settings saved = demoSettings();
    const std::string save = saveOf(saved);
    const std::string decoded = checkedSettingsText(settingsedits::linesOf(saved));
    const std::string lines = settingsedits::linesOf(saved);
    // a letter of the value "4321" (the lines of letters are 76 long)
    const std::size_t letter = (decoded.find("initgame_params_mana 4321") + 22) / 3 * 4 + 1;
    const std::size_t value = letter / 76 * 77 + letter % 76;
    std::string changed = save, putIn = save, takenOut = save, words = save, lineDeleted = save, blank = save;
    changed[value] = changed[value] == 'A' ? 'B' : 'A';
    putIn.insert(value, "A");
    takenOut.erase(value, 1);
    words.insert(value, " my_new_key 12 ");
    blank.insert(value, " ");
    lineDeleted.erase(letter / 76 * 77, 77);
    std::string endCut = save;
    endCut.erase(endCut.size() - 9, 8);
    std::string valueChanged = decoded;
    valueChanged.replace(valueChanged.find("4321"), 4, "9999");
    return {
        {"a line typed above or below the letters (`echo 'my_key 1' >> config.txt`)", save + "my_key 1\n"},
        {"the letters wrapped again at any width (`fold -w 60`)", settingsedits::wrap(base64Encode(decoded), 60)},
        {"CR LF line ends, blank lines, a byte order mark",
         "\xEF\xBB\xBF\r\n" + settingsedits::join(settingsedits::split(save), "\r\n")},
        {"a blank or a tab typed among the letters", blank},
        {"the last 8 letters deleted", endCut},
        {"a letter changed", changed},
        {"a letter put in", putIn},
        {"a letter taken out", takenOut},
        {"words typed among the letters", words},
        {"a line of letters deleted", lineDeleted},
        {"in a decoded copy: a value changed", valueChanged},
        {"in a decoded copy: `key=value`, a `#note`, a word alone", decoded + "my_key=1\n#note\nword\n"},
        {"in a decoded copy: a tab between key and value, blanks before a key", "sound_enabled\t1\n  session_num 12\n"},
        {"a decoded copy encoded again (`base64 -w0`) with a value changed", base64Encode(valueChanged) + "\n"},
        {"a decoded copy with lines added after `#end`, encoded again", base64Encode(decoded + "my_key 1\n") + "\n"},
        {"the decoded lines encoded again without the game's two lines (`sed '1d;$d' \\| base64 -w0`)",
         base64Encode(lines) + "\n"},
    };
}

std::string costOf(const std::string& file) {
    EditedSettings read;
    readBack(file, &read);
    std::string cost;
    if (!read.lostKeys.empty())
        cost = std::to_string(read.lostKeys.size()) + (read.lostKeys.size() == 1 ? " setting" : " settings") + ", named by key";
    if (read.unreadCount > 0)
        cost += (cost.empty() ? "" : "; ") + std::to_string(read.unreadCount) + (read.unreadCount == 1 ? " line" : " lines") +
                " left out, named by number";
    return cost.empty() ? "nothing" : cost + "; the file kept as config.txt.bad";
}

}  // namespace

// The docs' table of slips and their costs is the one this test makes: it cannot drift.
TEST(EditedSettings, TheDocsTableOfSlipsIsWhatTheReaderDoes) {
    std::string table = "| what a player or a tool did | what it costs (11 settings saved) |\n|---|---|\n";
    for (const Slip& slip : slips()) table += std::string("| ") + slip.what + " | " + costOf(slip.file) + " |\n";
    std::ifstream docs(std::string(QZ_SOURCE_DIR) + "/docs/settings.md");
    std::stringstream whole;
    whole << docs.rdbuf();
    const std::string text = whole.str();
    const std::string begin = "<!-- slips: the table of EditedSettings.TheDocsTableOfSlipsIsWhatTheReaderDoes -->\n";
    const std::size_t from = text.find(begin);
    const std::size_t to = text.find("<!-- end of the slips -->", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()), table) << "the table today:\n" << table;
}

// What the game stores, it reads back: values with Unicode spaces at their ends, long keys, every
// byte but a line break, through a save, a read and the docs' decoded copy.
TEST(EditedSettings, WhatTheGameStoresItReadsBack) {
    SteamDevice device;
    PublishedDevice published(&device);
    TempDir dir;
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    const Settings values = {{"padded", "\xC2\xA0" "both ends\xE3\x80\x80"},
                             {std::string(300, 'k') + "_long", "v"},
                             {"crafted", "I2NoZWNrZWQgMDAwMDAwMDEgMjg2ZWM1YjUKZGVtb191bmxvY2tfcXVlc3RzIDEKI2VuZAo="},
                             {"ends", "x#end"},
                             {"entries", "a/12345678 b/87654321"},
                             {"bytes", std::string("\x01\x7f\xff\t\xEF\xBB\xBF", 7) + "z"},
                             {"empty", ""}};
    for (const auto& entry : values) config.setString(entry.first, entry.second);
    Config::parse("empty \n", config, true);  // (setting the empty value of a key not stored changes nothing)
    ASSERT_EQ(config.storedValues(), values);
    ASSERT_TRUE(config.save());
    Config next;
    next.setWritablePath(dir.file("config.txt"));
    next.load();
    EXPECT_EQ(next.storedValues(), values);
    EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
    // the docs' decoded copy (base64 -d), read as typed lines
    std::string decoded;
    ASSERT_TRUE(decodeWholeBase64(dir.read("config.txt"), decoded));
    EditedSettings read;
    EXPECT_EQ(readBack(decoded, &read), values);
    EXPECT_FALSE(read.lostAny());
    // a key with a Unicode space in it would part at it when typed: the store refuses it
    config.setString("two\xC2\xA0words", "x");
    EXPECT_EQ(config.storedValues().count("two\xC2\xA0words"), 0u);
}

// The store device only encodes: what is written as config.txt reads back as written, a text
// without a final line break too.
TEST(EditedSettings, TheDeviceOnlyEncodes) {
    SteamDevice device;
    TempDir dir;
    for (const std::string text : {std::string("c_d 2"), std::string("a_b 1\nc_d 2\n"), std::string(200, 'x')}) {
        ASSERT_TRUE(device.writeFile(dir.file("config.txt"), text));
        std::string back;
        ASSERT_TRUE(device.readFile(dir.file("config.txt"), back));
        EXPECT_EQ(back, text);
        const std::string file = dir.read("config.txt");
        EXPECT_EQ(file, base64EncodeLines(text));
    }
}

// The log names every setting not read by key, says why, and where the copy was kept.
TEST(EditedSettings, TheLogNamesEveryKeyNotReadAndWhereTheCopyIs) {
    SteamDevice device;
    PublishedDevice published(&device);
    const Settings saved = demoSettings();
    std::string decoded = checkedSettingsText(settingsedits::linesOf(saved));
    decoded.replace(decoded.find("4321"), 4, "5555");
    decoded.replace(decoded.find("mine"), 4, "ours");
    TempDir dir;
    const std::string letters = base64EncodeLines(decoded);
    dir.write("config.txt", letters + "word\n");
    const std::string wordLine = "line " + std::to_string(std::count(letters.begin(), letters.end(), '\n') + 1);
    const std::string log = dir.file("reagent.log");
    ofSetLogFile(log);
    {
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        EXPECT_EQ(config.storedValues().count("initgame_params_mana"), 0u);
        EXPECT_EQ(config.getString("options_language"), "RU");
    }
    dir.write("big/config.txt", std::string((4u << 20) + 10, 'a'));
    {
        Config config;
        config.setWritablePath(dir.file("big/config.txt"));
        config.load();
    }
    ofSetLogFile("");
    const std::string logged = dir.read("reagent.log");
    EXPECT_NE(logged.find("settings not read (their letters or checks were changed): initgame_params_mana, my_own_key"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find(wordLine + " not read: not a setting"), std::string::npos) << logged;
    EXPECT_NE(logged.find("it is kept as " + dir.file("config.txt.bad")), std::string::npos) << logged;
    EXPECT_NE(logged.find("larger than the 4 MiB the game reads"), std::string::npos) << logged;
}

// The game never writes a file it would refuse to read: a value that would take the save past its
// limit is refused when set and left out when read, named, and the file kept aside.
TEST(EditedSettings, NoSaveIsLargerThanTheReaderTakes) {
    SteamDevice device;
    PublishedDevice published(&device);
    TempDir dir;
    const std::string big(3u << 20, 'x');
    {
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.setString("mana", "5");
        config.setString("note", big);
        EXPECT_EQ(config.getString("note"), "");
        ASSERT_TRUE(config.save());
    }
    dir.write("config.txt", dir.read("config.txt") + "note " + big + "\n");
    {
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        EXPECT_EQ(config.getString("mana"), "5");
        EXPECT_EQ(config.getString("note"), "");
        EXPECT_TRUE(std::filesystem::exists(dir.file("config.txt.bad")));
        ASSERT_TRUE(config.save());
    }
    Config next;
    next.setWritablePath(dir.file("config.txt"));
    next.load();
    EXPECT_EQ(next.getString("mana"), "5");
    EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad.1")));

    // many small typed settings the saved form cannot hold: the largest left out in one pass
    TempDir many;
    std::string file;
    for (int i = 0; i < 300000; ++i) file += "k_" + std::to_string(1000000 + i) + " v" + std::to_string(i % 10) + "\n";
    ASSERT_LT(file.size(), 4u << 20);
    many.write("config.txt", file);
    Config config;
    config.setWritablePath(many.file("config.txt"));
    config.load();
    const std::size_t kept = config.storedValues().size();
    EXPECT_GT(kept, 50000u);
    EXPECT_LT(kept, 300000u);
    ASSERT_TRUE(config.save());
    EXPECT_LE(many.read("config.txt").size(), 4u << 20);
    Config again;
    again.setWritablePath(many.file("config.txt"));
    again.load();
    EXPECT_EQ(again.storedValues().size(), kept);

    // a merged text (the game server's answer) is held to the bound too
    TempDir merged;
    Config server;
    server.setWritablePath(merged.file("config.txt"));
    server.setString("player_name", "Ann");
    std::string answer;
    for (int i = 0; i < 6; ++i) answer += "cloud_data_" + std::to_string(i) + " " + std::string(800u << 10, 'c') + "\n";
    Config::parse(answer, server, true);
    EXPECT_EQ(server.getString("player_name"), "Ann");
    ASSERT_TRUE(server.save());
    EXPECT_LE(merged.read("config.txt").size(), 4u << 20);
    Config reread;
    reread.setWritablePath(merged.file("config.txt"));
    reread.load();
    EXPECT_EQ(reread.storedValues(), server.storedValues());
}
