#pragma once
// UTF-8 helpers for character sets: splitting texts into single characters and joining a set
// back into one text. The character length comes from the lead byte alone; the bytes that
// follow are not checked, so malformed text is cut into pieces without ever reading past
// its end.
#include <set>
#include <string>

namespace utf8 {

// A set of texts, each one UTF-8 character long, in byte order. Owned by whoever builds it
// (the font glyph cache is made from one).
using CharacterSet = std::set<std::string>;

// Length in bytes of the character that starts with this lead byte: 1 for ASCII, 2 to 6 for
// the multi-byte lead patterns, and 1 for a byte that cannot start a character (continuation
// bytes 0x80-0xBF, 0xFD, 0xFE, 0xFF).
int charLength(unsigned char leadByte);

// Adds every character of the text to the set. A character cut short at the end of the
// text is added as the bytes that remain.
void split(CharacterSet& characters, const std::string& text);

// The characters of the set concatenated in set order.
std::string join(const CharacterSet& characters);

// The first character of the text (its length from the lead byte, fewer bytes when the text
// ends sooner); empty for an empty text.
std::string firstChar(const std::string& text);

}  // namespace utf8
