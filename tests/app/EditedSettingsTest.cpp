// The settings file as players and tools leave it, generated: random settings of the game's keys
// with values of any bytes, saved as the game saves them, then put through random mixes of what
// docs/settings.md allows (the text re-wrapped at any width from 4 to 200 or on one line; LF, CR
// LF or CR; blank lines, blanks and tabs around lines; byte order marks; several saved texts one
// after the other, also run together; lines typed above, below and between them, on lines of
// their own or appended right after a text's last letter), with slips (key=value, notes, other
// scripts, made-up keys whose letters read as Base64) and values with byte order marks in
// decoded texts, and read back: every stored setting and
// every typed line exactly, no key made of encoded text, and every slip or change named. Each case has a seed of its own, printed
// when it fails (QZ_EDITED_SETTINGS_SEED=N runs from seed N).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../fuzz/driver/EditedSettingsForms.h"
#include "PublishedDevice.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/EditedSettings.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "desktop/SteamDevice.h"
#include "utils/Base64.h"

namespace {

using editedforms::Case;
using editedforms::Settings;

Case generate(std::uint32_t seed, const std::vector<std::string>& keys) {
    std::mt19937 random(seed);
    editedforms::Generator g([&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); });
    return editedforms::generate(g, keys);
}

Settings readBack(const std::string& file, EditedSettings& read) {
    read = readEditedSettings(file);
    Config scratch;
    Config::parse(read.text, scratch, true);
    return scratch.storedValues();
}

std::uint32_t firstSeed() {
    const char* given = std::getenv("QZ_EDITED_SETTINGS_SEED");
    return given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : 20261217u;
}

std::string shown(const std::string& file) {
    std::string out;
    for (unsigned char c : file.substr(0, 2000)) {
        if (c == '\n')
            out += "\\n\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7f)
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

// No key of the game is read two ways: as a key alone its letters never decode into the start
// of a key name, so a text never goes on into it.
TEST(EditedSettings, NoKeyOfTheGameReadsAsTheStartOfAText) {
    for (const std::string& key : editedforms::gameKeys()) {
        if (key.size() < 4 || !isWholeBase64(key.substr(0, 4))) continue;
        const std::string start = base64Decode(key.substr(0, 4));
        bool keyName = true;
        for (char c : start) keyName = keyName && isSettingsKeyName(std::string(1, c));
        EXPECT_FALSE(keyName) << key << " decodes into " << start;
    }
}

TEST(EditedSettings, EveryStoredSettingAndTypedLineIsReadWhateverToolsAndPlayersDid) {
    const std::vector<std::string> keys = editedforms::gameKeys();
    const std::uint32_t first = firstSeed();
    int failures = 0;
    for (std::uint32_t seed = first; seed < first + 4000 && failures < 5; ++seed) {
        const Case c = generate(seed, keys);
        EditedSettings read;
        const Settings values = readBack(c.file, read);
        std::string why;
        if (editedforms::keepsThePromise(c, values, read.unreadCount, &why)) continue;
        ++failures;
        ADD_FAILURE() << "seed " << seed << " (QZ_EDITED_SETTINGS_SEED=" << seed << "): " << why << "\n" << c.steps << "\n"
                      << read.unreadCount << " lines not read" << (read.unread.empty() ? "" : ", first ")
                      << (read.unread.empty() ? 0 : read.unread[0].line) << "; " << values.size() << " settings read, "
                      << c.expected.size() << " expected\nfile:\n"
                      << shown(c.file);
    }
}

// The same through the store's own load with the store device published, every 40th case: the
// settings read, nothing kept aside, and the next save writes them encoded again.
TEST(EditedSettings, TheStoreLoadsTheGeneratedFilesAndSavesThemEncoded) {
    SteamDevice device;
    PublishedDevice published(&device);
    const std::vector<std::string> keys = editedforms::gameKeys();
    const std::uint32_t first = firstSeed();
    for (std::uint32_t seed = first; seed < first + 4000; seed += 40) {
        const Case c = generate(seed, keys);
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        dir.write("config.txt", c.file);
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        std::string why;
        EXPECT_TRUE(editedforms::keepsThePromise(c, config.storedValues(), c.clean ? 0 : c.mustName, &why)) << why;
        // a file with lines left out is kept aside whole
        if (c.clean)
            EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
        else if (c.mustName > 0)
            EXPECT_EQ(dir.read("config.txt.bad"), c.file);
        config.setString("fish_caught", "2");
        ASSERT_TRUE(config.save());
        EXPECT_EQ(dir.read("config.txt"), base64Encode(config.text()) + "\n");
    }
}

// What players did with the file, by name: re-wrapped by tools at 64 (the last, padded line
// decodes into whole settings lines on its own) and 65; wrapped at 8 with CR LF, a blank line
// and a typed line between two texts; a key alone appended with echo to the saved file.
TEST(EditedSettings, TheFormsPlayersMetAreReadWhole) {
    Settings first = {{"hint_count", "3"},          {"increment_mana_for_new_element", "7"},
                      {"options_language", "RU"}, {"player_name", "Ann Lee"},
                      {"session_num", "12"},      {"social_net_config_hidden", "{\"b\": \"c d\"}"}};
    Settings second = {{"mana", "2650"}, {"tutorial_complete", "1"}};
    const std::string one = editedforms::savedText(first), two = editedforms::savedText(second);
    auto wrapped = [](const std::string& text, std::size_t width, const std::string& end) {
        std::string out;
        for (std::size_t at = 0; at < text.size(); at += width) out += text.substr(at, width) + end;
        return out;
    };
    Settings both = first;
    both.insert(second.begin(), second.end());
    Settings withKill = first, withTyped = both, withComplete = first;
    withKill["Kill"] = "";
    withTyped["name"] = "Ann";
    withComplete["tutorial_complete"] = "";
    const struct {
        const char* what;
        std::string file;
        const Settings& expected;
    } cases[] = {
        {"re-wrapped at 64", wrapped(one, 64, "\n"), first},
        {"re-wrapped at 65", wrapped(one, 65, "\n"), first},
        {"wrapped at 8 with CR LF, a blank line and a typed line between two texts",
         wrapped(one, 8, "\r\n") + "\r\nname Ann\r\n" + wrapped(two, 8, "\r\n"), withTyped},
        {"echo Kill >> the saved file", one + "Kill\n", withKill},
        {"echo tutorial_complete >> the saved file", one + "tutorial_complete\n", withComplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditedSettings read;
        EXPECT_EQ(readBack(c.file, read), c.expected);
        EXPECT_EQ(read.unreadCount, 0u);
    }
}
