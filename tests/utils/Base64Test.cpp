#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utils/Base64.h"

TEST(Base64, Rfc4648Vectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(std::string(c.plain)), c.encoded);
        std::string decoded = base64Decode(c.encoded);
        EXPECT_EQ(decoded, c.plain);
        EXPECT_EQ(decoded.size(), std::string(c.plain).size()) << "no trailing zero bytes";
    }
}

TEST(Base64, RoundTripsEveryByteAndTrailingNuls) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (size_t tail = 0; tail < 4; ++tail) {
        std::string data = bytes + std::string(tail, '\0');
        std::string back = base64Decode(base64Encode(data));
        EXPECT_EQ(back.size(), data.size());
        EXPECT_EQ(back, data);
    }
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"Zm9v\nYmFy", "foo"},      // a line break ends the data
        {"Zm9v YmFy", "foo"},       // so does a blank
        {"Zm9vYg==Zm9v", "foob"},   // and the padding
        {"=Zm9v", ""},
        {"Zm9vY", "foo"},           // a lone final character gives nothing
        {"Zm9vYm", "foob"},
        {"-_", ""},                 // the URL-safe alphabet is not this one
    };
    for (const auto& c : cases) EXPECT_EQ(base64Decode(c.text), c.decoded) << c.text;
}

TEST(Base64, BufferDecodingWritesOnlyTheDecodedBytes) {
    unsigned char buffer[16];
    std::memset(buffer, 0x5A, sizeof buffer);
    std::string text = "Zm9vYmE=";
    size_t n = base64DecodeBuffer(text, buffer);
    ASSERT_EQ(n, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), n), "fooba");
    for (size_t i = n; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0x5A) << i;
}

// What base64Encode writes is whole Base64, also with white space anywhere in it (the line
// break a text editor adds, lines wrapped with CR LF, blanks and tabs); text that decodes only
// in part (plain XML, a "!", a broken group or padding) is not. A whole text decodes to every
// byte that was encoded.
TEST(Base64, WholeBase64IsWhatTheEncoderWritesWhiteSpaceAside) {
    const struct {
        std::string text;
        const char* decoded;  // null: not whole Base64
    } cases[] = {
        {"", ""},                {"Zm9v", "foo"},           {"Zm9vYg==", "foob"},      {"Zm9vYmE=", "fooba"},
        {"Zm9v\n", "foo"},       {"Zm9vYg==\r\n", "foob"},  {"\nZm9v", "foo"},         {"Zm9v\r\nYmFy\r\n", "foobar"},
        {"Zm9v YmFy", "foobar"}, {" \tZm\n9v\t ", "foo"},    {"Zm9vYg=\n=", "foob"},     {" \r\n\t", ""},
        {"<Queue/>", nullptr},   {"!Zm9v", nullptr},        {"Zm9v!", nullptr},        {"Zm9", nullptr},
        {"Zm9vY", nullptr},      {"Z===", nullptr},         {"Zm=v", nullptr},         {std::string("Zm9v\0", 5), nullptr},
        {"Zm9vYg==Zm9v", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isWholeBase64(c.text), c.decoded != nullptr) << c.text;
        std::string out = "stale";
        EXPECT_EQ(decodeWholeBase64(c.text, out), c.decoded != nullptr) << c.text;
        EXPECT_EQ(out, c.decoded ? c.decoded : "") << c.text;
    }
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (std::size_t n = 0; n < 5; ++n) {
        const std::string data = bytes.substr(0, n) + bytes;
        std::string encoded = base64Encode(data), wrapped;
        // wrapped at 76 characters with CR LF, as mail and some editors write it
        for (std::size_t at = 0; at < encoded.size(); at += 76) wrapped += encoded.substr(at, 76) + "\r\n";
        for (const std::string& text : {encoded, wrapped}) {
            EXPECT_TRUE(isWholeBase64(text));
            std::string out;
            EXPECT_TRUE(decodeWholeBase64(text, out));
            EXPECT_EQ(out, data);
        }
    }
}
