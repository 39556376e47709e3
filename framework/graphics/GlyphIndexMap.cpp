#include "graphics/GlyphIndexMap.h"

#include <cstring>

namespace {

const char kDefaultCharacters[] =
    " 0123456789"
    "~!@#$%^&*()_+|\\/?><'-=.,:;`"
    "abcdefghijklmnopqrstuvwxyz"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "\xC2\xA0";  // the no-break space that keeps a value and its unit together

std::atomic<GlyphIndexMap*> gCurrent{nullptr};

}  // namespace

GlyphIndexMap::GlyphIndexMap(const std::string& characters) {
    std::memset(top_, 0, sizeof top_);
    // page 0 stays all zero and stands for every absent page
    pages_.emplace_back(256, 0);

    const std::string& text = characters.empty() ? std::string(kDefaultCharacters) : characters;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        int length = 1;
        uint32_t code = decodeUtf8(p, length, end);
        addCharacter(code);
        p += length;
    }
    addCharacter(' ');
}

const char* GlyphIndexMap::defaultCharacters() { return kDefaultCharacters; }

int32_t GlyphIndexMap::addCharacter(uint32_t code) {
    unsigned hi = (code >> 8) & 0xFF, lo = code & 0xFF;
    if (top_[hi] == 0) {
        top_[hi] = static_cast<int32_t>(pages_.size());
        pages_.emplace_back(256, 0);
    }
    int32_t& slot = pages_[top_[hi]][lo];
    if (slot == 0) slot = nextSlot_++;
    return slot;
}

int32_t GlyphIndexMap::lookup(uint32_t code) const {
    return pages_[top_[(code >> 8) & 0xFF]][code & 0xFF];
}

void GlyphIndexMap::forEach(const std::function<void(uint32_t, int32_t)>& visit) {
    retain();
    for (unsigned hi = 0; hi < 256; ++hi) {
        if (top_[hi] == 0) continue;
        const std::vector<int32_t>& page = pages_[top_[hi]];
        for (unsigned lo = 0; lo < 256; ++lo)
            if (page[lo] != 0) visit((hi << 8) | lo, page[lo]);
    }
    release();
}

std::vector<std::pair<uint32_t, int32_t>> GlyphIndexMap::entries() const {
    std::vector<std::pair<uint32_t, int32_t>> out;
    out.reserve(static_cast<std::size_t>(characterCount()));
    for (unsigned hi = 0; hi < 256; ++hi) {
        if (top_[hi] == 0) continue;
        const std::vector<int32_t>& page = pages_[top_[hi]];
        for (unsigned lo = 0; lo < 256; ++lo)
            if (page[lo] != 0) out.emplace_back((hi << 8) | lo, page[lo]);
    }
    return out;
}

void GlyphIndexMap::retain() { refs_.fetch_add(1); }

void GlyphIndexMap::release() {
    if (refs_.fetch_sub(1) == 1) delete this;
}

GlyphIndexMap* GlyphIndexMap::current() { return gCurrent.load(); }

void GlyphIndexMap::setCurrent(GlyphIndexMap* map) {
    if (map) map->retain();
    GlyphIndexMap* old = gCurrent.exchange(map);
    if (old) old->release();
}

uint32_t GlyphIndexMap::decodeUtf8(const char* p, int& length, const char* end) {
    unsigned char lead = static_cast<unsigned char>(*p);
    int n;
    uint32_t code;
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        n = 2; code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3; code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4; code = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        n = 5; code = lead & 0x03;
    } else if (lead == 0xFC) {
        n = 6; code = 0;
    } else {
        length = 1;
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        // A form cut short by the end of the text (or its terminating zero), or by any byte
        // that is not a continuation byte, is not read on past it: the byte after a broken
        // lead (a line feed, a space) stays a character of its own.
        if ((end && p + i >= end) || (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) {
            length = 1;
            return 0;
        }
        code = (code << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    }
    length = n;
    return code;
}
