#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648).
#include <cstddef>
#include <string>

// The value (0 to 63) of a character of the alphabet; -1 for any other, "=" included.
int base64Value(char c);

// Every 3 bytes give 4 characters; a final 1 or 2 bytes give 2 or 3 characters followed by
// "==" or "=". An empty input gives an empty text.
std::string base64Encode(const void* bytes, std::size_t length);
inline std::string base64Encode(const std::string& bytes) {
    return base64Encode(bytes.data(), bytes.size());
}

// The letters of a line of base64EncodeLines: 57 bytes each.
const std::size_t kBase64LineLetters = 76;

// base64Encode in lines of kBase64LineLetters letters, each line (the last too) ended by a line
// feed. An empty input gives an empty text.
std::string base64EncodeLines(const std::string& bytes);

// The bytes of a text base64EncodeLines wrote (white space skipped; decoding stops as
// base64Decode's does).
std::string base64DecodeLines(const std::string& text);

// Decodes text into output, which must hold at least text.size() * 3 / 4 bytes. Decoding
// stops at the first "=" or at the first character outside the alphabet (so a line break
// or a blank ends it). Writes only decoded bytes and returns how many.
std::size_t base64DecodeBuffer(const std::string& text, unsigned char* output);

// The decoded bytes, exactly as many as were decoded (they may contain NUL bytes).
std::string base64Decode(const std::string& text);

// Whether the text, white space aside, is whole Base64 as base64Encode writes it: characters
// of the alphabet only, their count a multiple of 4 with up to two "=" in place of the last
// ones. White space (blanks, tabs, line breaks, anywhere: what a text editor adds or a reader
// that wraps lines writes) is skipped. An empty or blank text is. Text that decodes only in
// part (plain XML, a "!", a broken group or padding) is not.
bool isWholeBase64(const std::string& text);

// The bytes of a text that is whole Base64 (isWholeBase64), white space skipped, in out;
// false, out empty, when it is not.
bool decodeWholeBase64(const std::string& text, std::string& out);
