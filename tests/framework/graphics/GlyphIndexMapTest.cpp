#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/GlyphIndexMap.h"

namespace {

TEST(GlyphIndexMap, EmptyTextStandsForTheDefaultSetOfNinetyOneCharacters) {
    // 90 of one byte and the no-break space of two
    EXPECT_EQ(std::strlen(GlyphIndexMap::defaultCharacters()), 92u);
    GlyphIndexMap* map = new GlyphIndexMap("");
    EXPECT_EQ(map->characterCount(), 91);
    EXPECT_EQ(map->slotCount(), 92);
    EXPECT_NE(map->lookup(0xA0), 0);
    // the space comes first in the default set, so it takes slot 1
    EXPECT_EQ(map->lookup(' '), 1);
    EXPECT_EQ(map->lookup('0'), 2);
    EXPECT_NE(map->lookup('Z'), 0);
    EXPECT_EQ(map->lookup(0x0416), 0);
    map->release();
}

TEST(GlyphIndexMap, SlotsFollowTheOrderOfTheTextAndTheSpaceComesLast) {
    GlyphIndexMap* map = new GlyphIndexMap("ba\xD0\x96" "ab");   // b a Zhe a b
    EXPECT_EQ(map->lookup('b'), 1);
    EXPECT_EQ(map->lookup('a'), 2);
    EXPECT_EQ(map->lookup(0x0416), 3);
    EXPECT_EQ(map->lookup(' '), 4);
    EXPECT_EQ(map->slotCount(), 5);
    // a slot already given is kept
    EXPECT_EQ(map->addCharacter('a'), 2);
    EXPECT_EQ(map->addCharacter('c'), 5);
    map->release();
}

TEST(GlyphIndexMap, OnlyTheLowSixteenBitsOfACodeCount) {
    GlyphIndexMap* map = new GlyphIndexMap("A");
    EXPECT_EQ(map->lookup(0x10041), map->lookup('A'));
    int32_t slot = map->addCharacter(0x1F600);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(map->lookup(0xF600), slot);
    map->release();
}

TEST(GlyphIndexMap, WalksCharactersInAscendingCodeOrder) {
    GlyphIndexMap* map = new GlyphIndexMap("\xD0\xAF" "zA");   // Ya z A, then space
    std::string order;
    std::vector<uint32_t> codes;
    map->forEach([&](uint32_t code, int32_t slot) { codes.push_back(code); });
    EXPECT_EQ(codes, (std::vector<uint32_t>{' ', 'A', 'z', 0x042F}));
    EXPECT_EQ(map->entries().size(), 4u);
    EXPECT_EQ(map->entries()[3], std::make_pair(uint32_t(0x042F), int32_t(1)));
    // the walk held a reference and gave it back
    EXPECT_EQ(map->referenceCount(), 1);
    map->release();
}

TEST(GlyphIndexMap, CurrentMapHoldsAReferenceUntilReplaced) {
    GlyphIndexMap* a = new GlyphIndexMap("a");
    GlyphIndexMap::setCurrent(a);
    EXPECT_EQ(GlyphIndexMap::current(), a);
    EXPECT_EQ(a->referenceCount(), 2);
    a->retain();
    GlyphIndexMap::setCurrent(nullptr);
    EXPECT_EQ(a->referenceCount(), 2);
    a->release();
    a->release();   // the last reference deletes it (ASan would see a leak otherwise)
    EXPECT_EQ(GlyphIndexMap::current(), nullptr);
}

TEST(GlyphIndexMap, DecodesUtf8FormsAndStopsABrokenOneAtItsLead) {
    struct Case {
        const char* text;
        uint32_t code;
        int length;
    } cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xD0\x96", 0x0416, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"\xFC\x84\x80\x80\x80\x80", 0x4000000, 6},
        {"\xC3" "A", 0, 1},                  // a lead without its continuation byte
        {"\xE2\x82" "\n", 0, 1},            // the line feed is not taken in
        {"\xF0\x9F" " " "\x80", 0, 1},
        {"\x80", 0, 1},                      // stray continuation byte
        {"\xFE", 0, 1},
        {"\xFF", 0, 1},
        {"\xE2\x82", 0, 1},                  // cut short by the terminating zero
    };
    for (const Case& c : cases) {
        int length = 0;
        EXPECT_EQ(GlyphIndexMap::decodeUtf8(c.text, length), c.code) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    // cut short by the end of a text that has no terminating zero
    const char bytes[] = {'\xE2', '\x82', '\xAC'};
    int length = 0;
    EXPECT_EQ(GlyphIndexMap::decodeUtf8(bytes, length, bytes + 2), 0u);
    EXPECT_EQ(length, 1);
}

}  // namespace
