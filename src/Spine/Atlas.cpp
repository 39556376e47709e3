/*
 * Parses atlas text into pages and regions, has the loader fill in the page pictures, then works
 * out texture corners. The constructor walks the text line by line, with the open page and open
 * region deciding what each line means. Loading waits until parsing is done, and the corners wait
 * for loading, because the loader may change a page's size. fromFile() adds reading and error
 * reporting around this.
 */
#include "Spine/Atlas.h"

#include <cmath>
#include <cstdlib>

#include "ofLog.h"
#include "utils/ResourcePath.h"

namespace spine {
namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Text that is no number gives 0 and fractions are cut, so "12.7" reads as 12. The range is
// checked before the cast because converting an out-of-range double to int is undefined.
int readInt(const std::string& s) {
    const double d = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(d)) return 0;
    if (d < 0) return 0;
    if (d > Atlas::kMaxSize) return Atlas::kMaxSize;
    return static_cast<int>(d);
}

// "a, b" -> two numbers (missing ones 0).
void readPair(const std::string& value, int& a, int& b) {
    const size_t comma = value.find(',');
    a = readInt(trim(value.substr(0, comma)));
    b = comma == std::string::npos ? 0 : readInt(trim(value.substr(comma + 1)));
}

bool splitKey(const std::string& line, std::string& key, std::string& value) {
    // Only the first colon splits, so a value may contain further ones.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    key = trim(line.substr(0, colon));
    value = trim(line.substr(colon + 1));
    return true;
}

// A rotated region covers its height across and its width down. At 0, 0 on a 256 by 128 page, a
// rotated 64 by 96 region takes 96 by 64 pixels, giving u2 = 0.375 and v2 = 0.5. A page size of 0
// is replaced by 1 to avoid dividing by zero.
void computeUVs(AtlasRegion& r) {
    const float w = r.page && r.page->width > 0 ? static_cast<float>(r.page->width) : 1.0f;
    const float h = r.page && r.page->height > 0 ? static_cast<float>(r.page->height) : 1.0f;
    const int sw = r.rotate ? r.height : r.width;
    const int sh = r.rotate ? r.width : r.height;
    r.u = r.x / w;
    r.v = r.y / h;
    r.u2 = (r.x + sw) / w;
    r.v2 = (r.y + sh) / h;
}

}  // namespace

Atlas::Atlas(const std::string& text, const std::string& folder, PageLoader* loader) : loader_(loader) {
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string line = trim(raw);
        if (line.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }
        // Taken from the raw line, since trimming has removed the indent that tells a region's
        // keys from a new region name.
        const bool indented = raw[0] == ' ' || raw[0] == '\t';
        std::string key, value;
        if (!page) {
            if (pages_.size() >= kMaxPages) {
                ofLogString(OF_WARNING, "Atlas: more than " + std::to_string(kMaxPages) + " pages; the rest is skipped");
                break;
            }
            pages_.emplace_back(new AtlasPage());
            page = pages_.back().get();
            page->name = line;
            // the picture lies in the atlas's folder or below it; a name that climbs out of
            // it leaves the page without a picture
            std::string relative;
            if (resolveResourcePath(std::string(), line, relative))
                page->path = folder.empty() ? relative : folder + "/" + relative;
            region = nullptr;
            continue;
        }
        // Before the first region, an unindented line with a colon is a page key. Once a region is
        // open, an unindented line is the next region's name, even with a colon in it.
        if (indented || (!region && splitKey(line, key, value))) {
            if (!splitKey(line, key, value)) continue;
            int a = 0, b = 0;
            if (region) {
                if (key == "xy") readPair(value, region->x, region->y);
                else if (key == "size") readPair(value, region->width, region->height);
                else if (key == "rotate") region->rotate = value == "true";
            } else if (key == "size") {
                readPair(value, a, b);
                page->width = a;
                page->height = b;
            }
            continue;
        }
        if (regions_.size() >= kMaxRegions) {
            ofLogString(OF_WARNING, "Atlas: more than " + std::to_string(kMaxRegions) + " regions; the rest is skipped");
            break;
        }
        AtlasRegion r;
        r.name = line;
        regions_.push_back(r);
        // Taken afresh after each push_back, which may have moved the regions and left the earlier
        // pointer dangling.
        region = &regions_.back();
        // pages live in their own allocations; the index is enough to find this one again
        region->page = page;
    }
    for (auto& p : pages_)
        if (loader_ && !p->path.empty()) loader_->load(*p, p->path);
    for (auto& r : regions_) computeUVs(r);
}

// The atlas calls the loader here but does not own it, so the loader must outlive the atlas.
Atlas::~Atlas() {
    if (loader_)
        for (auto& p : pages_) loader_->unload(*p);
}

std::unique_ptr<Atlas> Atlas::fromFile(const std::string& path, const FileReader& reader, PageLoader* loader) {
    std::string text;
    if (path.empty() || !reader || !reader(path, text) || text.empty()) {
        ofLogString(OF_ERROR, "Atlas: cannot read \"" + path + "\"");
        return nullptr;
    }
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::unique_ptr<Atlas> atlas(new Atlas(text, folder, loader));
    if (atlas->regions().empty()) {
        ofLogString(OF_ERROR, "Atlas: \"" + path + "\" holds no region");
        // Returning destroys the atlas, and its destructor hands the pages back to the loader.
        return nullptr;
    }
    return atlas;
}

// The first region in file order wins when names repeat. The pointer refers into the atlas and is
// valid as long as it lives.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const auto& r : regions_)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace spine
