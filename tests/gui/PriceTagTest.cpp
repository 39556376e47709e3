#include "gui/PriceTag.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "DemoImages.h"
#include "graphics/ScalingImage.h"

namespace {

PriceTag* loadTag(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    PriceTag* tag = new PriceTag();
    tag->loadXml("", document.RootElement());
    return tag;
}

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

TEST(PriceTag, TheIconIsAsHighAsTheLineAndOverlapsTheTextByAFifth) {
    DemoImages demo;
    std::unique_ptr<PriceTag> tag(loadTag("<PriceTag width='200' height='40' lineHeight='30' align='W' space='2'/>"));
    tag->loadTextures(false);
    tag->setText(false, "250");
    tag->layoutChildren();
    // the lightning picture is square: 30 x 30, at the left, centred on the text line
    EXPECT_EQ(tag->getIconImage().getFrame().width, 30);
    EXPECT_EQ(tag->getIconImage().getFrame().height, 30);
    EXPECT_EQ(tag->getIconPosition().x, 0);
    EXPECT_FLOAT_EQ(tag->getTextPosition().x, 30 * 0.8f + 2);
    tag->releaseTextures();
}

// Layout data names the icon: a name that climbs out of the resource folder gives no icon,
// others are normalised once. Non-finite spaces read as 0 (and must not break loading).
TEST(PriceTag, HostileIconNamesAndSpacesFromLayoutData) {
    struct Case { const char* xml; const char* icon; };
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

TEST(PriceTag, WithoutAnIconOnlyTheTextIsLaidOut) {
    std::unique_ptr<PriceTag> tag(loadTag("<PriceTag width='200' height='40' align='C' text='PRICE'/>"));
    EXPECT_EQ(tag->getLabel().getText(), "PRICE");
    EXPECT_TRUE(tag->getLabel().isLocalized());
    tag->layoutChildren();
    EXPECT_EQ(tag->getIconImage().getImage(), nullptr);
    EXPECT_EQ(tag->getTextPosition().x, 0);
}

}  // namespace
