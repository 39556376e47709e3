#pragma once
// A texture atlas: pages (one picture each) and named regions cut out of them, read from the
// atlas text. The text is a list of pages; each page starts with its picture's file name on a
// line of its own, followed by "key: value" lines of the page, then its regions: a region is a
// name line followed by indented "key: value" lines. Blank lines end a page.
//
//   hero.png
//   size: 256, 128
//   body
//     xy: 0, 0
//     size: 64, 96
//
// Page keys: "size" (w, h, the layout size the region coordinates refer to). Region keys:
// "xy" (x, y), "size" (w, h), "rotate" (true: stored turned a quarter clockwise). Unknown keys
// are skipped; numbers that do not read, or are not finite, read as 0; sizes are clamped to
// 0..kMaxSize. A page file name is resolved against the folder of the atlas file through the
// shared resource resolver; a name that would leave that folder gives the page no path, and the
// loader is not asked for its picture (its regions are drawn without one).
//
// Page pictures come from a PageLoader, which gives each page its texture (and may correct
// the page's size); the atlas calls unload for every page it loaded when it is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spine {

struct AtlasPage {
    std::string name;  // file name as written
    std::string path;  // resolved against the atlas folder; empty when refused
    int width = 0, height = 0;
    void* texture = nullptr;  // whatever the page loader gave, owned by it
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    bool rotate = false;
    // normalised texture corners (0..1 of the page); u2/v2 may be smaller when the page size is 0
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

class PageLoader {
public:
    virtual ~PageLoader() = default;
    virtual void load(AtlasPage& page, const std::string& path) = 0;
    virtual void unload(AtlasPage& page) = 0;
};

// Reads a whole file into `out`; false when it cannot.
using FileReader = std::function<bool(const std::string& path, std::string& out)>;

class Atlas {
public:
    static constexpr int kMaxSize = 1 << 15;
    static constexpr size_t kMaxPages = 64;
    static constexpr size_t kMaxRegions = 16384;

    // Parses the text; the loader (may be null) gives the pages their textures.
    Atlas(const std::string& text, const std::string& folder, PageLoader* loader);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Reads the file through the reader; null when it cannot be read or holds no region.
    static std::unique_ptr<Atlas> fromFile(const std::string& path, const FileReader& reader,
                                           PageLoader* loader);

    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }

private:
    std::vector<std::unique_ptr<AtlasPage>> pages_;
    std::vector<AtlasRegion> regions_;
    PageLoader* loader_;
};

}  // namespace spine
