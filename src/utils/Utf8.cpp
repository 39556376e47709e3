/*
 * Cuts UTF-8 text into characters for a sorted set and glues such a set back together, with
 * charLength deciding every cut.
 */
#include "utils/Utf8.h"

namespace utf8 {

int charLength(unsigned char leadByte) {
    if (leadByte < 0x80) return 1;
    if ((leadByte & 0xE0) == 0xC0) return 2;
    if ((leadByte & 0xF0) == 0xE0) return 3;
    if ((leadByte & 0xF8) == 0xF0) return 4;
    if ((leadByte & 0xFC) == 0xF8) return 5;
    if (leadByte == 0xFC) return 6;
    return 1;
}

void split(CharacterSet& characters, const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = static_cast<std::size_t>(charLength(static_cast<unsigned char>(text[pos])));
        // substr stops at the end of the text by itself, and charLength gives at least 1, so pos
        // moves on each turn and the loop ends.
        characters.insert(text.substr(pos, length));
        pos += length;
    }
}

std::string join(const CharacterSet& characters) {
    std::string text;
    for (const std::string& character : characters) text += character;
    return text;
}

std::string firstChar(const std::string& text) {
    if (text.empty()) return std::string();
    return text.substr(0, static_cast<std::size_t>(charLength(static_cast<unsigned char>(text[0]))));
}

}  // namespace utf8
