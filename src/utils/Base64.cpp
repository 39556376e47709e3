/*
 * Encoding packs three bytes into a 24-bit number and cuts it into four 6-bit indexes into the
 * alphabet; decoding shifts the indexes back together and cuts the bytes out again. Both string
 * decoders end in base64DecodeBuffer, which stops without an error at the first character it does
 * not know. decodeWholeBase64 therefore strips white space and checks the whole text before it
 * decodes, so that a partial result is never reported as success. No state is kept between calls.
 */
#include "utils/Base64.h"

#include <vector>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string base64Encode(const void* bytes, std::size_t length) {
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    if (!in || length == 0) return out;
    // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = length - i;
    // One byte fills 8 of the 12 bits of two characters, and the other 4 stay zero: "M" (77) gives
    // the indexes 19 and 16, so "TQ==".
    if (rest == 1) {
        unsigned v = in[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64EncodeLines(const std::string& bytes) {
    const std::string letters = base64Encode(bytes);
    std::string out;
    out.reserve(letters.size() + letters.size() / kBase64LineLetters + 1);
    // The append stops at the end of the letters, so the last line may be shorter: 58 bytes give
    // 80 letters, a line of 76 and one of 4.
    for (std::size_t at = 0; at < letters.size(); at += kBase64LineLetters)
        out.append(letters, at, kBase64LineLetters).push_back('\n');
    return out;
}

std::string base64DecodeLines(const std::string& text) {
    std::string letters;
    letters.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') letters.push_back(c);
    return base64Decode(letters);
}

std::size_t base64DecodeBuffer(const std::string& text, unsigned char* output) {
    std::size_t written = 0;
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        int v = base64Value(c);
        if (v < 0) break;  // "=", a line break or anything else ends the data
        group = (group << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            output[written++] = static_cast<unsigned char>(group >> 16);
            output[written++] = static_cast<unsigned char>(group >> 8);
            output[written++] = static_cast<unsigned char>(group);
            group = 0;
            count = 0;
        }
    }
    // Two left-over characters hold 12 bits, one byte and 4 spare bits; three hold 18, two bytes
    // and 2 spare bits. A single one has only 6 bits, less than a byte, and is dropped.
    if (count == 2) {
        output[written++] = static_cast<unsigned char>(group >> 4);
    } else if (count == 3) {
        output[written++] = static_cast<unsigned char>(group >> 10);
        output[written++] = static_cast<unsigned char>(group >> 2);
    }
    return written;
}

std::string base64Decode(const std::string& text) {
    // Seven characters give at most 7 * 3 / 4 = 5 bytes; the extra one keeps the buffer from being
    // empty when the text is.
    std::vector<unsigned char> buffer(text.size() * 3 / 4 + 1, 0);
    std::size_t n = base64DecodeBuffer(text, buffer.data());
    return std::string(reinterpret_cast<const char*>(buffer.data()), n);
}

namespace {

bool isBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The text without its white space.
std::string withoutBase64Space(const std::string& text) {
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (!isBase64Space(c)) packed.push_back(c);
    return packed;
}

bool isPackedWholeBase64(const std::string& text) {
    if (text.size() % 4 != 0) return false;
    std::size_t data = text.size();
    // up to two "=" close the last group of four
    for (int i = 0; i < 2 && data > 0 && text[data - 1] == '='; ++i) --data;
    // A third "=" is still inside the checked range and fails here, as does one in the middle of
    // the text.
    for (std::size_t i = 0; i < data; ++i)
        if (base64Value(text[i]) < 0) return false;
    return true;
}

}  // namespace

bool isWholeBase64(const std::string& text) { return isPackedWholeBase64(withoutBase64Space(text)); }

bool decodeWholeBase64(const std::string& text, std::string& out) {
    out.clear();
    const std::string packed = withoutBase64Space(text);
    if (!isPackedWholeBase64(packed)) return false;
    out = base64Decode(packed);
    return true;
}
