// Arbitrary bytes as the player's settings file, read by the store's own load with the store
// device published (which keeps "config.txt" Base64-encoded), in the forms a player leaves it
// in: the first byte picks the form, the rest is the text.
// - typed: the text as it is, or after a byte order mark. Where it is settings text as a
//   player types it (every line that is not blank a key and white space after it, no control
//   byte but white space, no Unicode space, lines ended by LF or CR LF, no byte order mark inside, a key with
//   the empty value a name of letters, digits, "_", "-" and ".") and holds nothing the load
//   may take for Base64 (the whole file; the start of a key, or a line of letters and blanks,
//   decoding into a line break; a key
//   alone whose letters may decode into the start of a key name), it loads to what parse gives
//   it.
// - edited: the rest of the bytes are the choices of the generator of edited files
//   (driver/EditedSettingsForms.h): settings of the game's keys with values of any bytes, saved
//   as the game saves them and put through what a player or a tool may do. It loads to exactly
//   those settings and the typed lines, with no line left out.
// - checked: the same with the generator of this release's saves (driver/CheckedSettingsForms.h):
//   the game's text with its checks, re-wrapped, with typed lines and slips around it and at most
//   one change of its letters; every setting the change does not touch read exactly, nothing
//   made up, every change named.
// Whatever the form: a file of which a line is not read is kept aside whole as
// "config.txt.bad", which a save then leaves as it is; and what was read, with one value more,
// is saved and read back the same.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Config.h"
#include "app/Device.h"
#include "desktop/SteamDevice.h"
#include "driver/CheckedSettingsForms.h"
#include "driver/EditedSettingsForms.h"
#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "utils/Base64.h"

namespace {

using Values = std::map<std::string, std::string>;

const std::string kByteOrderMark = "\xEF\xBB\xBF";

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        Device::setInstance(&device);
    }
    SteamDevice device;
};

bool isWhite(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// No control byte but white space.
bool holdsTextBytesOnly(const std::string& text) {
    for (unsigned char c : text)
        if ((c < 0x20 && !isWhite(c)) || c == 0x7f) return false;
    return true;
}

// The lines of a text, carriage returns dropped.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

// The key of a line and whether white space follows it; false for a blank line.
bool keyOf(const std::string& line, std::string& key, bool& spaceAfter) {
    std::size_t start = 0;
    while (start < line.size() && isWhite(static_cast<unsigned char>(line[start]))) ++start;
    std::size_t end = start;
    while (end < line.size() && !isWhite(static_cast<unsigned char>(line[end]))) ++end;
    key = line.substr(start, end - start);
    spaceAfter = end < line.size();
    return end > start;
}

// What a word alone must be to be read as a key with the empty value.
bool isKeyName(const std::string& word) {
    if (word.empty() || word.size() > 64) return false;
    for (unsigned char c : word)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// Settings text as a player types it, which the load cannot take for Base64 anywhere.
bool isPlainTypedSettings(const std::string& text) {
    if (!holdsTextBytesOnly(text) || isWholeBase64(text)) return false;
    // letters that start or end a text the game wrote with its checks
    std::string letters;
    for (char c : text)
        if (c == '=' || base64Value(c) >= 0) letters.push_back(c);
    if (letters.find("I2VuZAo=") != std::string::npos || letters.find("I2NoZWNrZWQg") != std::string::npos) return false;
    if (text.find(kByteOrderMark) != std::string::npos) return false;
    // (a Unicode space is white space around and between a typed line's words, which parse
    // keeps as bytes of the key or the value)
    for (const std::string& space : editedforms::Generator::unicodeSpaces())
        if (text.find(space) != std::string::npos) return false;
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
        if (at + 1 == text.size() || text[at + 1] != '\n') return false;  // CR alone ends a line
    for (const std::string& line : linesOf(text)) {
        std::string key;
        bool spaceAfter = false;
        if (!keyOf(line, key, spaceAfter)) continue;
        if (!spaceAfter) return false;
        if (!isKeyName(key)) return false;  // a typed key that is no key name is left out
        // a key whose start decodes into a line break may be the end of an encoded text
        if (base64Decode(key).find('\n') != std::string::npos) return false;
        // a line of letters with blanks between them that decode into a line break may be a
        // line of an earlier release's save with a blank put in
        std::string lineLetters;
        bool lettersOnly = true;
        for (char c : line) {
            if (isWhite(static_cast<unsigned char>(c))) continue;
            lettersOnly = lettersOnly && (c == '=' || base64Value(c) >= 0);
            lineLetters.push_back(c);
        }
        if (lettersOnly && base64Decode(lineLetters).find('\n') != std::string::npos) return false;
        // a key alone (the empty value) is read only where it is a name
        const bool alone = line.find_first_not_of(" \t\v\f\r", line.find(key) + key.size()) == std::string::npos;
        if (alone && !isKeyName(key)) return false;
        // a key alone of Base64 letters may start or go on an encoded text
        if (alone && key.find_first_of("_-.") == std::string::npos) return false;
    }
    return true;
}

Values parsed(const std::string& text) {
    Config scratch;
    Config::parse(text, scratch, true);
    return scratch.storedValues();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    static const std::string path = fuzzfiles::folder() + "/config.txt";
    static const std::string bad = path + ".bad";
    if (size == 0) return 0;
    const unsigned form = data[0] % 8;  // 0-1 typed, 2-4 edited, 5-7 checked
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // the file and the settings it must load to (none: not known)
    std::string file;
    bool known = false;
    Values expected;
    editedforms::Case generated;
    checkedforms::Case checked;
    const bool isChecked = form >= 5;
    if (form < 2) {
        file = form == 0 ? text : kByteOrderMark + text;
        // the load skips one mark at the start
        const std::string typed = file.substr(file.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? 3 : 0);
        known = isPlainTypedSettings(typed);
        if (known) expected = parsed(typed);
    } else {
        // the generator's choices, byte by byte (two where more than 256 ways), then 0
        std::size_t at = 1;
        editedforms::Generator generator([&](std::size_t n) {
            std::size_t value = 0;
            for (std::size_t ways = 1; ways < n; ways *= 256) value = value * 256 + (at < size ? data[at++] : 0);
            return value;
        });
        static const std::vector<std::string> keys = editedforms::gameKeys();
        if (isChecked) {
            checked = checkedforms::generate(generator, keys);
            file = checked.file;
        } else {
            const editedforms::Case c = editedforms::generate(generator, keys);
            file = c.file;
            expected = c.expected;
            generated = c;
        }
        known = true;
    }

    std::remove(bad.c_str());
    fuzzfiles::write("config.txt", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    Config config;
    config.setWritablePath(path);
    config.load();
    const Values loaded = config.storedValues();
    std::FILE* aside = std::fopen(bad.c_str(), "rb");
    std::string kept;
    if (aside) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, aside)) > 0;) kept.append(buffer, n);
        std::fclose(aside);
        // a line not read: kept whole
        if (kept != file) std::abort();
    }
    if (known && form < 2 && (aside || loaded != expected)) std::abort();
    // a generated file: its settings kept, slips and changes named (the file kept aside)
    std::string why;
    if (known && form >= 2 && !isChecked &&
        (!editedforms::keepsThePromise(generated, loaded, aside ? generated.mustName : 0, &why) || (aside && generated.clean))) {
        std::fprintf(stderr, "edited settings file not read as the rule says: %s\nsteps: %s\n",
                     why.empty() ? "lines named in a file without a slip" : why.c_str(), generated.steps.c_str());
        std::abort();
    }
    if (isChecked && !checkedforms::keepsThePromise(checked, loaded, aside ? 1 : 0, &why)) {
        std::fprintf(stderr, "checked settings file not read as the rule says: %s\nsteps: %s\n", why.c_str(), checked.steps.c_str());
        std::abort();
    }

    // saved with one value more, read back the same, and a copy kept aside left as it was
    config.setString("fuzz_saved", "1");
    if (!config.save()) std::abort();
    Config again;
    again.setWritablePath(path);
    again.load();
    if (again.storedValues() != config.storedValues()) std::abort();
    if (aside) {
        std::FILE* still = std::fopen(bad.c_str(), "rb");
        std::string after;
        char buffer[4096];
        for (std::size_t n; still && (n = std::fread(buffer, 1, sizeof buffer, still)) > 0;) after.append(buffer, n);
        if (still) std::fclose(still);
        if (after != kept) std::abort();
    }
    return 0;
}
