/*
 * Parses atlas texts and checks the pages, regions and normalised corners that come out, along
 * with the calls made to the page loader. A recording loader stands in for real textures: it notes
 * each load and unload and can replace the page size. Where unloading is checked, the atlas lives
 * in an inner scope, since its destruction triggers the unload calls and the loader has to outlive
 * it.
 */
#include "Spine/Atlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "SpineFixtures.h"

using namespace spine;

namespace {

// Records what the atlas asks of its page loader.
class RecordingLoader : public PageLoader {
public:
    void load(AtlasPage& page, const std::string& path) override {
        loaded.push_back(path);
        // Any non-null pointer serves as the texture here; no picture is read.
        page.texture = &page;
        // The comma joins both assignments into one statement, so both depend on resize.
        if (resize) page.width = 128, page.height = 64;
    }
    void unload(AtlasPage& page) override { unloaded.push_back(page.name); }
    bool resize = false;
    std::vector<std::string> loaded, unloaded;
};

}  // namespace

TEST(Atlas, ReadsPagesRegionsAndNormalisedCorners) {
    RecordingLoader loader;
    {
        Atlas atlas(spinetest::kAtlas, "art/hero", &loader);
        ASSERT_EQ(atlas.pages().size(), 1u);
        // The loader receives the joined path, while unload below records the bare page name.
        EXPECT_EQ(atlas.pages()[0]->path, "art/hero/parts.png");
        EXPECT_EQ(atlas.pages()[0]->width, 64);
        const AtlasRegion* block = atlas.findRegion("block");
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->page, atlas.pages()[0].get());
        EXPECT_FLOAT_EQ(block->u2, 0.5f);
        EXPECT_FLOAT_EQ(block->v2, 0.5f);
        const AtlasRegion* turned = atlas.findRegion("turned");
        ASSERT_NE(turned, nullptr);
        EXPECT_TRUE(turned->rotate);
        // stored turned: 8 wide and 16 high on the page
        EXPECT_FLOAT_EQ(turned->u2 - turned->u, 8.0f / 64);
        EXPECT_FLOAT_EQ(turned->v2 - turned->v, 16.0f / 32);
        EXPECT_EQ(atlas.findRegion("missing"), nullptr);
    }
    EXPECT_EQ(loader.loaded, std::vector<std::string>{"art/hero/parts.png"});
    EXPECT_EQ(loader.unloaded, std::vector<std::string>{"parts.png"});
}

TEST(Atlas, PageSizeFromTheLoaderGivesTheCorners) {
    RecordingLoader loader;
    loader.resize = true;
    Atlas atlas(spinetest::kAtlas, "", &loader);
    // The loader's width of 128 replaces the 64 from the text, giving 0.25 instead of 0.5; corners
    // therefore have to be computed after load has run.
    EXPECT_FLOAT_EQ(atlas.findRegion("block")->u2, 32.0f / 128);
    EXPECT_EQ(atlas.pages()[0]->path, "parts.png");
}

TEST(Atlas, DamagedTextsGiveSafeValues) {
    // The rows cover empty input, non-finite, negative, huge and non-numeric values, a property
    // without its colon, and a page of size zero. In the fourth row the blank line ends the first
    // page, so "q.png" opens a second one and "xy 3 4" does not count as a region.
    const struct {
        const char* text;
        size_t pages, regions;
    } cases[] = {
        {"", 0, 0},
        {"\n\n\n", 0, 0},
        {"p.png\nsize: nan, inf\nr\n  xy: -5, 1e300\n  size: abc\n", 1, 1},
        {"p.png\nr\n  xy 3 4\n\nq.png\ns\n", 2, 2},
        {"p.png\nsize: 0, 0\nr\n  size: 10, 10\n", 1, 1},
    };
    for (const auto& c : cases) {
        Atlas atlas(c.text, "", nullptr);
        EXPECT_EQ(atlas.pages().size(), c.pages) << c.text;
        EXPECT_EQ(atlas.regions().size(), c.regions) << c.text;
        for (const auto& r : atlas.regions()) {
            // Checked for -5 and 1e300 in the third row: coordinates must end up within 0 and
            // kMaxSize.
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.y, Atlas::kMaxSize);
            // A page size of zero must not turn the division into infinity or NaN.
            EXPECT_TRUE(std::isfinite(r.u2) && std::isfinite(r.v2));
        }
    }
}

TEST(Atlas, FromFileFailsForUnreadableOrEmptyFiles) {
    // Stands in for the file system: it fills out and returns true for two known paths, and
    // returns false for others, the empty path included.
    auto reader = [](const std::string& path, std::string& out) {
        if (path == "a/ok.atlas") out = spinetest::kAtlas;
        else if (path == "a/blank.atlas") out = "p.png\nsize: 4, 4\n";
        else return false;
        return true;
    };
    EXPECT_NE(Atlas::fromFile("a/ok.atlas", reader, nullptr), nullptr);
    EXPECT_EQ(Atlas::fromFile("a/missing.atlas", reader, nullptr), nullptr);
    // The file is readable and names a page, but holds no region, which counts as a failure.
    EXPECT_EQ(Atlas::fromFile("a/blank.atlas", reader, nullptr), nullptr);
    EXPECT_EQ(Atlas::fromFile("", reader, nullptr), nullptr);
}

// Page names are resolved inside the atlas's folder; one that climbs out of it keeps its page
// and regions but gets no path, and no picture is loaded for it.
TEST(Atlas, PageNamesStayInsideTheAtlasFolder) {
    const struct {
        const char* name;
        const char* path;  // "" when refused
    } cases[] = {
        {"parts.png", "art/hero/parts.png"},
        {"./pages/../parts.png", "art/hero/parts.png"},
        {"pages/parts.png", "art/hero/pages/parts.png"},
        {"../../x.png", ""},
        {"../parts.png", ""},
        {"pages/../../parts.png", ""},
        {"..\\..\\x.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLoader loader;
        {
            Atlas atlas(std::string(c.name) + "\nsize: 8, 8\nblock\n  xy: 0, 0\n  size: 4, 4\n", "art/hero", &loader);
            ASSERT_EQ(atlas.pages().size(), 1u);
            // The name stays as written in the text, even when the path is refused.
            EXPECT_EQ(atlas.pages()[0]->name, c.name);
            EXPECT_EQ(atlas.pages()[0]->path, c.path);
            ASSERT_NE(atlas.findRegion("block"), nullptr);
            // 4/8 = 0.5 comes from the size in the text, so the corners hold without a loaded
            // picture.
            EXPECT_FLOAT_EQ(atlas.findRegion("block")->u2, 0.5f);
        }
        EXPECT_EQ(loader.loaded, *c.path ? std::vector<std::string>{c.path} : std::vector<std::string>{});
    }
}
