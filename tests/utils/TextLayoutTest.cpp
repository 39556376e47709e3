#include "utils/TextLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "MonospaceFont.h"
#include "graphics/ScalingImage.h"
#include "utils/TextImageSource.h"

namespace {

// A picture with a fixed logical size that records where it was drawn.
class FakePicture : public ScalingImage {
public:
    FakePicture(float w, float h) : w_(w), h_(h) {}
    float getWidth() override { return w_; }
    float getHeight() override { return h_; }
    void draw(float x, float y) override { drawnAt.push_back(ofPoint(x, y)); }
    std::vector<ofPoint> drawnAt;

private:
    float w_, h_;
};

// Pictures by name, with use counts that must come back to zero.
class FakePictures : public TextImageSource {
public:
    FakePictures() { TextImageSource::setCurrent(this); }
    ~FakePictures() override { TextImageSource::setCurrent(nullptr); }
    void add(const std::string& name, float w, float h) {
        pictures[name] = std::make_unique<FakePicture>(w, h);
    }
    ScalingImage* acquire(const std::string& name) override {
        auto it = pictures.find(name);
        if (it == pictures.end()) return nullptr;
        ++uses[name];
        return it->second.get();
    }
    void release(const std::string& name) override { --uses[name]; }
    FakePicture& operator[](const std::string& name) { return *pictures.at(name); }

    std::map<std::string, std::unique_ptr<FakePicture>> pictures;
    std::map<std::string, int> uses;
};

struct WrapCase {
    const char* text;
    int32_t width;
    const char* wrapped;
    int32_t widest;
    int32_t height;
};

}  // namespace

// Monospace: every character 10 units wide, lines 20 units high.
TEST(TextLayout, WrapsAtSpacesAndHyphenationMarks) {
    const std::vector<WrapCase> cases = {
        {"aaa bbb", 50, "aaa\nbbb", 30, 40},
        {"aaa_bbb", 50, "aaa\nbbb", 30, 40},
        {"aaa bbb", 70, "aaa bbb", 70, 20},
        {"a b c d e f", 30, "a b\nc d\ne f", 30, 60},
        {"ab\ncd", 100, "ab\ncd", 20, 40},
        {"", 50, "", 0, 0},
        // the hyphen fits: the mark breaks the line
        {"hyphen|ation", 70, "hyphen-\nation", 70, 40},
        // the hyphen does not fit: no break point, the line is cut
        {"hyphen|ation", 60, "hyphen\nation", 60, 40},
        // a mark that is not taken disappears with its space
        {"ab|cd", 100, "abcd", 40, 20},
        {"a|b c|d", 30, "ab\ncd", 20, 40},
        // no break point at all
        {"aaaaaaa", 30, "aaa\naaa\na", 30, 60},
        // a break space is preferred over a mark further left
        {"ab|cd ef", 50, "abcd\nef", 40, 40},
    };
    MonospaceFont font;
    for (const WrapCase& c : cases) {
        int32_t widest = -1, height = -1;
        EXPECT_EQ(wrapText(c.text, font, c.width, 0, &widest, &height), c.wrapped) << c.text;
        EXPECT_EQ(widest, c.widest) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

TEST(TextLayout, WrapWritesColourTagsBackAroundTheirText) {
    const std::vector<WrapCase> cases = {
        {"{{color=ffff0000}}A{{/color}}b", 100, "{{color=ffff0000}}A{{/color}}b", 0, 0},
        // a tag at the very end is not written back
        {"{{color=ffff0000}}Ab{{/color}}", 100, "{{color=ffff0000}}Ab", 0, 0},
        // tags alternate opening and closing whatever they were
        {"{{/color}}ab", 100, "{{color=ffffffff}}ab", 0, 0},
        // picture tags are dropped
        {"a{{img=coin}}b", 100, "ab", 0, 0},
        // a tag follows its word to the next line
        {"aaa {{color=ff00ff00}}bbb{{/color}} c", 50,
         "aaa\n{{color=ff00ff00}}bbb{{/color}} c", 0, 0},
        // a mark that disappears takes its space along; the tag stays before "c"
        {"ab|{{color=ff00ff00}}cd", 100, "ab{{color=ff00ff00}}cd", 0, 0},
        // a taken mark: the tag stays before "a"
        {"hyphen|{{color=ff00ff00}}ation", 70, "hyphen-\n{{color=ff00ff00}}ation", 0, 0},
        // a forced break inserts a line feed; the tag stays before the second "b"
        {"aaaaaab{{color=ff00ff00}}b", 50, "aaaaa\nab{{color=ff00ff00}}b", 0, 0},
        // several marks, forced breaks and tags in one text: each tag keeps its character
        {"a|{{color=ff00ff00}}b|c{{/color}}|d aaaaaaa{{color=ff0000ff}}x|y{{/color}}", 50,
         "a{{color=ff00ff00}}bc{{/color}}d\naaaaa\naa{{color=ff0000ff}}xy", 0, 0},
        {"{{color=ff00ff00}}a|b|c|d|e|f|g{{/color}}h", 30,
         "{{color=ff00ff00}}a-\nb-\nc-\nd-\ne-\nfg{{/color}}h", 0, 0},
    };
    MonospaceFont font;
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrapText(c.text, font, c.width, 0, nullptr, nullptr), c.wrapped) << c.text;
}

TEST(TextLayout, WrapWithoutRoomChangesNothing) {
    MonospaceFont font;
    int32_t widest = -7, height = -7;
    EXPECT_EQ(wrapText("a{{color=ff}}b c", font, 0, 0, &widest, &height), "a{{color=ff}}b c");
    EXPECT_EQ(wrapText("a b", font, -5, 0, &widest, &height), "a b");
    EXPECT_EQ(widest, -7);
    EXPECT_EQ(height, -7);
}

// A character wider than the wrap width stands alone on its line and wrapping goes on after
// it; the height counts real lines, not the text's byte length.
TEST(TextLayout, WrapsAroundACharacterWiderThanTheWidth) {
    MonospaceFont font;
    font.setWidth("W", 80);
    font.setWidth("\xD0\x96", 80);   // Ж
    const std::vector<WrapCase> cases = {
        {"Wab", 50, "W\nab", 80, 40},
        {"a\xD0\x96" "b", 50, "a\n\xD0\x96\nb", 80, 60},
        {"ab W cd", 50, "ab\nW\ncd", 80, 60},
        {"W", 50, "W", 80, 20},
        {"aaaa W aaaa W aaaa", 50, "aaaa\nW\naaaa\nW\naaaa", 80, 100},
    };
    for (const WrapCase& c : cases) {
        int32_t widest = -1, height = -1;
        EXPECT_EQ(wrapText(c.text, font, c.width, 0, &widest, &height), c.wrapped) << c.text;
        EXPECT_EQ(widest, c.widest) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

TEST(TextLayout, WrapHeightUsesTheGivenOrTheFontsLineHeight) {
    MonospaceFont font(10, 20.7f, 2);   // line height 41.4 drawing units: 20 whole units
    int32_t height = 0;
    wrapText("aaa bbb", font, 50, 0, nullptr, &height);
    EXPECT_EQ(height, 40);
    wrapText("aaa bbb", font, 50, 33, nullptr, &height);
    EXPECT_EQ(height, 66);
}

TEST(TextLayout, AlignmentFlagsPlaceTheText) {
    struct AlignCase {
        uint32_t flags;
        ofRectangle rect;
        float x, y;
    };
    // "abcd" is 40 x 20 in a 200 x 100 rectangle
    const ofRectangle r(100, 200, 200, 100);
    const ofRectangle f(100.5f, 200.25f, 200, 100);
    const std::vector<AlignCase> cases = {
        {0x211, r, 100, 200},
        {0x222, r, 180, 240},
        {0x233, r, 260, 280},
        {0x200, r, 260, 280},   // no anchor: right and bottom
        {0x203, r, 260, 280},
        {0x212, r, 180, 200},
        {0x221, r, 100, 240},
        {0x122, f, 180.5f, 240.25f},   // fractions kept
        {0x222, f, 180, 240},          // rounded down
        {0x000, f, 260.5f, 280.25f},
    };
    for (const AlignCase& c : cases) {
        MonospaceFont font;
        const TextRunList runs = layoutText(c.flags, font, c.rect, "abcd", false, 0xFFFFFFFFu, 0);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_FLOAT_EQ(runs[0].x, c.x) << std::hex << c.flags;
        EXPECT_FLOAT_EQ(runs[0].y, c.y) << std::hex << c.flags;
        ASSERT_EQ(font.drawn.size(), 1u);
        EXPECT_FLOAT_EQ(font.drawn[0].x, c.x);
        EXPECT_FLOAT_EQ(font.drawn[0].y, c.y);
    }
}

TEST(TextLayout, LayoutWrapsToTheRectangleWidthWhenThereIsRoom) {
    MonospaceFont font;
    TextRunList runs =
        layoutText(0x211, font, ofRectangle(0, 0, 50, 100), "aaa bbb", true, 0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "bbb");
    // a rectangle without width wraps nothing
    runs = layoutText(0x211, font, ofRectangle(0, 0, 0.5f, 100), "aaa bbb", true, 0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "aaa bbb");
}

TEST(TextLayout, EachLineIsAlignedByItsOwnWidth) {
    MonospaceFont font;
    const TextRunList runs =
        layoutText(0x212, font, ofRectangle(0, 0, 100, 100), "aaaa\nbb", false, 0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0].x, 30);
    EXPECT_FLOAT_EQ(runs[1].x, 40);
    EXPECT_FLOAT_EQ(runs[1].y, 20);
}

TEST(TextLayout, ColourSpansMakeRunsThatKeepTheirColour) {
    MonospaceFont font;
    const uint32_t green = 0xFF00FF00u;
    const TextRunList runs = layoutText(0x211, font, ofRectangle(0, 0, 300, 100),
                                        "{{color=ffff0000}}red{{/color}}\nplain {{color=800000ff}}blue",
                                        false, green, 0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "red");
    EXPECT_EQ(runs[0].color, 0xFFFF0000u);
    EXPECT_TRUE(runs[0].hasColor);
    EXPECT_EQ(runs[1].text, "plain ");
    EXPECT_EQ(runs[1].color, green);
    EXPECT_FALSE(runs[1].hasColor);
    EXPECT_FLOAT_EQ(runs[1].y, 20);
    EXPECT_EQ(runs[2].text, "blue");
    EXPECT_FLOAT_EQ(runs[2].x, 60);
    EXPECT_TRUE(runs[2].hasColor);

    ASSERT_EQ(font.drawn.size(), 3u);
    EXPECT_EQ(font.drawn[0].color, ofColor(1, 0, 0, 1));
    EXPECT_EQ(font.drawn[1].color, ofColor(0, 1, 0, 1));
    EXPECT_NEAR(font.drawn[2].color.a, 128 / 255.0f, 1e-5);

    // kept runs: those without a colour of their own take the colour of the drawing pass
    font.drawn.clear();
    drawTextRuns(0, font, 0xFF0000FFu, runs);
    ASSERT_EQ(font.drawn.size(), 3u);
    EXPECT_EQ(font.drawn[0].color, ofColor(1, 0, 0, 1));
    EXPECT_EQ(font.drawn[1].color, ofColor(0, 0, 1, 1));
}

TEST(TextLayout, ColourCarriesAcrossWrappedLines) {
    MonospaceFont font;
    const TextRunList runs = layoutText(0x211, font, ofRectangle(0, 0, 50, 100),
                                        "aa {{color=ffff0000}}bbb ccc{{/color}} d", true,
                                        0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "aa");
    EXPECT_FALSE(runs[0].hasColor);
    EXPECT_EQ(runs[1].text, "bbb");
    EXPECT_EQ(runs[1].color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(runs[1].y, 20);
    EXPECT_EQ(runs[2].text, "ccc");
    EXPECT_EQ(runs[2].color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(runs[2].y, 40);
    EXPECT_EQ(runs[3].text, " d");
    EXPECT_FALSE(runs[3].hasColor);
    EXPECT_FLOAT_EQ(runs[3].x, 30);
}

TEST(TextLayout, InlinePicturesSitInTheLine) {
    FakePictures pictures;
    pictures.add("coin", 30, 40);
    MonospaceFont font;
    TextRunList runs = layoutText(0x211, font, ofRectangle(0, 0, 400, 100),
                                  "ab{{img=coin}}cd", false, 0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_TRUE(runs[1].isImage());
    EXPECT_EQ(runs[1].imageName, "coin");
    EXPECT_FLOAT_EQ(runs[1].x, 20);
    EXPECT_FLOAT_EQ(runs[1].y, -10);   // centred on the text line: (40 - 20) / 2 above it
    EXPECT_EQ(runs[2].text, "cd");
    EXPECT_FLOAT_EQ(runs[2].x, 50);
    ASSERT_EQ(pictures["coin"].drawnAt.size(), 1u);
    EXPECT_EQ(pictures["coin"].drawnAt[0], ofPoint(20, -10));
    EXPECT_EQ(pictures.uses["coin"], 0);

    // centred lines count the picture's width
    runs = layoutText(0x212, font, ofRectangle(0, 0, 400, 100), "ab{{img=coin}}cd", false,
                      0xFFFFFFFFu, 0);
    EXPECT_FLOAT_EQ(runs[0].x, (400 - 70) * 0.5f);

    removeImageRuns(runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_EQ(runs[1].text, "cd");
}

TEST(TextLayout, ALineOfOnlyAPictureIsCentredByItsHeight) {
    FakePictures pictures;
    pictures.add("coin", 30, 40);
    MonospaceFont font;
    // extra height = max(20, 0.8 x 40) = 32; the picture is centred in it, then every run
    // moves up by half of it
    const TextRunList runs = layoutText(0x221, font, ofRectangle(0, 0, 400, 100),
                                        "{{img=coin}}", false, 0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FLOAT_EQ(runs[0].y, 50 - 4 - 16);
}

TEST(TextLayout, APictureThatDoesNotFitMovesToTheNextLine) {
    FakePictures pictures;
    pictures.add("coin", 30, 40);
    MonospaceFont font;
    const TextRunList runs = layoutText(0x211, font, ofRectangle(0, 0, 50, 100),
                                        "abc {{img=coin}}d", true, 0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "abc");   // the space before the picture is on neither line
    EXPECT_FLOAT_EQ(runs[0].y, 0);
    EXPECT_TRUE(runs[1].isImage());
    EXPECT_FLOAT_EQ(runs[1].x, 0);
    EXPECT_FLOAT_EQ(runs[1].y, 20 - 4);
    EXPECT_EQ(runs[2].text, "d");
    EXPECT_FLOAT_EQ(runs[2].x, 30);
}

// A line with several pictures is cut again at each picture that does not fit, so no line
// runs out of its box.
TEST(TextLayout, SeveralPicturesInALineWrapAtEachPicture) {
    FakePictures pictures;
    pictures.add("coin", 30, 40);
    MonospaceFont font;
    const TextRunList runs = layoutText(0x211, font, ofRectangle(0, 0, 50, 200),
                                        "a {{img=coin}}b {{img=coin}}c {{img=coin}}d", true,
                                        0xFFFFFFFFu, 0);
    std::vector<std::string> kinds;
    for (const TextRun& run : runs) {
        kinds.push_back(run.isImage() ? "[coin]" : run.text);
        const float width = run.isImage() ? 30.0f : 10.0f * static_cast<float>(run.text.size());
        EXPECT_LE(run.x + width, 50.0f) << kinds.back() << " runs out of the box";
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"a", "[coin]", "b", "[coin]", "c", "[coin]", "d"}));
    // one picture and its letter per line after the first
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_FLOAT_EQ(runs[1].x, 0);
    EXPECT_FLOAT_EQ(runs[2].x, 30);
    EXPECT_FLOAT_EQ(runs[3].x, 0);
    EXPECT_LT(runs[1].y, runs[3].y);
    EXPECT_LT(runs[3].y, runs[5].y);
    EXPECT_EQ(pictures.uses["coin"], 0);
}

TEST(TextLayout, MeasuresInlinePictures) {
    FakePictures pictures;
    pictures.add("coin", 30, 40);
    pictures.add("gem", 12, 50);
    EXPECT_EQ(measureInlineImages({}), ofRectangle(0, 0, 0, 0));
    EXPECT_EQ(measureInlineImages({{0, 0xFF00FF00u}}), ofRectangle(0, 0, 0, 0));
    EXPECT_EQ(measureInlineImages({{0, 0u, "coin"}, {1, 0xFFu}, {1, 0u, "gem"}}),
              ofRectangle(0, 0, 42, 40));
    // a picture that cannot be had adds nothing
    EXPECT_EQ(measureInlineImages({{0, 0u, "coin"}, {0, 0u, "missing"}}),
              ofRectangle(0, 0, 30, 32));
    EXPECT_EQ(pictures.uses["coin"], 0);
    EXPECT_EQ(pictures.uses["gem"], 0);
}

TEST(TextLayout, LineHeightIsSetForTheCallAndComesBackInWholeUnits) {
    MonospaceFont font(10, 20.6f, 2);   // 41.2 drawing units
    const TextRunList runs = layoutText(0x211, font, ofRectangle(0, 0, 300, 300), "a\nb", false,
                                        0xFFFFFFFFu, 30);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[1].y, 30);
    ASSERT_EQ(font.drawn.size(), 2u);
    EXPECT_FLOAT_EQ(font.drawn[0].lineHeight, 60);   // 30 units x base factor 2
    EXPECT_FLOAT_EQ(font.getLineHeight(), 40);       // 20 whole units x 2

    font.drawn.clear();
    drawTextRuns(25, font, 0xFFFFFFFFu, runs);
    EXPECT_FLOAT_EQ(font.drawn[0].lineHeight, 50);
    EXPECT_FLOAT_EQ(font.getLineHeight(), 40);
}

TEST(TextLayout, SpansBeyondTheWrappedTextDoNotBreakTheLayout) {
    FakePictures pictures;
    pictures.add("coin", 30, 40);
    MonospaceFont font;
    font.setWidth("W", 80);
    const TextRunList runs = layoutText(0x222, font, ofRectangle(0, 0, 50, 100),
                                        "W|W {{img=coin}}{{color=ff00ff00}}", true, 0xFFFFFFFFu, 0);
    EXPECT_FALSE(runs.empty());
    EXPECT_EQ(pictures.uses["coin"], 0);
}
