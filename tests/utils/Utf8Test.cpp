#include "utils/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, CharLengthFromTheLeadByte) {
    struct Case {
        unsigned char lead;
        int length;
    };
    const Case cases[] = {
        {0x00, 1}, {0x41, 1}, {0x7F, 1},                        // ASCII
        {0x80, 1}, {0xA9, 1}, {0xBF, 1},                        // continuation bytes
        {0xC0, 2}, {0xC3, 2}, {0xDF, 2},                        // two-byte leads
        {0xE0, 3}, {0xE2, 3}, {0xEF, 3},                        // three-byte leads
        {0xF0, 4}, {0xF7, 4},                                   // four-byte leads
        {0xF8, 5}, {0xFB, 5},                                   // five-byte leads
        {0xFC, 6},                                              // the one six-byte lead
        {0xFD, 1}, {0xFE, 1}, {0xFF, 1},                        // never a lead
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::charLength(c.lead), c.length) << std::hex << int(c.lead);
}

TEST(Utf8, SplitAddsEachDistinctCharacterAndJoinKeepsByteOrder) {
    utf8::CharacterSet characters;
    utf8::split(characters, "");
    EXPECT_TRUE(characters.empty());
    EXPECT_EQ(utf8::join(characters), "");

    // "б" (D0 B1), "a", "€" (E2 82 AC), "a" again, "б" again.
    utf8::split(characters, "\xD0\xB1" "a\xE2\x82\xAC" "a\xD0\xB1");
    EXPECT_EQ(characters.size(), 3u);
    EXPECT_EQ(utf8::join(characters), "a\xD0\xB1\xE2\x82\xAC");

    // A second text only adds what is new.
    utf8::split(characters, "ba");
    EXPECT_EQ(utf8::join(characters), "ab\xD0\xB1\xE2\x82\xAC");
}

TEST(Utf8, SplitKeepsMalformedPiecesWithoutReadingPastTheEnd) {
    utf8::CharacterSet characters;
    // A three-byte lead with one byte after it at the end: both bytes are one piece.
    utf8::split(characters, "x\xE2\x82");
    EXPECT_EQ(characters, (utf8::CharacterSet{"x", "\xE2\x82"}));

    // Stray continuation bytes and 0xFF count as one byte each.
    characters.clear();
    utf8::split(characters, "\x80\xFF\x80");
    EXPECT_EQ(characters, (utf8::CharacterSet{"\x80", "\xFF"}));
}

TEST(Utf8, FirstChar) {
    EXPECT_EQ(utf8::firstChar(""), "");
    EXPECT_EQ(utf8::firstChar("abc"), "a");
    EXPECT_EQ(utf8::firstChar("\xD0\x91\xD0\xB1"), "\xD0\x91");
    EXPECT_EQ(utf8::firstChar("\xF0\x9F"), "\xF0\x9F");
}
