/*
 * Checks how a PriceTag places an icon beside its text and when it holds the icon's picture. Tags
 * are built from short XML strings; the usual path is then to load the textures, set the text, lay
 * out the children, compare positions and release the textures. DemoImages reports how often a
 * picture is in use, which shows whether the tag takes and gives back its icon. Tests that need
 * measured text use a fixture with real fonts, and they work out the expected places from the
 * measured size.
 */
#include "gui/PriceTag.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "DemoImages.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"

namespace {

// The caller owns the returned tag and wraps it in a unique_ptr. The parsed document is a local
// and ends with this call, so a tag is used only after its XML is gone.
PriceTag* loadTag(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    PriceTag* tag = new PriceTag();
    tag->loadXml("", document.RootElement());
    return tag;
}

// The use counts follow the icon through its changes: nothing is held before loading, a new icon
// on a loaded tag swaps the pictures at once, and a release gives the picture back.
TEST(PriceTag, TheIconIsTakenWithTheTexturesAndACustomIconIsForgottenWhenTheyAreReleased) {
    DemoImages demo;
    std::unique_ptr<PriceTag> tag(loadTag("<PriceTag height='30' lineHeight='30' align='W'/>"));
    EXPECT_FALSE(tag->isReady());
    tag->loadTextures(false);
    EXPECT_TRUE(tag->isReady());
    EXPECT_EQ(demo.useCount(PriceTag::kDefaultIcon), 1);

    tag->setIcon("message_box/close.png");
    EXPECT_EQ(demo.useCount(PriceTag::kDefaultIcon), 0);
    EXPECT_EQ(demo.useCount("message_box/close.png"), 1);
    // After this call the tag names the default icon again, so the custom one is set once more to
    // give the release below something to forget.
    tag->setIcon("");
    EXPECT_EQ(tag->getIcon(), PriceTag::kDefaultIcon);
    tag->setIcon("message_box/close.png");

    tag->releaseTextures();
    EXPECT_FALSE(tag->isReady());
    EXPECT_EQ(demo.useCount("message_box/close.png"), 0);
    EXPECT_EQ(tag->getIcon(), PriceTag::kDefaultIcon);
    tag->loadTextures(false);
    EXPECT_EQ(demo.useCount(PriceTag::kDefaultIcon), 1);
    tag->releaseTextures();
}

TEST(PriceTag, TheIconIsAsHighAsTheLineAndStandsApartFromTheText) {
    DemoImages demo;
    std::unique_ptr<PriceTag> tag(loadTag("<PriceTag width='200' height='40' lineHeight='30' align='W' space='2'/>"));
    tag->loadTextures(false);
    tag->setText(false, "250");
    tag->layoutChildren();
    // the lightning picture is square: 30 x 30, at the left, centred on the text line
    EXPECT_EQ(tag->getIconImage().getFrame().width, 30);
    EXPECT_EQ(tag->getIconImage().getFrame().height, 30);
    EXPECT_EQ(tag->getIconPosition().x, 0);
    // the text begins after the icon, a little apart (and the extra space further)
    EXPECT_FLOAT_EQ(tag->getTextPosition().x, 30 + 30 * PriceTag::kIconGap + 2);
    // The check above uses kIconGap on both sides and would pass with a gap of 0. This one sets a
    // floor: 30 * kIconGap must come to at least 4.
    EXPECT_GE(tag->getTextPosition().x - 2, 30 + 4) << "the text touches the icon";
    tag->releaseTextures();
}

// Layout data names the icon: a name that climbs out of the resource folder gives no icon,
// others are normalised once. Non-finite spaces read as 0 (and must not break loading).
TEST(PriceTag, HostileIconNamesAndSpacesFromLayoutData) {
    struct Case { const char* xml; const char* icon; };
    // In the second case the leading slash goes and "message_box/.." cancels out, leaving one
    // clean path. The space 1e39 is finite as text but lies beyond the float range of about
    // 3.4e38.
    const Case cases[] = {
        {"<PriceTag price_icon='../../../etc/passwd' space='nan'/>", ""},
        {"<PriceTag price_icon='/message_box/../message_box/close.png' space='inf'/>",
         "message_box/close.png"},
        {"<PriceTag price_icon='' space='1e39'/>", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PriceTag> tag(loadTag(c.xml));
        EXPECT_EQ(tag->getIcon(), c.icon) << c.xml;
    }
}

// The textures are not loaded here, so there is no icon image and the text gets no offset for one.
TEST(PriceTag, WithoutAnIconOnlyTheTextIsLaidOut) {
    std::unique_ptr<PriceTag> tag(loadTag("<PriceTag width='200' height='40' align='C' text='PRICE'/>"));
    EXPECT_EQ(tag->getLabel().getText(), "PRICE");
    EXPECT_TRUE(tag->getLabel().isLocalized());
    tag->layoutChildren();
    EXPECT_EQ(tag->getIconImage().getImage(), nullptr);
    EXPECT_EQ(tag->getTextPosition().x, 0);
}

}  // namespace

namespace {

// The demo pictures and the fonts "price" (DejaVu Sans 20, lines of 30) and "plain" (lines of 36).
class PriceTagLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before the first assertion: if a font fails to load, the test body is skipped but
        // TearDown still runs and needs the old values.
        savedScreen = ScreenScale::instance();
        ScreenScale::instance().baseFactor = 1.0f;
        GlyphIndexMap* map = new GlyphIndexMap();
        std::unique_ptr<FontManager> fonts(new FontManager());
        ASSERT_NE(fonts->createFont("price", std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf", 20, 30, map),
                  nullptr);
        ASSERT_NE(fonts->createFont("plain", std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf", 20, 36, map),
                  nullptr);
        // Both fonts share this one map, so it is released only after the second has been created.
        map->release();
        demo.app.setFontManager(std::move(fonts));
    }
    void TearDown() override { ScreenScale::instance() = savedScreen; }

    DemoImages demo;
    ScreenScale savedScreen;
};

TEST_F(PriceTagLayoutTest, TheIconAndTheTextArePlacedByTheAlignment) {
    struct Case {
        const char* align;
        char horizontal;  // l, c, r
        char vertical;    // t, m, b
    };
    const Case cases[] = {
        {"NW", 'l', 't'}, {"W", 'l', 'm'}, {"SW", 'l', 'b'}, {"N", 'c', 't'}, {"C", 'c', 'm'},
        {"S", 'c', 'b'},  {"NE", 'r', 't'}, {"E", 'r', 'm'}, {"SE", 'r', 'b'},
    };
    // These repeat the numbers in the XML below and must change together with them.
    const float W = 200, H = 60, h = 30, w = 30;  // the lightning picture is square
    for (const Case& c : cases) {
        std::unique_ptr<PriceTag> tag(loadTag(
            (std::string("<PriceTag width='200' height='60' font='price' lineHeight='30' align='") + c.align + "'/>")
                .c_str()));
        tag->loadTextures(false);
        tag->setText(false, "1250");
        tag->layoutChildren();
        // The text size depends on the font, so it is read back after the layout instead of being
        // written down as a number.
        const float tw = tag->getLabel().getMeasuredRect().width;
        const float th = tag->getLabel().getMeasuredRect().height;
        // A text without width would make the centred and right-aligned cases prove little, so the
        // test stops here.
        ASSERT_GT(tw, 0) << c.align;
        float textX = 0, iconX = 0, textY = 0, iconY = 0;
        if (c.horizontal == 'l') {
            iconX = 0;
            textX = w + h * PriceTag::kIconGap;
        } else if (c.horizontal == 'c') {
            // Icon, gap and text are centred as one block. With a text 60 wide and a gap of 6 the
            // block is 96, so the icon starts at 52 and the text at 88.
            iconX = (W - (tw + w + h * PriceTag::kIconGap)) * 0.5f;
            textX = iconX + w + h * PriceTag::kIconGap;
        } else {
            // The text ends at the right edge and the icon is set back from it: with the same
            // numbers, the text is at 140 and the icon at 104.
            textX = W - tw;
            iconX = textX - w - h * PriceTag::kIconGap;
        }
        if (c.vertical == 'm') {
            textY = (H - th) * 0.5f;
            // The icon is centred by 0.8 of the text height, so it sits a little lower than the
            // text: for a height of 30 the text is at 15 and the icon at 18.
            iconY = (H - th * 0.8f) * 0.5f;
        } else if (c.vertical == 'b') {
            textY = iconY = H - th;
        }
        EXPECT_FLOAT_EQ(tag->getTextPosition().x, textX) << c.align;
        EXPECT_FLOAT_EQ(tag->getIconPosition().x, iconX) << c.align;
        EXPECT_FLOAT_EQ(tag->getTextPosition().y, textY) << c.align;
        EXPECT_FLOAT_EQ(tag->getIconPosition().y, iconY) << c.align;
        const ofRectangle icon = tag->getIconImage().getFrame();
        // The image itself must have been moved, not just the position the tag reports.
        EXPECT_FLOAT_EQ(icon.x, iconX) << c.align;
        EXPECT_FLOAT_EQ(icon.width, w) << c.align;
        EXPECT_FLOAT_EQ(icon.height, h) << c.align;
        tag->releaseTextures();
    }
}

// Without a line height of its own the icon is as high as the font's line.
TEST_F(PriceTagLayoutTest, TheFontsLineGivesTheIconItsHeightWhenTheLabelHasNone) {
    std::unique_ptr<PriceTag> tag(loadTag("<PriceTag width='200' height='60' font='plain' align='W'/>"));
    tag->loadTextures(false);
    tag->setText(false, "99");
    tag->layoutChildren();
    const float line = demo.app.getFontManager()->getFont("plain")->getLineHeight();
    // Guards the premise: 36 differs from the 30 used elsewhere, so a fixed icon height could not
    // pass by chance.
    ASSERT_EQ(line, 36);
    EXPECT_FLOAT_EQ(tag->getIconImage().getFrame().height, line);
    EXPECT_FLOAT_EQ(tag->getTextPosition().x, line + line * PriceTag::kIconGap);
    tag->releaseTextures();
}

// One wrong character rejects the whole value and leaves the label white. A parser that stopped at
// the g of "ff33669g" would have returned 0x0ff33669 instead.
TEST_F(PriceTagLayoutTest, TheLabelColourIsTakenOnlyWhenWhollyHexadecimal) {
    struct Case {
        const char* color;
        uint32_t expected;
    };
    const Case cases[] = {{"ff336699", 0xff336699u}, {"ff33669g", 0xffffffffu}, {"ff33669 ", 0xffffffffu}, {"", 0xffffffffu}};
    for (const Case& c : cases) {
        std::unique_ptr<PriceTag> tag(loadTag((std::string("<PriceTag color='") + c.color + "'/>").c_str()));
        EXPECT_EQ(tag->getLabel().getTextColor(), c.expected) << c.color;
        // The attribute colours the label alone; the tag's own colour stays white even when the
        // value is valid.
        EXPECT_EQ(tag->getColor(), 0xffffffffu) << c.color;
    }
}

}  // namespace
