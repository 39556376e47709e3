// The settings file of this release carries a check of each setting: an edited file is read by
// what the checks prove, never by a guess. Generated files (tests/fuzz/driver/CheckedSettingsForms.h)
// and the forms players met, by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../fuzz/driver/CheckedSettingsForms.h"
#include "PublishedDevice.h"
#include "TempDir.h"
#include "app/CheckedSettings.h"
#include "app/Config.h"
#include "app/EditedSettings.h"
#include "desktop/SteamDevice.h"
#include "ofLogFile.h"
#include "utils/Base64.h"

namespace {

using Settings = std::map<std::string, std::string>;

Settings readBack(const std::string& file, EditedSettings* out = nullptr) {
    const EditedSettings read = readEditedSettings(file);
    if (out) *out = read;
    Config scratch;
    Config::parse(read.text, scratch, true);
    return scratch.storedValues();
}

// A save of this release with the settings players have, as the store device writes it.
struct Save {
    Settings settings;
    std::string file;  // Base64 on one line and a line feed
};

Save demoSave() {
    Save save;
    Config config;
    const Settings values = {{"chest_bonuses", "{\"hint1\":2,\"hint2\":1,\"hint3\":1,\"mana\":30}"},
                             {"commodity_hint1_amount", "3"},
                             {"fortune_spin_price", "25"},
                             {"initgame_params_mana", "4321"},
                             {"options_language", "RU"},
                             {"player_name", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 Lee"},
                             {"price_shop_discounts", "{\"hint2\":-10}"},
                             {"session_num", "12"},
                             {"sound_enabled", "1"},
                             {"tutorial_complete", "1"}};
    for (const auto& entry : values) config.setString(entry.first, entry.second);
    save.settings = config.storedValues();
    save.file = base64Encode(checkedSettingsText(config.text())) + "\n";
    return save;
}

std::string wrapped(const std::string& letters, std::size_t width) {
    std::string out;
    for (std::size_t at = 0; at < letters.size(); at += width) out += letters.substr(at, width) + "\n";
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Every value read is one the save holds (or the typed ones given), every other setting exact.
::testing::AssertionResult readsNothingMadeUp(const Settings& read, const Settings& saved, const Settings& typed = {}) {
    for (const auto& entry : read) {
        auto t = typed.find(entry.first);
        if (t != typed.end() && t->second == entry.second) continue;
        auto s = saved.find(entry.first);
        if (s == saved.end() || s->second != entry.second)
            return ::testing::AssertionFailure() << "made up: " << entry.first.substr(0, 60) << " = " << entry.second.substr(0, 60);
    }
    return ::testing::AssertionSuccess();
}

std::uint32_t firstSeed() {
    const char* given = std::getenv("QZ_CHECKED_SETTINGS_SEED");
    return given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : 20261218u;
}

}  // namespace

TEST(CheckedSettings, TheGamesOwnTextReadsAsSaved) {
    const Save save = demoSave();
    EditedSettings read;
    EXPECT_EQ(readBack(save.file, &read), save.settings);
    EXPECT_TRUE(read.asSaved);
    EXPECT_EQ(read.unreadCount, 0u);
    // its letters always start and end the same, whatever the settings
    for (const std::string& lines : {std::string("a 1\n"), std::string("ab 1\n"), std::string("abc 1\n")}) {
        const std::string letters = base64Encode(checkedSettingsText(lines));
        EXPECT_EQ(letters.substr(0, 12), "I2NoZWNrZWQg");
        EXPECT_EQ(letters.substr(letters.size() - 8), "I2VuZAo=");
    }
}

TEST(CheckedSettings, EverySettingAChangeDoesNotTouchIsReadAndNothingIsMadeUp) {
    const std::vector<std::string> keys = editedforms::gameKeys();
    const std::uint32_t first = firstSeed();
    int failures = 0;
    for (std::uint32_t seed = first; seed < first + 4000 && failures < 5; ++seed) {
        std::mt19937 random(seed);
        editedforms::Generator g([&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); });
        const checkedforms::Case c = checkedforms::generate(g, keys);
        EditedSettings read;
        const Settings values = readBack(c.file, &read);
        std::string why;
        if (checkedforms::keepsThePromise(c, values, read.unreadCount, &why)) continue;
        ++failures;
        ADD_FAILURE() << "seed " << seed << " (QZ_CHECKED_SETTINGS_SEED=" << seed << "): " << why << "\n"
                      << c.steps << "\n" << read.unreadCount << " named"
                      << (read.unread.empty() ? std::string() : std::string(", first: ") + read.unread[0].why)
                      << (std::getenv("QZ_CHECKED_SETTINGS_SEED") ? "\n" + c.file : std::string());
        if (std::getenv("QZ_CHECKED_SETTINGS_SEED")) break;
    }
}

// The slips players made, each on the game's save at once on one line and wrapped at 64.
TEST(CheckedSettings, ASlipCostsOnlyItselfAndIsNamed) {
    const Save save = demoSave();
    const std::string oneLine = save.file, wrapped64 = wrapped(save.file.substr(0, save.file.size() - 1), 64);
    Settings withMana = save.settings;
    withMana["initgame_params_mana"] = "7777";
    Settings withTokens = save.settings;
    withTokens["missionRewardTokens"] = "5";
    Settings withAmount = save.settings;
    withAmount["amount"] = "42";
    Settings withEmpty = save.settings;
    withEmpty["hint_count_shown"] = "";
    Settings withName = save.settings;
    withName["player_name"] = "Ann\xC2\xA0Lee";
    const struct {
        const char* what;
        std::string before, after;
        const Settings& expected;
        bool named;
    } rows[] = {
        {"a typed line before the text wins over the saved value", "initgame_params_mana 7777\n", "", withMana, false},
        {"a typed line before the text", "amount 42\n", "", withAmount, false},
        {"a key alone with \"_\" is the empty value", "", "hint_count_shown\n", withEmpty, false},
        {"a word of Base64 letters alone is no key", "a2V5\n", "canFeedback\n", save.settings, true},
        {"key=value, then a typed line", "", "soundEnabled=0\nmissionRewardTokens 5\n", withTokens, true},
        {"an arrow key's bytes in a typed key", "", "sound_enabled\x1b[D 0\n", save.settings, true},
        {"a note after the text", "", "#note\n", save.settings, true},
        // Unicode spaces are white space around and between a typed line's words, kept inside a value
        {"a no-break space between a key and its value", "initgame_params_mana\xC2\xA0" "7777\n", "", withMana, false},
        {"an em space and an ideographic space around a line", "\xE2\x80\x83" "amount 42\xE3\x80\x80\n", "", withAmount, false},
        {"a no-break space inside a value", "", "player_name\xE2\x80\xAF" "Ann\xC2\xA0Lee\xC2\xA0\n", withName, false},
        {"a line of Unicode spaces", "\xC2\xA0\xE2\x80\x8A\n", "", save.settings, false},
        {"a space's bytes cut short", "", "amount\xE2\x80" "42\n", save.settings, true},
    };
    for (const auto& row : rows) {
        for (const std::string& text : {oneLine, wrapped64}) {
            SCOPED_TRACE(std::string(row.what) + (text == oneLine ? ", one line" : ", wrapped at 64"));
            EditedSettings read;
            EXPECT_EQ(readBack(row.before + text + row.after, &read), row.expected);
            EXPECT_EQ(read.unreadCount > 0, row.named);
        }
    }
    // between the wrapped lines of the text: a note and a typed line with "_" cost nothing; a key
    // alone (or a key of letters and digits) counts as letters of the text: it costs the
    // settings beside it, named, and is never read as a key
    std::vector<std::string> lines = linesOf(wrapped64);
    Settings withMission = save.settings;
    withMission["initgame_params_luck"] = "5";
    for (std::size_t at = 1; at < lines.size(); ++at) {
        for (const std::string& slip : {std::string("#note"), std::string("initgame_params_luck 5"), std::string("canFeedback"),
                                        std::string("tutorial_complete"), std::string("mana 5")}) {
            std::vector<std::string> edited = lines;
            edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), slip);
            EditedSettings read;
            SCOPED_TRACE(slip + " before line " + std::to_string(at + 1));
            const Settings values = readBack(joined(edited), &read);
            if (slip[0] == '#' || (slip.find(' ') != std::string::npos && slip.find('_') != std::string::npos)) {
                EXPECT_EQ(values, slip[0] == '#' ? save.settings : withMission);
                EXPECT_EQ(read.unreadCount > 0, slip[0] == '#');
            } else {
                EXPECT_TRUE(readsNothingMadeUp(values, save.settings));
                EXPECT_GE(values.size() + 2, save.settings.size());
                EXPECT_GT(read.unreadCount, 0u);
            }
        }
    }
}

// A blank or a stray byte anywhere in the game's letters costs nothing (a stray byte is named); a line put
// twice, a letter replaced by any other byte costs at most the settings beside it, named, and
// makes up nothing.
TEST(CheckedSettings, AChangedLetterOrLineIsNamedAndCostsOnlyWhatItTouches) {
    const Save save = demoSave();
    const std::string letters = save.file.substr(0, save.file.size() - 1);
    for (std::size_t at = 1; at < letters.size(); ++at) {
        for (char stray : {' ', '\t', '!', '_'}) {
            std::string file = save.file;
            file.insert(at, 1, stray);
            EditedSettings read;
            ASSERT_EQ(readBack(file, &read), save.settings) << "'" << stray << "' put at " << at;
            // (white space re-wraps the text; another byte is named)
            EXPECT_EQ(read.unreadCount > 0, stray != ' ' && stray != '\t') << "'" << stray << "' put at " << at;
        }
    }
    for (std::size_t width : {64u, 65u, 76u}) {
        const std::vector<std::string> lines = linesOf(wrapped(letters, width));
        for (std::size_t k = 0; k < lines.size(); ++k) {
            std::vector<std::string> twice = lines;
            twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(k), lines[k]);
            EditedSettings read;
            const Settings values = readBack(joined(twice), &read);
            EXPECT_TRUE(readsNothingMadeUp(values, save.settings)) << "line " << k + 1 << " of " << width << " put twice";
            EXPECT_GE(values.size() + 2, save.settings.size()) << "line " << k + 1 << " of " << width << " put twice";
            EXPECT_GT(read.unreadCount, 0u);
        }
        for (std::size_t k = 0; k < lines.size(); ++k) {
            for (std::size_t at = 0; at < lines[k].size(); at += 3) {
                for (char byte : {'A', 'z', '_', '-', '.', ' '}) {
                    if (lines[k][at] == byte) continue;
                    std::vector<std::string> changed = lines;
                    changed[k][at] = byte;
                    EditedSettings read;
                    const Settings values = readBack(joined(changed), &read);
                    EXPECT_TRUE(readsNothingMadeUp(values, save.settings)) << width << ": line " << k + 1 << " letter " << at << "\n" << joined(changed);
                    EXPECT_GE(values.size() + 2, save.settings.size()) << width << ": line " << k + 1 << " letter " << at;
                    // (the end's "=" taken out or changed into white space costs nothing)
                    if (lines[k][at] != '=' || !editedforms::Generator::isWhite(byte))
                        EXPECT_GT(read.unreadCount, 0u) << width << ": line " << k + 1 << " letter " << at << " " << byte;
                }
            }
        }
    }
}

// The decoded text edited as the docs say: lines added after its end line and encoded again are
// read with it; a value changed in place is read once the game's two lines are taken off, and
// otherwise named, not read, never read as a guess.
TEST(CheckedSettings, ADecodedTextEditedAndEncodedAgainIsReadAsTheDocsSay) {
    const Save save = demoSave();
    const std::string decoded = base64Decode(save.file.substr(0, save.file.size() - 1));
    const std::string added = decoded + "\ntime_level_change_delay 0\nmana 12\n";
    Settings withAdded = save.settings;
    withAdded["time_level_change_delay"] = "0";
    withAdded["mana"] = "12";
    std::string changed = decoded;
    changed.replace(changed.find("4321"), 4, "5000");
    std::string bare = changed.substr(changed.find('\n') + 1);
    bare = bare.substr(0, bare.size() - std::string("#end\n").size());
    Settings withChanged = save.settings;
    withChanged["initgame_params_mana"] = "5000";
    Settings withoutChanged = save.settings;
    withoutChanged.erase("initgame_params_mana");
    const struct {
        const char* what;
        std::string file;
        const Settings& expected;
        bool named;
    } rows[] = {
        {"lines added after the end, one line", base64Encode(added), withAdded, false},
        {"lines added after the end, wrapped at 76", wrapped(base64Encode(added), 76), withAdded, false},
        {"a value changed, the game's two lines taken off", base64Encode(bare), withChanged, false},
        {"a value changed, the game's two lines kept", base64Encode(changed), withoutChanged, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EditedSettings read;
        EXPECT_EQ(readBack(row.file, &read), row.expected);
        EXPECT_EQ(read.unreadCount > 0, row.named);
    }
}

// The game never writes a file it refuses to read: a value that would take the save past its
// limit is refused when set and left out when read, named, and the file kept aside.
TEST(CheckedSettings, NoSaveIsLargerThanTheReaderTakes) {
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
    // typed by hand: read at the start, the value left out, the rest kept and saved readable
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
}

// A save of an earlier release (no checks, no final line feed) with slips appended by cat >> or
// echo: each costs only itself, a typed line after it is read. (A key=value whose key is Base64
// letters alone reads there as letters of the text: the earlier rule, docs/settings.md.)
TEST(CheckedSettings, SlipsAppendedToAnEarlierReleasesSaveCostOnlyThemselves) {
    const Settings saved = {{"hint_count", "3"}, {"mana", "240"}, {"options_language", "RU"}, {"player_name", "Ann Lee"}};
    const std::string save = base64Encode(std::string("hint_count 3\nmana 240\noptions_language RU\nplayer_name Ann Lee\n"));
    Settings withTokens = saved;
    withTokens["missionRewardTokens"] = "5";
    Settings withCloud = saved;
    withCloud["cloud"] = "";
    const struct {
        const char* what;
        std::string tail;
        const Settings& expected;
    } rows[] = {
        {"an arrow key's bytes in a typed key", "sound_enabled\x1b[D 0\n", saved},
        {"an arrow key's bytes, then a typed line", "sound_enabled\x1b[D 0\nmissionRewardTokens 5\n", withTokens},
        {"key=value, then a typed line", "sound_enabled=0\nmissionRewardTokens 5\n", withTokens},
        {"a note, then a typed line", "#note\nmissionRewardTokens 5\n", withTokens},
        // (the word on the next line breaks the decoding the run-on key began: the key is parted
        // from the letters all the same, never read with them as one word)
        {"a key alone run on with a blank after it, a word of letters below", "cloud \ncloud\n", withCloud},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EditedSettings read;
        EXPECT_EQ(readBack(save + row.tail, &read), row.expected);
        EXPECT_GT(read.unreadCount, 0u);
    }
    // the same with a save whose last group of letters is whole
    const std::string whole = base64Encode(std::string("inapp_mulx2_bonuses_enabled \x93\x93\x93\x93\n"));
    ASSERT_EQ(whole.size() % 4, 0u);
    ASSERT_EQ(whole.find('='), std::string::npos);
    EditedSettings read;
    EXPECT_EQ(readBack(whole + "cloud \r\ncloud\r\n", &read),
              (Settings{{"cloud", ""}, {"inapp_mulx2_bonuses_enabled", "\x93\x93\x93\x93"}}));
    EXPECT_GT(read.unreadCount, 0u);
}

// A typed file of many small settings that the saved form (their checks and Base64) cannot hold:
// the largest are left out in one pass, and what is saved is read back whole.
TEST(CheckedSettings, ManySmallTypedSettingsPastTheLimitAreCutOnceAndSavedReadable) {
    SteamDevice device;
    PublishedDevice published(&device);
    TempDir dir;
    std::string file;
    for (int i = 0; i < 300000; ++i) file += "k" + std::to_string(1000000 + i) + " v" + std::to_string(i % 10) + "\n";
    ASSERT_LT(file.size(), 4u << 20);
    dir.write("config.txt", file);
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    const std::size_t kept = config.storedValues().size();
    EXPECT_GT(kept, 100000u);
    EXPECT_LT(kept, 300000u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("config.txt.bad")));
    ASSERT_TRUE(config.save());
    EXPECT_LE(dir.read("config.txt").size(), 4u << 20);
    Config next;
    next.setWritablePath(dir.file("config.txt"));
    next.load();
    EXPECT_EQ(next.storedValues().size(), kept);
}


// The forms a player met: the game's end line taken off or cut, its last lines swapped or moved,
// a line of its checks deleted; each read through its checks, nothing of its letters a key,
// and the next start reads what the game saved then.
TEST(CheckedSettings, AChangedEndOrLinesOfTheTextMakeUpNoKeyAndAreGoneAfterTheNextSave) {
    SteamDevice device;
    PublishedDevice published(&device);
    const Save save = demoSave();
    const std::string letters = save.file.substr(0, save.file.size() - 1);
    const std::string decoded = base64Decode(letters);
    std::vector<std::string> lines64 = linesOf(wrapped(letters, 64));
    std::vector<std::string> swapped = lines64;
    std::swap(swapped[swapped.size() - 1], swapped[swapped.size() - 2]);
    std::vector<std::string> movedUp = lines64;
    const std::string last = movedUp.back();
    movedUp.pop_back();
    movedUp.insert(movedUp.end() - 3, last);
    std::vector<std::string> checksCut = lines64;
    checksCut.erase(checksCut.begin() + 1);
    std::string letterChanged = letters;
    letterChanged[letters.size() - 9] = letterChanged[letters.size() - 9] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        std::string file;
    } rows[] = {
        {"the end line taken off, encoded again", base64Encode(decoded.substr(0, decoded.size() - 5)) + "\n"},
        {"its last 8 letters deleted", letters.substr(0, letters.size() - 8) + "\n"},
        {"a letter changed right before its last 8", letterChanged + "\n"},
        {"its last two lines swapped (64 a line)", joined(swapped)},
        {"its last line moved up three", joined(movedUp)},
        {"a line of its checks deleted", joined(checksCut)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        dir.write("config.txt", row.file + "my_marker 471100\n");
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        const Settings read = config.storedValues();
        Settings typed = save.settings;
        typed["my_marker"] = "471100";
        EXPECT_TRUE(readsNothingMadeUp(read, save.settings, {{"my_marker", "471100"}}));
        EXPECT_EQ(read.at("my_marker"), "471100");
        for (const auto& entry : read) EXPECT_NE(entry.first[0], '#') << entry.first;
        ASSERT_TRUE(config.save());
        // the next start reads the save as written, nothing named
        EditedSettings again;
        EXPECT_EQ(readBack(dir.read("config.txt"), &again), read);
        EXPECT_TRUE(again.asSaved);
    }
}

// The log names the key of a setting whose check no longer matches, and says why nothing of a
// file too large was read.
TEST(CheckedSettings, TheLogNamesTheKeyAndTheReason) {
    SteamDevice device;
    PublishedDevice published(&device);
    const Save save = demoSave();
    std::string decoded = base64Decode(save.file.substr(0, save.file.size() - 1));
    decoded.replace(decoded.find("4321"), 4, "5555");
    TempDir dir;
    dir.write("config.txt", base64Encode(decoded) + "\n");
    const std::string log = dir.file("reagent.log");
    ofSetLogFile(log);
    {
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        EXPECT_EQ(config.storedValues().count("initgame_params_mana"), 0u);
    }
    dir.write("big/config.txt", std::string((4u << 20) + 10, 'a'));
    {
        Config config;
        config.setWritablePath(dir.file("big/config.txt"));
        config.load();
    }
    ofSetLogFile("");
    const std::string logged = dir.read("reagent.log");
    EXPECT_NE(logged.find("the setting \"initgame_params_mana\""), std::string::npos) << logged;
    EXPECT_NE(logged.find("larger than the 4 MiB the game reads"), std::string::npos) << logged;
}

// Every way in to the stored values keeps the saved file within what the reader takes: a set,
// a merged text (the game server's answer goes through parse), and a load.
TEST(CheckedSettings, EveryWayInKeepsTheSaveWithinTheBound) {
    SteamDevice device;
    PublishedDevice published(&device);
    TempDir dir;
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.setString("player_name", "Ann");
    std::string answer;
    for (int i = 0; i < 6; ++i) answer += "cloud_data_" + std::to_string(i) + " " + std::string(800u << 10, 'c') + "\n";
    Config::parse(answer, config, true);
    EXPECT_EQ(config.getString("player_name"), "Ann");
    ASSERT_TRUE(config.save());
    EXPECT_LE(dir.read("config.txt").size(), 4u << 20);
    Config next;
    next.setWritablePath(dir.file("config.txt"));
    next.load();
    EXPECT_EQ(next.storedValues(), config.storedValues());
    EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
}
