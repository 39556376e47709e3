#pragma once
// The set of characters the fonts rasterise, each with a glyph slot: a two-level table
// indexed by the low 16 bits of a character code (a top table of 256 page numbers, pages of
// 256 slots). Slot 0 means "no glyph"; slots are handed out from 1 in the order characters
// are added. Shared between fonts through a reference count.
//
// The process-wide current map is the one every new font takes; the application builds it
// from the characters of the current language's texts, and a font adds any other character a
// text it draws or measures brings (ofTrueTypeFont).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class GlyphIndexMap {
public:
    // Slots for every UTF-8 character of the text in order, then the space. An empty text
    // stands for the default set: space, digits, the common signs, the letters a-z, A-Z and
    // the no-break space.
    explicit GlyphIndexMap(const std::string& characters = std::string());
    GlyphIndexMap(const GlyphIndexMap&) = delete;
    GlyphIndexMap& operator=(const GlyphIndexMap&) = delete;

    // The 91 characters an empty text stands for.
    static const char* defaultCharacters();

    // The slot of the code (only its low 16 bits count), giving it the next slot when it has
    // none yet.
    int32_t addCharacter(uint32_t code);
    // The slot of the code, 0 when it has no glyph.
    int32_t lookup(uint32_t code) const;
    // One more than the number of characters: the size of a table indexed by slot.
    int32_t slotCount() const { return nextSlot_; }
    int32_t characterCount() const { return nextSlot_ - 1; }

    // Every (code, slot) in ascending code order. The walk holds a reference to the map.
    void forEach(const std::function<void(uint32_t code, int32_t slot)>& visit);
    std::vector<std::pair<uint32_t, int32_t>> entries() const;

    // Reference counting: a new map starts at 1; the release that brings it to 0 deletes it.
    void retain();
    void release();
    int32_t referenceCount() const { return refs_.load(); }

    // The map new fonts take (may be null). Setting it adds a reference to the new map and
    // then releases the old one.
    static GlyphIndexMap* current();
    static void setCurrent(GlyphIndexMap* map);

    // UTF-8 decoding as the fonts read their texts: the code of the character at p and its
    // length in bytes (1 to 6). A stray continuation byte, 0xFE or 0xFF, and a lead byte
    // whose form is cut short (by a byte that is not a continuation byte, by the terminating
    // zero, or by `end` when given) decode as code 0 of length 1, so a form never takes in
    // an ASCII byte and decoding from any character boundary reads the same characters.
    static uint32_t decodeUtf8(const char* p, int& length, const char* end = nullptr);

private:
    ~GlyphIndexMap() = default;

    int32_t top_[256];
    std::vector<std::vector<int32_t>> pages_;
    int32_t nextSlot_ = 1;
    std::atomic<int32_t> refs_{1};
};
