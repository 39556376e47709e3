// The settings store as the program runs it: with each device the program can publish,
// against hostile values, against a file it cannot read, and killed while saving.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PublishedDevice.h"
#include "TempDir.h"
#include "app/CheckedSettings.h"
#include "app/Config.h"
#include "app/EditedSettings.h"
#include "app/Device.h"
#include "desktop/SteamDevice.h"
#include "desktop/WinDevice.h"
#include "utils/AtomicFile.h"
#include "utils/Base64.h"
#include "ofLogFile.h"


namespace {

struct DeviceCase {
    const char* name;
    std::function<std::unique_ptr<Device>()> make;  // null: no device published
    bool encoded;                                   // the file on disk is Base64
};

std::vector<DeviceCase> deviceCases() {
    return {
        {"no device", nullptr, false},
        {"WinDevice", [] { return std::make_unique<WinDevice>(); }, false},
        {"SteamDevice", [] { return std::make_unique<SteamDevice>(); }, true},
    };
}

std::vector<std::string> temporaryFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (isAtomicTemporaryName(name)) found.push_back(name);
    }
    return found;
}

}  // namespace

TEST(Config, SettingsSurviveARestartWithEveryDevice) {
    for (const DeviceCase& c : deviceCases()) {
        TempDir dir;
        std::unique_ptr<Device> device = c.make ? c.make() : nullptr;
        PublishedDevice published(device.get());
        const std::string path = dir.file("config.txt");
        {
            Config config;
            config.setWritablePath(path);
            config.load();
            config.setString("music", "0");
            config.setString("player_name", "Ann Lee");
            config.setString("token", "a=b&c/d+e");
            ASSERT_TRUE(config.save()) << c.name;
        }
        const std::string text = "music 0\nplayer_name Ann Lee\ntoken a=b&c/d+e\n";
        EXPECT_EQ(dir.read("config.txt"), c.encoded ? base64EncodeLines(checkedSettingsText(text)) : text) << c.name;
        Config next;
        next.setWritablePath(path);
        next.load();
        EXPECT_EQ(next.storedValues(),
                  (std::map<std::string, std::string>{{"music", "0"}, {"player_name", "Ann Lee"}, {"token", "a=b&c/d+e"}}))
            << c.name;
        EXPECT_TRUE(temporaryFilesIn(dir.path()).empty()) << c.name;
    }
}

TEST(Config, TheReadOnlyFileIsPlainTextWithEveryDeviceAlsoAfterAReload) {
    for (const DeviceCase& c : deviceCases()) {
        TempDir dir;
        dir.write("data/config.txt", "shipped 1\nboth shipped\n");
        std::unique_ptr<Device> device = c.make ? c.make() : nullptr;
        PublishedDevice published(device.get());
        Config config;
        config.setResourcePath(dir.file("data/config.txt"));
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        config.setString("both", "player");
        ASSERT_TRUE(config.save()) << c.name;
        config.reload();
        EXPECT_EQ(config.getString("shipped"), "1") << c.name;
        EXPECT_EQ(config.getString("both"), "player") << c.name;
    }
}

TEST(Config, WhatTheFileCannotHoldIsRefusedSoAReloadGivesBackWhatWasSet) {
    struct Case {
        const char* what;
        std::string key, value;
    };
    const Case refused[] = {
        {"line feed in a value", "token", "abc\ninjected 1"},
        {"carriage return in a value", "token", "abc\rdef"},
        {"blank in a key", "two words", "x"},
        {"tab in a key", "a\tb", "x"},
        {"line feed in a key", "a\nb", "x"},
        {"empty key", "", "x"},
        {"leading blank", "token", " x"},
        {"trailing tab", "token", "x\t"},
    };
    for (const Case& c : refused) {
        TempDir dir;
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.setString("token", "old");
        config.setString(c.key, c.value);
        EXPECT_EQ(config.getString("token"), "old") << c.what;
        ASSERT_TRUE(config.save());
        Config reloaded;
        reloaded.setWritablePath(dir.file("config.txt"));
        reloaded.load();
        EXPECT_EQ(reloaded.storedValues(), config.storedValues()) << c.what;
        EXPECT_FALSE(reloaded.hasKey("injected")) << c.what;
    }
    // what the file holds comes back byte for byte
    const std::string kept[] = {"", "inner  blanks\tand tab", "#", "\xc3\xa9t\xc3\xa9", "a\\nb", "x\v\fy"};
    TempDir dir;
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    for (std::size_t i = 0; i < sizeof kept / sizeof kept[0]; ++i) config.setString("k" + std::to_string(i), kept[i]);
    ASSERT_TRUE(config.save());
    Config reloaded;
    reloaded.setWritablePath(dir.file("config.txt"));
    reloaded.load();
    EXPECT_EQ(reloaded.storedValues(), config.storedValues());
}

// The settings file as a player may leave it after a text editor: the line break the editor
// adds, CR LF, the encoded text wrapped, lines added before or after it (with and without its
// padding), settings typed in as text. Each keeps the
// player's settings, and the next save writes the file as the device keeps it. A file of which
// no line can be read is kept aside and never read as no settings.
TEST(Config, ASettingsFileEditedAsTextKeepsThePlayersSettings) {
    SteamDevice device;
    PublishedDevice published(&device);
    const std::string added = "social_graph_url http://127.0.0.1:8000/graph/\n";
    const std::string base = "hint_count 3\nmana 240\noptions_language RU\nplayer_name Ann Lee\nstamp \n";
    // the encoded text of the first ends with a whole group, that of the second with "=="
    for (const std::string& text : {base, base + "z 1\n"}) {
        SCOPED_TRACE(text.size() % 3 == 0 ? "no padding" : "padding");
        Config scratch;
        Config::parse(text, scratch, true);
        const std::map<std::string, std::string> saved = scratch.storedValues();
        std::map<std::string, std::string> withAdded = saved;
        withAdded["social_graph_url"] = "http://127.0.0.1:8000/graph/";
        const std::string encoded = base64Encode(text);
        std::string wrapped, crlf;
        for (std::size_t at = 0; at < encoded.size(); at += 76) wrapped += encoded.substr(at, 76) + "\r\n";
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const struct {
            const char* what;
            std::string file;
            std::map<std::string, std::string> values;
        } kept[] = {
            {"a line break after it", encoded + "\n", saved},
            {"CR LF after it", encoded + "\r\n", saved},
            {"wrapped in lines", wrapped, saved},
            {"lines added after it", encoded + "\n" + added, withAdded},
            {"lines added before it", added + encoded + "\n", withAdded},
            {"lines added after it wrapped", wrapped + added, withAdded},
            {"typed in as text", text, saved},
            {"typed in with CR LF", crlf, saved},
            {"a key alone, the empty value", "tutorial_complete\n", {{"tutorial_complete", ""}}},
        };
        for (const auto& c : kept) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            dir.write("config.txt", c.file);
            Config config;
            config.setWritablePath(dir.file("config.txt"));
            config.load();
            EXPECT_EQ(config.storedValues(), c.values);
            config.setString("mana", "241");
            ASSERT_TRUE(config.save());
            EXPECT_EQ(dir.read("config.txt"), base64EncodeLines(checkedSettingsText(config.text())));
            EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
        }
        const struct {
            const char* what;
            std::string file;
        } unreadable[] = {
            {"bytes that are no text", std::string("\x01\x02\0garbage 1\n", 13)},
            {"settings written as key=value", "mana=240\noptions_language=RU\n"},
        };
        {
            // an earlier save has no checks to tell where letters went missing: the line is not
            // read, nothing is made up, and the file is kept aside
            SCOPED_TRACE("cut short by a character");
            const std::string file = encoded.substr(0, encoded.size() - 1) + "\n";
            TempDir dir;
            dir.write("config.txt", file);
            Config config;
            config.setWritablePath(dir.file("config.txt"));
            config.load();
            const std::map<std::string, std::string> read = config.storedValues();
            EXPECT_TRUE(read.empty());
            EXPECT_EQ(dir.read("config.txt.bad"), file);
        }
        for (const auto& c : unreadable) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            dir.write("config.txt", c.file);
            Config config;
            config.setWritablePath(dir.file("config.txt"));
            config.load();
            EXPECT_TRUE(config.storedValues().empty());
            EXPECT_EQ(dir.read("config.txt.bad"), c.file);
        }
    }
}

// Lines that read two ways, a byte order mark, several encoded texts, and bytes the typed text
// never holds: every line that can be read is read, and what was set is read back.
TEST(Config, EveryLineOfAnEditedSettingsFileThatCanBeReadIsRead) {
    const std::string bom = "\xEF\xBB\xBF";
    // each encoded with padding at its end
    const std::string first = "mana 240\nz 1\n", second = "hint_count 3\nplayer_name Ann\n";
    ASSERT_NE(first.size() % 3, 0u);
    ASSERT_NE(second.size() % 3, 0u);
    const std::string firstEncoded = base64Encode(first), secondEncoded = base64Encode(second);
    using Values = std::map<std::string, std::string>;
    const struct {
        const char* what;
        std::string file;
        Values values;
        bool typed;  // a plain file every device reads as it is
    } cases[] = {
        {"a key of 4 letters and digits with the empty value", "name \nmana 240\n", {{"name", ""}, {"mana", "240"}}, true},
        {"a key of 8 with the empty value, a tab after it", "nickname\t\nmana 240\n", {{"nickname", ""}, {"mana", "240"}}, true},
        {"a key of 12 with the empty value, last", "mana 240\nlast2Session \n", {{"mana", "240"}, {"last2Session", ""}}, true},
        {"keys with empty values only", "name \nmana \n", {{"name", ""}, {"mana", ""}}, true},
        {"a byte order mark before typed text", bom + "mana 240\nhint_count 3\n", {{"mana", "240"}, {"hint_count", "3"}}, true},
        {"a byte order mark before the encoded text", bom + firstEncoded + "\n", {{"mana", "240"}, {"z", "1"}}, false},
        {"two encoded texts on consecutive lines",
         firstEncoded + "\n" + secondEncoded + "\n",
         {{"mana", "240"}, {"z", "1"}, {"hint_count", "3"}, {"player_name", "Ann"}},
         false},
        {"keys with empty values, typed lines and two encoded texts mixed",
         "name \n" + firstEncoded + "\nmana 241\nstamp \n" + secondEncoded + "\nnickname \n",
         {{"name", ""}, {"mana", "241"}, {"z", "1"}, {"stamp", ""}, {"hint_count", "3"}, {"player_name", "Ann"},
          {"nickname", ""}},
         false},
    };
    for (const DeviceCase& d : deviceCases()) {
        std::unique_ptr<Device> device = d.make ? d.make() : nullptr;
        PublishedDevice published(device.get());
        for (const auto& c : cases) {
            if (!c.typed && !d.encoded) continue;
            SCOPED_TRACE(std::string(c.what) + ", " + d.name);
            TempDir dir;
            dir.write("config.txt", c.file);
            Config config;
            config.setWritablePath(dir.file("config.txt"));
            config.load();
            EXPECT_EQ(config.storedValues(), c.values);
            EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
            config.setString("mana", "242");
            ASSERT_TRUE(config.save());
            if (d.encoded) EXPECT_EQ(dir.read("config.txt"), base64EncodeLines(checkedSettingsText(config.text())));
        }
        // what setString takes comes back from the file: a NUL in a value; a key that begins
        // with a byte order mark, first in the file, is refused
        SCOPED_TRACE(d.name);
        TempDir dir;
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        const std::string withNul("a\0b", 3);
        config.setString("token", withNul);
        config.setString("mana", "240");
        ASSERT_EQ(config.getString("token"), withNul);
        ASSERT_TRUE(config.save());
        Config next;
        next.setWritablePath(dir.file("config.txt"));
        next.load();
        EXPECT_EQ(next.storedValues(), (Values{{"token", withNul}, {"mana", "240"}}));
        EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
        Config marked;
        marked.setWritablePath(dir.file("config.txt"));
        marked.setString(bom + "0", "1");
        ASSERT_TRUE(marked.save());
        Config markedNext;
        markedNext.setWritablePath(dir.file("config.txt"));
        markedNext.load();
        EXPECT_EQ(markedNext.storedValues(), marked.storedValues());
    }
}

namespace {

using StoredSettings = std::map<std::string, std::string>;

// What the game saves for these settings, as the store device writes it.
std::string savedByTheGame(TempDir& dir, const StoredSettings& values) {
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    for (const auto& entry : values) config.setString(entry.first, entry.second);
    EXPECT_TRUE(config.save());
    return dir.read("config.txt");
}

std::string sixteenTimes(const std::string& word) {
    std::string out;
    for (int i = 0; i < 16; ++i) out += word;
    return out;
}

std::string wrappedAt76(const std::string& encoded) {
    std::string out;
    for (std::size_t at = 0; at < encoded.size(); at += 76) out += encoded.substr(at, 76) + "\n";
    return out;
}

// Loads the file as the game starts, then saves it with one value more and loads it again:
// each time the values expected, and no line left out (no copy kept, none named in the log).
void expectReadWhole(TempDir& dir, const std::string& file, StoredSettings expected) {
    dir.write("config.txt", file);
    const std::string log = dir.file("reagent.log");
    ofSetLogFile(log);
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    ofSetLogFile("");
    EXPECT_EQ(config.storedValues(), expected);
    EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
    const std::string logged = std::filesystem::exists(log) ? dir.read("reagent.log") : std::string();
    EXPECT_EQ(logged.find("not read"), std::string::npos) << logged;
    config.setString("fish_caught", "2");
    ASSERT_TRUE(config.save());
    EXPECT_EQ(dir.read("config.txt"), base64EncodeLines(checkedSettingsText(config.text())));
    expected["fish_caught"] = "2";
    Config next;
    next.setWritablePath(dir.file("config.txt"));
    next.load();
    EXPECT_EQ(next.storedValues(), expected);
}

}  // namespace

// A key typed alone on a line of its own above or below the text the game saved: a key of 4,
// 8, ... Base64 letters decodes into bytes that, joined to the saved text, would start its
// first key. It is read as the key typed, with the empty value, and the saved settings as
// saved; also beside a short saved text (no longer than the key), and beside the saved text
// wrapped in lines of 76 as base64 writes it.
// A key typed beside the saved text: with a value it is read; alone, it is read where it holds
// "_", "-" or "."; a word of letters and digits alone is never a key (it may be letters of the
// game's text), so it is named and kept aside, and costs nothing else.
TEST(Config, AKeyTypedAloneBesideTheSavedTextKeepsItsName) {
    SteamDevice device;
    PublishedDevice published(&device);
    const StoredSettings saved = {
        {"hint_count", "3"}, {"mana", "240"}, {"options_language", "RU"}, {"player_name", "Ann Lee"}};
    const StoredSettings shortSave = {{"mana", "240"}};
    const std::string keys[] = {"file", "fish", "city", "Kill", "fishfish", "cityfileKill", sixteenTimes("file"), "name", "tutorial_complete"};
    for (const std::string& key : keys) {
        const bool alone = key.find('_') != std::string::npos;
        for (const StoredSettings* values : {&saved, &shortSave}) {
            TempDir dir;
            const std::string file = savedByTheGame(dir, *values);
            StoredSettings withKey = *values;
            withKey[key] = "";
            StoredSettings withValue = *values;
            withValue[key] = "1";
            const struct {
                const char* what;
                std::string file;
                bool alone;
            } cases[] = {
                {"above it", key + "\n" + file, true},
                {"above it, CR LF", key + "\r\n" + file + "\r\n", true},
                {"below it", file + "\n" + key + "\n", true},
                {"above and below it", key + "\n" + file + "\n" + key + "\n", true},
                {"above it wrapped in lines of 76", key + "\n" + wrappedAt76(file), true},
                {"below it wrapped in lines of 76", wrappedAt76(file) + key + "\n", true},
                {"with a value, above it", key + " 1\n" + file, false},
                {"with a value, below it wrapped in lines of 76", wrappedAt76(file) + key + " 1\n", false},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(key + " " + c.what + (values == &saved ? "" : ", a short save"));
                TempDir edited;
                if (!c.alone || alone) {
                    expectReadWhole(edited, c.file, c.alone ? withKey : withValue);
                    continue;
                }
                edited.write("config.txt", c.file);
                Config config;
                config.setWritablePath(edited.file("config.txt"));
                config.load();
                EXPECT_EQ(config.storedValues(), *values);
                EXPECT_TRUE(std::filesystem::exists(edited.file("config.txt.bad")));
            }
        }
    }
}

// A value in another encoding (Latin-1, a UTF-8 sequence cut short, the byte 0xFF) that the
// game read and saved encoded: with one line typed above or below the saved text,
// or a key alone above it, every saved setting is read as saved; a short saved text (one
// that is also a key name, for two of them) too.
TEST(Config, TheSavedTextIsReadAsSavedWhateverBytesItsValuesHold) {
    SteamDevice device;
    PublishedDevice published(&device);
    const struct {
        const char* what;
        std::string name;
    } encodings[] = {{"Latin-1", "Jos\xE9"}, {"UTF-8 cut short", "Jos\xC3"}, {"the byte 0xFF", "\xFF"}};
    for (const auto& encoding : encodings) {
        const StoredSettings saved = {{"hint_count", "3"},
                              {"inapp_made", "inapp2,inapp4"},
                              {"mana", "240"},
                              {"options_language", "RU"},
                              {"player_name", encoding.name}};
        const StoredSettings shortSave = {{"mana", "0"}, {"player_name", encoding.name}};
        for (const StoredSettings* values : {&saved, &shortSave}) {
            TempDir dir;
            const std::string savedFile = savedByTheGame(dir, *values);
            ASSERT_EQ(savedFile.back(), '\n');
            // as earlier releases saved it: the settings lines alone, without the line break at its end
            const std::string file = base64Encode(readEditedSettings(savedFile).text);
            if (values == &shortSave && encoding.name != "Jos\xE9")  // a key name: letters and digits alone
                ASSERT_EQ(file.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                          std::string::npos);
            StoredSettings withStamp = *values;
            withStamp["stamp"] = "5";
            StoredSettings withKey = *values;
            withKey["file_name"] = "";
            const struct {
                const char* what;
                std::string file;
                const StoredSettings& values;
            } cases[] = {
                {"a line typed above it", "stamp 5\n" + file, withStamp},
                {"a line typed below it", file + "\nstamp 5\n", withStamp},
                {"a line typed below it, CR LF", file + "\r\nstamp 5\r\n", withStamp},
                {"a line typed after the save of this release", savedFile + "stamp 5\n", withStamp},
                {"a key typed alone above it", "file_name\n" + file, withKey},
                {"wrapped in lines of 76, a line typed below it", wrappedAt76(file) + "stamp 5\n", withStamp},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(encoding.what) + ", " + c.what + (values == &saved ? "" : ", a short save"));
                TempDir edited;
                expectReadWhole(edited, c.file, c.values);
            }
        }
    }
}

// A file a player edited is read line by line: white space at a line's ends, the kind of line
// end, byte order marks where files were put together and long runs of one-word lines change
// nothing; a line that cannot be read is left out alone, named in the log by its number, and
// the file is copied aside before the next save writes it without that line.
TEST(Config, AnEditedSettingsFileIsReadLineByLine) {
    SteamDevice device;
    PublishedDevice published(&device);
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = "hint_count 3\nmana 240\noptions_language RU\nplayer_name Ann Lee\n";
    using Values = std::map<std::string, std::string>;
    const Values saved = {{"hint_count", "3"}, {"mana", "240"}, {"options_language", "RU"}, {"player_name", "Ann Lee"}};
    Values withStamp = saved;
    withStamp["stamp"] = "5";
    const std::string encoded = base64Encode(text);
    std::string wrappedWithBlanks;
    for (std::size_t at = 0; at < encoded.size(); at += 76) wrappedWithBlanks += encoded.substr(at, 76) + " \n";
    std::string manyEmpty;
    Values manyEmptyValues = saved;
    // keys of eight letters and digits: each line is also a word of Base64
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "k" + std::string(7 - std::to_string(i).size(), '0') + std::to_string(i);
        manyEmpty += key + " \n";
        manyEmptyValues[key] = "";
    }
    const std::string first = "mana 240\nz 1\n", second = "hint_count 3\nplayer_name Ann\n";
    const struct {
        const char* what;
        std::string file;
        Values values;
        std::vector<std::size_t> unread;  // the numbers of the lines left out
    } cases[] = {
        {"an encoded line with two blanks after it, then a typed one", encoded + "  \nstamp 5\n", withStamp, {}},
        {"an encoded line with a tab after it, then a typed one", encoded + "\t\nstamp 5\n", withStamp, {}},
        {"an encoded line with a blank before CR LF, then a typed one", encoded + " \r\nstamp 5\r\n", withStamp, {}},
        {"the encoded text wrapped, a blank at each line end, then a typed line", wrappedWithBlanks + "stamp 5\n",
         withStamp, {}},
        {"a word alone among typed lines", "mana 240\nmusic_volume\nhint_count 3\n",
         {{"mana", "240"}, {"music_volume", ""}, {"hint_count", "3"}}, {}},
        {"words alone with CR LF", "sound_on\r\nhint_count 3\r\nmusic_volume\r\n",
         {{"sound_on", ""}, {"hint_count", "3"}, {"music_volume", ""}}, {}},
        {"2000 keys with empty values in a row, then the encoded text", manyEmpty + encoded + "\n", manyEmptyValues, {}},
        {"CR alone ends a line", "mana 240\rhint_count 3\roptions_language RU\r",
         {{"mana", "240"}, {"hint_count", "3"}, {"options_language", "RU"}}, {}},
        {"two typed files put together, each with a byte order mark",
         bom + "mana 240\nhint_count 3\n" + bom + "options_language RU\n",
         {{"mana", "240"}, {"hint_count", "3"}, {"options_language", "RU"}}, {}},
        {"a typed file without its last line break, then another with a byte order mark: a value",
         bom + "mana 240" + bom + "hint_count 3\n", {{"mana", "240" + bom + "hint_count 3"}}, {}},
        {"a word without its last line break, then a typed file with a byte order mark: no key",
         bom + "music_volume" + bom + "hint_count 3\n", {}, {1}},
        {"two encoded files put together, each with a byte order mark: the second is other bytes in the first's line",
         bom + base64Encode(first) + bom + base64Encode(second), {{"mana", "240"}, {"z", "1"}}, {1}},
        {"a NUL in one typed line", std::string("mana 240\nbad\0line 1\nhint_count 3\n", 33),
         {{"mana", "240"}, {"hint_count", "3"}}, {2}},
        {"a setting written as key=value among typed ones, CR alone", "mana 240\rsound=off\rhint_count 3\r",
         {{"mana", "240"}, {"hint_count", "3"}}, {2}},
        {"the encoded text cut short (no checks tell where), then a typed line",
         encoded.substr(0, encoded.size() - 2) + "\r\nstamp 5\r\n", {{"stamp", "5"}}, {1}},
        {"control bytes on two lines of three, the third read", "a\x01 1\nmana 240\n\x7f\n", {{"mana", "240"}}, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("config.txt", c.file);
        const std::string log = dir.file("reagent.log");
        ofSetLogFile(log);
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        ofSetLogFile("");
        EXPECT_EQ(config.storedValues(), c.values);
        const std::string logged = std::filesystem::exists(log) ? dir.read("reagent.log") : std::string();
        if (c.unread.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
            EXPECT_EQ(logged.find("not read"), std::string::npos) << logged;
        } else {
            // kept whole, every line left out named
            EXPECT_EQ(dir.read("config.txt.bad"), c.file);
            for (std::size_t line : c.unread)
                EXPECT_NE(logged.find("line " + std::to_string(line) + " not read"), std::string::npos) << logged;
            EXPECT_TRUE(config.isDirty());
        }
        // the next save writes what was read as the device keeps it, and leaves the copy alone
        ASSERT_TRUE(config.save());
        const std::string lines = config.text();
        EXPECT_EQ(dir.read("config.txt"), lines.empty() ? lines : base64EncodeLines(checkedSettingsText(lines)));
        Config next;
        next.setWritablePath(dir.file("config.txt"));
        next.load();
        EXPECT_EQ(next.storedValues(), c.values);
        EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad.1")));
        if (!c.unread.empty()) EXPECT_EQ(dir.read("config.txt.bad"), c.file);
    }
}

// Line numbers as a text editor shows them, whatever ends the lines; a byte order mark at a line's
// start (files put together) is none of it, one in a key makes it no key, one in a value is part
// of it.
TEST(Config, EditedSettingsNameTheLinesTheyLeaveOut) {
    const EditedSettings read =
        readEditedSettings("a 1\r\nbad=1\rb 2\n\xEF\xBB\xBF" "c 3\xEF\xBB\xBFx+y\nd\xEF\xBB\xBFx+y\n  \t\nlast/word  \r\n");
    EXPECT_EQ(read.text, "a 1\nb 2\nc 3\xEF\xBB\xBFx+y\n");
    ASSERT_EQ(read.unread.size(), 3u);
    EXPECT_EQ(read.unread[0].line, 2u);
    EXPECT_EQ(read.unread[1].line, 5u);
    EXPECT_EQ(read.unread[2].line, 7u);
    EXPECT_EQ(read.unreadCount, 3u);
    EXPECT_EQ(read.unread[0].why,
              "not a setting (a key and its value stand apart by white space; a key alone holds \"_\", \"-\" or \".\")");
}

TEST(Config, AnUnreadableFileWithoutAKeptCopyIsNeverOverwritten) {
    TempDir dir;
    // a folder in the file's place, inside a folder where no copy can be made
    dir.write("user/config.txt/inside", "x");
    const std::string path = dir.file("user/config.txt");
    ::chmod(dir.file("user").c_str(), 0555);
    Config config;
    config.setWritablePath(path);
    config.load();
    config.setString("k", "v");
    if (::geteuid() != 0) {  // root may write into the folder anyway: then a copy is kept
        EXPECT_FALSE(config.save());
        EXPECT_EQ(dir.read("user/config.txt/inside"), "x");
    }
    ::chmod(dir.file("user").c_str(), 0755);
}

// A save killed at any moment leaves the whole old or the whole new settings, and the next
// start removes the temporary files the killed saves left.
TEST(Config, KilledSavesThroughTheStoreDeviceKeepWholeSettings) {
    const std::string saver = std::string(QZ_BINARY_DIR) + "/tests/qz_settings_saver";
    ASSERT_TRUE(std::filesystem::exists(saver)) << saver;
    TempDir dir;
    const std::string path = dir.file("config.txt");

    // Starts the saver; with ready, waits until it has saved once (it says so on its output).
    auto run = [&](const char* mode, bool waitUntilSaving) {
        char* argv[] = {const_cast<char*>(saver.c_str()), const_cast<char*>(mode),
                        const_cast<char*>(path.c_str()), nullptr};
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return pid_t(-1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (waitUntilSaving)
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        else  // nobody reads its output
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, saver.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc == 0 && waitUntilSaving) {
            pollfd ready{out[0], POLLIN, 0};
            char byte = 0;
            if (::poll(&ready, 1, 30000) != 1 || ::read(out[0], &byte, 1) != 1) ADD_FAILURE() << "saver never saved";
        }
        ::close(out[0]);
        return rc == 0 ? pid : pid_t(-1);
    };
    auto readSettings = [&] {
        SteamDevice device;
        std::string text;
        EXPECT_TRUE(device.readFile(path, text));
        const EditedSettings read = readEditedSettings(dir.read("config.txt"));
        EXPECT_TRUE(read.asSaved);
        Config scratch;
        Config::parse(read.text, scratch, true);
        return scratch.storedValues();
    };

    for (int round = 0; round < 60; ++round) {
        pid_t pid = run("save", true);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds((round * 1733) % 15000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        auto values = readSettings();
        ASSERT_EQ(values.size(), 24u) << "round " << round;
        const char first = values.begin()->second[0];
        for (const auto& entry : values) {
            ASSERT_EQ(entry.second, std::string(1, first) + "-" + entry.first) << "round " << round;
        }
    }
    // stored as the device stores it: Base64, not plain text
    EXPECT_EQ(dir.read("config.txt").find("key00"), std::string::npos);

    // what a save killed between creating and renaming its file leaves (the kills above hit
    // that moment only now and then, and each new saver cleans up at its start)
    dir.write("config.txt.tmpK1ll3d", "half a save");
    pid_t start = run("start", false);
    ASSERT_GT(start, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(start, &status, 0), start);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(temporaryFilesIn(dir.path()).empty());
    EXPECT_EQ(readSettings().size(), 24u);
}
