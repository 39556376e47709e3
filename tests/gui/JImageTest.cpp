// Image widgets without a drawing context: XML attributes, the content-mode geometry and
// the nine-slice cut.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/JImageScale9.h"
#include "gui/XmlDocumentCache.h"
#include "DemoImages.h"

namespace {

// Parses the text and hands its root element to the widget. The document is local, so the element
// is valid only during loadXml. A text that does not parse ends this helper only, and the calling
// test runs on. Picture names are resolved against the folder of base: "pic.png" becomes
// "menu/pic.png" with the default.
void load(Widget& w, const std::string& text, const std::string& base = "menu/page.xml") {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.RootElement()) << text;
    w.loadXml(base, doc.RootElement());
}

// The expected rectangles follow from one scale for both axes. A 100 x 50 picture in a 200 x 200
// square has the ratios 2 and 4. Fit takes the smaller and gives 200 x 100, centred at y = (200 -
// 100) / 2 = 50. Fill takes the larger and gives 400 x 200, centred at x = (200 - 400) / 2 = -100,
// so it sticks out on both sides.
TEST(JImage, ContentModesPlaceTheTextureRectangle) {
    const ofRectangle square(0, 0, 200, 200);
    struct Case {
        int mode;
        float w, h;
        ofRectangle want;
        const char* what;
    } cases[] = {
        {JImage::AspectFit, 100, 50, {0, 50, 200, 100}, "fit of a wide picture"},
        {JImage::AspectFill, 100, 50, {-100, 0, 400, 200}, "fill of a wide picture"},
        {JImage::AspectFit, 50, 100, {50, 0, 100, 200}, "fit of a tall picture"},
        {JImage::AspectFill, 50, 100, {0, -100, 200, 400}, "fill of a tall picture"},
        {JImage::Stretch, 100, 50, {0, 0, 200, 200}, "stretch takes the bounds"},
        {JImage::AspectFit, 0, 50, {0, 0, 0, 0}, "an empty texture rectangle draws nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JImage::contentDestination(square, square, c.w, c.h, c.mode), c.want) << c.what;
}

TEST(JImage, ReadsItsAttributes) {
    JImage image;
    load(image,
         "<Image image=\"pic.png\" tex_rect=\"1, 2;3\" content_mode=\"AspectFill\" flip_x=\"1\" "
         "width=\"10\" height=\"20\"/>");
    EXPECT_EQ(image.getImagePath(), "menu/pic.png");
    // Comma, blank and semicolon all separate numbers, so "1, 2;3" is read as x 1, y 2 and width
    // 3.
    EXPECT_EQ(image.getTexRect(), ofRectangle(1, 2, 3, 0));  // missing numbers are 0
    EXPECT_EQ(image.getContentMode(), JImage::AspectFill);
    EXPECT_TRUE(image.getFlipX());
    EXPECT_FALSE(image.getFlipY());
    EXPECT_FALSE(image.isAutoSize());

    JImage other;
    load(other, "<Image image=\"/ui/pic.png\" content_mode=\"AspectFit\"/>");
    EXPECT_EQ(other.getImagePath(), "ui/pic.png");  // "/" is the resource root
    EXPECT_EQ(other.getContentMode(), JImage::AspectFit);
    EXPECT_TRUE(other.isAutoSize());  // no size in the XML
    // The same widget is loaded a second time, which shows the difference between the two
    // attributes: the empty image name leaves the earlier path alone, while an unknown mode name
    // replaces the earlier AspectFit with Stretch.
    load(other, "<Image image=\"\" content_mode=\"Centre\"/>");
    EXPECT_EQ(other.getImagePath(), "ui/pic.png");  // an empty name keeps the path
    EXPECT_EQ(other.getContentMode(), JImage::Stretch);
}

TEST(JImage, TexRectNeedsAPathAndPathsStayInsideTheResourceFolder) {
    JImage image;
    // Without an image name the texture rectangle is not taken over, although all four numbers are
    // there.
    load(image, "<Image tex_rect=\"1 2 3 4\"/>");
    EXPECT_EQ(image.getTexRect(), ofRectangle());
    // From the folder "menu" three steps up lead above the resource root, and the path ends up
    // empty.
    load(image, "<Image image=\"../../../etc/passwd\"/>");
    EXPECT_EQ(image.getImagePath(), "");
}

TEST(JImage, CreateWithImageNeedsAPath) { EXPECT_EQ(JImage::createWithImage("", "x"), nullptr); }

// The texture is cut into thirds, so two opposite corners need 2 x 30 = 60 in width and 2 x 20 =
// 40 in height. One side below its limit is enough to refuse: 59.9 x 200 fails on the width, 200 x
// 39.9 on the height.
TEST(JImageScale9, SlicesOnlyFromTwoThirdsOfTheTextureUp) {
    const ofRectangle tex(0, 0, 90, 60);  // corners 30 x 20
    ofRectangle src[9], dst[9];
    struct Case {
        float w, h;
        bool sliced;
    } cases[] = {
        {59.9f, 200, false}, {200, 39.9f, false}, {60, 40, true}, {300, 200, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JImageScale9::computePieces(ofRectangle(0, 0, c.w, c.h), tex, src, dst), c.sliced)
            << c.w << " x " << c.h;

    ASSERT_TRUE(JImageScale9::computePieces(ofRectangle(0, 0, 60, 40), tex, src, dst));
    // Pieces are numbered row by row, so 4 is the centre and 8 the bottom right corner. At 60 x 40
    // the corners use up everything: 60 - 2 * 30 = 0 and 40 - 2 * 20 = 0.
    EXPECT_EQ(dst[4].width, 0);  // the middle row and column vanish at exactly two thirds
    EXPECT_EQ(dst[4].height, 0);
    EXPECT_EQ(dst[8], ofRectangle(30, 20, 30, 20));

    ASSERT_TRUE(JImageScale9::computePieces(ofRectangle(0, 0, 300, 200), tex, src, dst));
    const ofRectangle wantSrc[9] = {{0, 0, 30, 20},  {30, 0, 30, 20},  {60, 0, 30, 20},
                                    {0, 20, 30, 20}, {30, 20, 30, 20}, {60, 20, 30, 20},
                                    {0, 40, 30, 20}, {30, 40, 30, 20}, {60, 40, 30, 20}};
    // Corners keep their 30 x 20 and only the middle stretches: 300 - 60 = 240 wide and 200 - 40 =
    // 160 high.
    const ofRectangle wantDst[9] = {{0, 0, 30, 20},    {30, 0, 240, 20},    {270, 0, 30, 20},
                                    {0, 20, 30, 160},  {30, 20, 240, 160},  {270, 20, 30, 160},
                                    {0, 180, 30, 20},  {30, 180, 240, 20},  {270, 180, 30, 20}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(src[i], wantSrc[i]) << "source piece " << i;
        EXPECT_EQ(dst[i], wantDst[i]) << "destination piece " << i;
    }
}

// The demo page of the harness, loaded from the repository's data with a real image cache.
class JImageDemoPage : public ::testing::Test, protected DemoImages {};

TEST_F(JImageDemoPage, EveryPictureTakenIsGivenBackWhenThePageGoes) {
    const struct {
        const char* name;
        int uses;
    } pictures[] = {
        {"ui/halves.png", 5},         {"ui/panel.png", 1},      {"ui/button_normal.png", 2},
        {"ui/button_pressed.png", 1}, {"ui/button_disabled.png", 1}, {"ui/tab_normal.png", 3},
        {"ui/tab_selected.png", 3},
    };
    {
        // The page lives in its own block so that the last check runs after its destructor.
        Widget page("buttons");
        page.setXmlFile("harness_buttons.xml");
        page.prepare();
        page.activate();
        ASSERT_TRUE(page.isXmlLoaded());
        for (const auto& p : pictures) EXPECT_EQ(useCount(p.name), p.uses) << p.name << " while shown";

        // the picture sizes the widget without a size in the layout
        Widget* mirrored = page.findChild("mirrored", false);
        ASSERT_NE(mirrored, nullptr);
        // The layout gives only the position; 100 x 50 comes from the picture, which therefore has
        // to be loaded before the frame is read.
        EXPECT_EQ(mirrored->getFrame(), ofRectangle(760, 40, 100, 50));

        // a press shows the pressed picture without taking it again
        JButton* button = dynamic_cast<JButton*>(page.findChild("demo_button", false));
        ASSERT_NE(button, nullptr);
        const ofPoint centre(640, 350);
        ASSERT_TRUE(page.touchDown(centre));
        ASSERT_NE(button->getPressedOverlay(), nullptr);
        // The overlay shares the very image the button holds for its pressed state, which is why
        // the use count is still 1 after the press.
        EXPECT_EQ(button->getPressedOverlay()->getImage(), button->findStateImage("pressed"));
        page.touchUp(centre);
        EXPECT_EQ(useCount("ui/button_pressed.png"), 1);

        page.deactivate();
        page.unload();
        // The uses are gone while the widget still exists, so it is unloading that gives the
        // pictures back and not only destruction.
        for (const auto& p : pictures) EXPECT_EQ(useCount(p.name), 0) << p.name << " after unloading";
        // Preparing is enough to take the pictures; the page is not activated this time.
        page.prepare();  // shown again: taken again
        for (const auto& p : pictures) EXPECT_EQ(useCount(p.name), p.uses) << p.name << " shown again";
        page.deactivate();
        page.unload();
    }
    for (const auto& p : pictures) EXPECT_EQ(useCount(p.name), 0) << p.name << " after the page is gone";
}

}  // namespace

