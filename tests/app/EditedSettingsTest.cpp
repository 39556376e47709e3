// The settings file as players and tools leave it, generated: random settings of the game's keys
// with values of any bytes, saved as the game saves them, then put through random mixes of what
// docs/settings.md allows (the text re-wrapped at any width from 4 to 200 or on one line; LF, CR
// LF or CR; blank lines, blanks and tabs around lines; byte order marks; several saved texts one
// after the other, also run together; lines typed above, below and between them, on lines of
// their own or appended right after a text's last letter) and read back: every stored setting
// and every typed line, exactly, and no line left out. Each case has a seed of its own, printed
// when it fails (QZ_EDITED_SETTINGS_SEED=N runs from seed N).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "desktop/SteamDevice.h"
#include "utils/Base64.h"

namespace {

using Settings = std::map<std::string, std::string>;

const std::string kMark = "\xEF\xBB\xBF";

// The game's own keys, and keys the docs name as typed by players.
std::vector<std::string> gameKeys() {
    std::vector<std::string> keys = {"Kill", "file", "city", "name", "mana", "tutorial_complete", "options_language"};
    for (std::size_t i = 0; i < configDefaultRowCount(); ++i) {
        const ConfigDefaultRow& row = configDefaultRows()[i];
        keys.push_back(row.kind == ConfigDefaultKind::CloudKey ? std::string(kCloudSasKeyPrefix) + "qz" + row.key
                                                                : std::string(row.key));
    }
    return keys;
}

class Generator {
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

    // A value the game stores: any bytes but a line break, no white space at its ends.
    std::string storedValue() {
        if (chance(15)) return std::string();
        const std::size_t length = 1 + below(chance(10) ? 300 : 24);
        std::string value;
        while (value.size() < length) {
            const auto byte = static_cast<char>(below(256));
            if (byte == '\n' || byte == '\r') continue;
            value.push_back(byte);
        }
        while (!value.empty() && isWhite(value.front())) value.erase(0, 1);
        while (!value.empty() && isWhite(value.back())) value.pop_back();
        return value;
    }

    // A value a player types: text (no control byte but a tab inside), no white space at its ends.
    std::string typedValue() {
        static const char* const pieces[] = {"a", "Z", "7", " ", "\t", "-", "=", "/", "+", "{\"b\": \"c d\"}",
                                             "\xD0\x9C\xD0\xB0", "\xE9", "http://127.0.0.1:8000/x", "0"};
        std::string value;
        const std::size_t count = 1 + below(8);
        for (std::size_t i = 0; i < count; ++i) value += pieces[below(sizeof pieces / sizeof pieces[0])];
        while (!value.empty() && isWhite(value.front())) value.erase(0, 1);
        while (!value.empty() && isWhite(value.back())) value.pop_back();
        return value.empty() ? "1" : value;
    }

    const std::string& key(const std::vector<std::string>& keys) { return keys[below(keys.size())]; }

    std::string lineEnd() {
        static const char* const ends[] = {"\n", "\r\n", "\r"};
        return ends[below(3)];
    }

    std::string blanks() {
        static const char* const around[] = {"", "", "", " ", "\t", "  \t"};
        return around[below(6)];
    }

    static bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

private:
    std::mt19937 random_;
};

struct Case {
    std::string file;
    Settings expected;
    std::string steps;  // what was done, for the failure's message
};

// What the game saves for these settings (a key set to the empty value it has no default for
// is not stored: settings becomes what is).
std::string savedText(Settings& settings) {
    Config config;
    for (const auto& entry : settings) config.setString(entry.first, entry.second);
    settings = config.storedValues();
    return base64Encode(config.text());
}

Case generate(std::uint32_t seed, const std::vector<std::string>& keys) {
    Generator g(seed);
    Case c;
    const std::string lineEnd = g.lineEnd();
    bool glued = false;  // the file ends right after a text's last letter
    if (g.chance(20)) c.file += kMark;
    const std::size_t pieces = 1 + g.below(6);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (g.chance(45)) {
            // a text the game saved, perhaps put after the file by cat (with its own mark)
            Settings settings;
            const std::size_t count = 1 + g.below(g.chance(20) ? 40 : 8);
            for (std::size_t i = 0; i < count; ++i) settings[g.key(keys)] = g.storedValue();
            const std::string encoded = savedText(settings);
            if (encoded.empty()) continue;
            for (const auto& entry : settings) c.expected[entry.first] = entry.second;
            if (!glued && !c.file.empty() && g.chance(30)) c.file += g.lineEnd();  // a blank line
            if (g.chance(10)) c.file += kMark;
            const std::size_t width = g.chance(25) ? encoded.size() : 4 + g.below(197);
            c.steps += "text of " + std::to_string(settings.size()) + " wrapped at " + std::to_string(width) +
                       (glued ? " run on;" : ";");
            for (std::size_t at = 0; at < encoded.size(); at += width) {
                const bool last = at + width >= encoded.size();
                if (at > 0 && g.chance(5)) c.file += g.blanks() + g.lineEnd();  // a blank line inside
                c.file += (at > 0 || !glued ? g.blanks() : std::string()) + encoded.substr(at, width);
                // the saved file ends without a line break; a tool's wrapping ends with one
                if (!last || width < encoded.size() || g.chance(50)) c.file += g.blanks() + lineEnd;
            }
            glued = !c.file.empty() && c.file.back() != '\n' && c.file.back() != '\r';
        } else {
            // a line typed by a player, on its own line or appended with echo or cat >>
            const std::string& key = g.key(keys);
            const bool alone = g.chance(40);
            const std::string value = alone ? std::string() : g.typedValue();
            c.expected[key] = value;
            if (glued && g.chance(30)) c.file += lineEnd;  // the player's editor put one in
            const bool runsOn = glued && c.file.back() != '\n' && c.file.back() != '\r';
            c.steps += std::string(alone ? "key alone " : "typed line ") + key + (runsOn ? " run on;" : ";");
            if (!runsOn) c.file += g.blanks();
            c.file += key;
            if (!alone) c.file += (g.chance(70) ? " " : "\t") + value;
            c.file += g.blanks();
            if (piece + 1 < pieces || g.chance(80)) c.file += lineEnd;
            glued = false;
        }
    }
    return c;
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
    for (const std::string& key : gameKeys()) {
        if (key.size() < 4 || !isWholeBase64(key.substr(0, 4))) continue;
        const std::string start = base64Decode(key.substr(0, 4));
        bool keyName = true;
        for (char c : start) keyName = keyName && isSettingsKeyName(std::string(1, c));
        EXPECT_FALSE(keyName) << key << " decodes into " << start;
    }
}

TEST(EditedSettings, EveryStoredSettingAndTypedLineIsReadWhateverToolsAndPlayersDid) {
    const std::vector<std::string> keys = gameKeys();
    const std::uint32_t first = firstSeed();
    int failures = 0;
    for (std::uint32_t seed = first; seed < first + 4000 && failures < 5; ++seed) {
        const Case c = generate(seed, keys);
        EditedSettings read;
        const Settings values = readBack(c.file, read);
        if (values == c.expected && read.unreadCount == 0) continue;
        ++failures;
        ADD_FAILURE() << "seed " << seed << " (QZ_EDITED_SETTINGS_SEED=" << seed << "): " << c.steps << "\n"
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
    Device* before = Device::instance();
    Device::setInstance(&device);
    const std::vector<std::string> keys = gameKeys();
    const std::uint32_t first = firstSeed();
    for (std::uint32_t seed = first; seed < first + 4000; seed += 40) {
        const Case c = generate(seed, keys);
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        dir.write("config.txt", c.file);
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        EXPECT_EQ(config.storedValues(), c.expected);
        EXPECT_FALSE(std::filesystem::exists(dir.file("config.txt.bad")));
        config.setString("fish_caught", "2");
        ASSERT_TRUE(config.save());
        EXPECT_EQ(dir.read("config.txt"), base64Encode(config.text()));
    }
    Device::setInstance(before);
}
