/*
 * Checks the widget that shows an element as a framed picture with a label, on the demo data. The
 * fixture loads the group and element pictures into the application's module, and the widgets take
 * their frame, picture, colour and caption from there. The frame kind comes from a bound record,
 * weighed against two settings and the clock, or from a plain setter. Later tests add fonts for
 * the choice of label size and a recording delegate for the path of a touch.
 */
#include "playfield/ElementImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "game/Commodity.h"
#include "graphics/GlyphIndexMap.h"
#include "gui/FontManager.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImagesManager.h"
#include "playfield/PlayfieldModule.h"

namespace {

int64_t fixedNow() { return 1000; }

class ElementImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.app.setConfig(std::unique_ptr<Config>(new Config()));
        Commodity::setClock(&fixedNow);
        PlayfieldModule::of(demo.app).loadGroupImages();
        PlayfieldModule::of(demo.app).loadElementImages();
        manager = PlayfieldModule::of(demo.app).getElementImagesManager();
    }
    // The clock is shared by the whole program, so left in place it would hold later tests at
    // 1000.
    void TearDown() override { Commodity::setClock(nullptr); }

    // Switches the marks through time settings: with the clock fixed at 1000, a value of 2000 lies
    // ahead and the mark counts, while 0 lies behind and it does not.
    void setMarks(bool finalMark, bool noPairMark) {
        demo.app.getConfig()->setUInt("initgame_params_final", finalMark ? 2000 : 0);
        demo.app.getConfig()->setUInt("initgame_params_nonpaired", noPairMark ? 2000 : 0);
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    ElementImagesManager2* manager = nullptr;
};

TEST_F(ElementImageTest, TheDemoDescriptionGivesEveryElementAndGroupAPicture) {
    ASSERT_TRUE(manager->loaded);
    for (const char* name : {"water", "fire", "steam", "compass", "treasure"})
        EXPECT_NE(manager->getElementImage(name).image, nullptr) << name;
    EXPECT_NE(manager->getElementAddition("treasure").image, nullptr);
    for (int kind : {kFrameSolid, kFrameNoPair, kFrameFinal, kFrameGhost, kFrameShadow, kFrameSelectBorder,
                     kFrameSubstrate, kFrameOverflow})
        EXPECT_NE(manager->getFrame(kind).image, nullptr) << kind;
    EXPECT_EQ(manager->maxFrameSize, ofPoint(100, 120, 0));
    GroupImagesManager* groups = PlayfieldModule::of(demo.app).getGroupImagesManager();
    for (const char* group : {"basics", "weather", "land", "energy", "trail"}) {
        EXPECT_NE(groups->getImage(group).image, nullptr) << group;
        EXPECT_NE(groups->getBackgroundColor(group), 0xFFFFFFFFu) << group;
    }
}

// A record decides its frame in a fixed order: ghost time, then the final mark, then the no-pair
// mark, else solid. A flag counts only while its mark is on: the third case is final and unpaired,
// but with the final mark off it drops to kFrameNoPair, and in the fourth, with both marks off, to
// solid. The ghost kind also replaces the name by "LOCKED".
TEST_F(ElementImageTest, ABoundRecordChoosesTheKindTheFrameAndTheLabel) {
    struct Case {
        int64_t ghost;
        bool isFinal, hasPair, finalMark, noPairMark;
        int kind;
        const char* label;
    } cases[] = {
        {100, false, true, true, true, kFrameGhost, "LOCKED"},
        {0, true, false, true, true, kFrameFinal, "fire"},
        {0, true, false, false, true, kFrameNoPair, "fire"},
        {0, true, false, false, false, kFrameSolid, "fire"},
        {0, false, false, false, false, kFrameSolid, "fire"},
        {0, false, true, true, true, kFrameSolid, "fire"},
    };
    for (const Case& c : cases) {
        // The marks must be set before the picture is built, because the constructor alone settles
        // the kind here.
        setMarks(c.finalMark, c.noPairMark);
        Game::ElementInfo record;
        record.name = "fire";
        record.group = "basics";
        record.ghostTime = c.ghost;
        record.isFinal = c.isFinal;
        record.hasPair = c.hasPair;
        ElementImage picture(&record);
        EXPECT_EQ(picture.getFrameKind(), c.kind) << c.kind;
        EXPECT_EQ(picture.getLayer(ElementImage::LayerFrame).image, manager->getFrame(c.kind).image) << c.kind;
        EXPECT_EQ(picture.getLabelColor(), manager->getFrameColor(c.kind));
        EXPECT_EQ(picture.getLabelText(), c.label) << "no font: the text unwrapped";
        EXPECT_EQ(picture.getFrame(), ofRectangle(0, 0, 100, 120)) << "the frame's natural size";
        EXPECT_EQ(picture.getLayer(ElementImage::LayerPicture).rect, manager->getElementImage("fire").rect);
    }
}

TEST_F(ElementImageTest, ABareNameKeepsItsKindAndTransparencyTakesTheSolidFrame) {
    setMarks(true, true);
    ElementImage picture("fire", "");
    EXPECT_EQ(picture.getName(), "fire");
    EXPECT_EQ(picture.getFrameKind(), kFrameSolid);
    picture.setFrameKind(kFrameTransparency);
    // The refresh rebuilds the layers but must not reset the kind. Transparency keeps its own
    // number while its frame layer borrows the solid picture.
    picture.refresh();
    EXPECT_EQ(picture.getFrameKind(), kFrameTransparency);
    EXPECT_EQ(picture.getLayer(ElementImage::LayerFrame).image, manager->getFrame(kFrameSolid).image);
    EXPECT_EQ(picture.getLabelText(), "fire");

    ElementImage nameless("", "");
    EXPECT_EQ(nameless.getName(), "empty");
    EXPECT_EQ(nameless.getLayer(ElementImage::LayerPicture).image, nullptr);
}

// Centring 80 x 80 in 100 x 120 gives (100 - 80) / 2 = 10 and (120 - 80) / 2 = 20. A shown label
// lifts the picture by 5, to 15, and moves nothing sideways.
TEST_F(ElementImageTest, PictureOffsetMovesUpForTheLabelOnly) {
    ElementImage picture("fire", "");
    // frame 100 x 120, picture 80 x 80
    EXPECT_EQ(picture.getPictureOffset(), ofPoint(10, 15, 0));
    EXPECT_EQ(picture.getLabelRect(), ofRectangle(5, 87, 92, 24));
    picture.setLabelShown(false);
    picture.refresh();
    EXPECT_EQ(picture.getPictureOffset(), ofPoint(10, 20, 0));
}

// The function is static and takes the frame size, then the picture size, so it needs no widget.
// The result is not clamped: a picture of 80 in a frame of 60 gives a height of -16.
TEST(ElementImageLabel, LabelRectanglesFollowFrameAndPictureWithoutDividingByZero) {
    struct Case {
        float w0, h0, w1, h1;
        ofRectangle want;
    } cases[] = {
        {100, 120, 80, 80, ofRectangle(5, 87, 92, 24)},
        {100, 120, 0, 0, ofRectangle(1, 47, 100, 24)},   // no picture: the frame less 12 wide
        {100, 100, 80, 80, ofRectangle(5, 87, 92, 100)}, // nothing left under it: the frame less 4
        {60, 60, 80, 80, ofRectangle(-15, 77, 92, -16)},  // a picture larger than the frame
        {0, 0, 0, 0, ofRectangle(1, -3, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementImage::labelRectFor(c.w0, c.h0, c.w1, c.h1), c.want) << c.w0 << " " << c.h0 << " " << c.w1;
}

TEST(ElementImageScale, WithoutAFrameOrDescriptionThePictureDrawsAtScaleOneAndIsEmpty) {
    ScopedScreen screen{1366, 768};
    ElementImage picture("fire", "");  // no application: no pictures at all
    EXPECT_EQ(picture.getFrame(), ofRectangle(0, 0, 0, 0));
    EXPECT_EQ(picture.drawScale(), 1.0f);
    picture.setFrame(ofRectangle(0, 0, 50, 0));
    EXPECT_EQ(picture.drawScale(), 1.0f);
}

// The scale is the larger ratio of widget size to natural frame size, here 100 x 120. A widget of
// 200 x 120 gives 2 and 1, one of 50 x 240 gives 0.5 and 2, so both answer 2.
TEST_F(ElementImageTest, DrawScaleCoversTheWidgetWithTheLargerRatio) {
    ElementImage picture("fire", "");
    picture.setFrame(ofRectangle(0, 0, 200, 120));
    EXPECT_FLOAT_EQ(picture.drawScale(), 2.0f);
    picture.setFrame(ofRectangle(0, 0, 50, 240));
    EXPECT_FLOAT_EQ(picture.drawScale(), 2.0f);
}

class FontsFixture : public ElementImageTest {
protected:
    // Replaces the application's font manager. Pictures hold fonts of the current one, so those
    // made earlier must be gone or unloaded before a second call.
    void makeFonts(bool withElement) {
        GlyphIndexMap* glyphs = new GlyphIndexMap(GlyphIndexMap::defaultCharacters());
        std::unique_ptr<FontManager> fonts(new FontManager());
        const std::string sans = demo.app.resourcePath("fonts/DejaVuSans.ttf");
        // This font has the same file and numbers as "small", so a test comparing the two set-ups
        // sees the effect of the name being present, not of another size.
        if (withElement) fonts->createFont("element", sans, 16, 20, glyphs);
        fonts->createFont("small", sans, 16, 20, glyphs);
        fonts->createFont("verysmall", sans, 10, 12, glyphs);
        fonts->createFont("veryverysmall", sans, 6, 8, glyphs);
        // Gives up the creator's own use of the glyph map, only after the last font has been made
        // from it.
        glyphs->release();
        demo.app.setFontManager(std::move(fonts));
    }
};

// The label level tells how far down the row of fonts the label had to go. Without "element" the
// long name reaches level 2 and still wraps; with it there is no smaller font to try, so the same
// name stays at level 0.
TEST_F(FontsFixture, ALongNameFallsBackToSmallerFontsOnlyWithoutTheElementFont) {
    const std::string longName = "a very long name of an element that needs several lines";
    makeFonts(false);
    {
        ElementImage picture(longName, "long");
        ASSERT_NE(picture.getFont(), nullptr);
        EXPECT_NE(picture.getSmallerFont(), nullptr);
        EXPECT_EQ(picture.getLabelLevel(), 2);
        EXPECT_NE(picture.getLabelText().find('\n'), std::string::npos) << "wrapped";
        ElementImage shortOne("fire", "");
        EXPECT_EQ(shortOne.getLabelLevel(), 0);
        EXPECT_EQ(shortOne.getLabelText(), "fire");
        // unloading forgets the fonts; the next label building fetches them again
        shortOne.unload();
        EXPECT_EQ(shortOne.getFont(), nullptr);
        shortOne.refresh();
        EXPECT_NE(shortOne.getFont(), nullptr);
    }
    makeFonts(true);
    ElementImage picture(longName, "long");
    EXPECT_EQ(picture.getSmallerFont(), nullptr);
    EXPECT_EQ(picture.getSmallestFont(), nullptr);
    EXPECT_EQ(picture.getLabelLevel(), 0) << "one font only";
}

// A one-word name wider than the label's band at the first font takes a smaller one, so that
// it breaks nowhere inside the word (the smallest holds it whole).
TEST_F(FontsFixture, ALongWordTakesASmallerFontRatherThanBreaking) {
    makeFonts(false);
    const std::string word = "Spectrophotometers";
    ElementImage picture(word, "word");
    ASSERT_NE(picture.getSmallestFont(), nullptr);
    EXPECT_GT(picture.getLabelLevel(), 0);
    EXPECT_EQ(picture.getLabelText().find('\n'), std::string::npos) << picture.getLabelText();
}

// A delegate that records its calls and may clear itself or delete the picture.
class RecordingDelegate : public ElementImageDelegate, public EventListener {
public:
    // Listening from construction puts the interaction event into the same list as the delegate
    // calls, so one comparison also checks their order.
    RecordingDelegate() { EventDispatcher::instance().addListener("e_user_interaction", this); }
    ~RecordingDelegate() override { stopListening(); }
    void elementDown(BaseElementImage*, const ofPoint& p) override { calls.push_back("down " + where(p)); }
    void elementMoved(BaseElementImage*, const ofPoint& p) override { calls.push_back("moved " + where(p)); }
    // The deletion comes last, since nothing may use the picture after it. The caller must cope
    // too: when this returns, its own object may be gone or its delegate cleared.
    void elementUp(BaseElementImage* picture, const ofPoint& p) override {
        calls.push_back("up " + where(p));
        if (clearOnUp) picture->setDelegate(nullptr);
        if (deleteOnUp) delete picture;
    }
    void elementMultiTouch(BaseElementImage*) override { calls.push_back("multi"); }
    bool onEvent(Event*) override {
        calls.push_back("interaction");
        return false;
    }
    static std::string where(const ofPoint& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    std::vector<std::string> calls;
    bool clearOnUp = false, deleteOnUp = false;
};

// Points arrive in the parent's space and reach the delegate in the picture's own: with the
// picture at (10, 20), (11, 21) becomes (1, 1). A press on the border is refused, so x must lie
// between 10 and 110 and y between 20 and 140, both exclusive.
TEST_F(ElementImageTest, TouchesReachTheDelegateOnlyStrictlyInsideAndEndWithAnInteraction) {
    ElementImage picture("fire", "");
    picture.setPosition(10, 20);  // frame 100 x 120 at (10, 20)
    RecordingDelegate delegate;
    EXPECT_FALSE(picture.touchDown(ofPoint(50, 50))) << "no delegate";
    picture.touchUp(ofPoint(50, 50));
    EXPECT_TRUE(delegate.calls.empty());

    picture.setDelegate(&delegate);
    const struct {
        ofPoint point;
        bool accepted;
    } downs[] = {
        {ofPoint(10, 50), false},   // on the left border
        {ofPoint(110, 50), false},  // on the right border
        {ofPoint(50, 20), false},   // on the top border
        {ofPoint(50, 140), false},  // on the bottom border
        {ofPoint(11, 21), true},
    };
    for (const auto& d : downs) EXPECT_EQ(picture.touchDown(d.point), d.accepted) << d.point.x << "," << d.point.y;
    // A move outside the frame is still delivered, so a drag can leave the picture: 300 - 10 = 290
    // and 300 - 20 = 280.
    picture.touchMoved(ofPoint(300, 300));
    picture.touchUp(ofPoint(40, 60));
    const std::vector<std::string> want = {"down 1,1", "moved 290,280", "up 30,40", "interaction"};
    EXPECT_EQ(delegate.calls, want);

    delegate.calls.clear();
    delegate.clearOnUp = true;
    // The picture has to look at its delegate again once elementUp returns, because the delegate
    // may have cleared itself meanwhile.
    picture.touchUp(ofPoint(40, 60));
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"up 30,40"}) << "a delegate that left: no interaction";

    // multi-touch notifications reach the delegate first
    picture.setDelegate(&delegate);
    delegate.calls.clear();
    picture.touchesBegan({{1, ofPoint(50, 50)}});
    EXPECT_EQ(delegate.calls.front(), "multi");
}

// Page and picture both stand at (0, 0), so the point stays (50, 50) on its way down. Once the
// delegate has deleted the picture, no interaction event may follow.
TEST_F(ElementImageTest, ADelegateMayDeleteThePictureFromItsRelease) {
    Widget page("page");
    page.setFrame(ofRectangle(0, 0, 500, 500));
    ElementImage* picture = new ElementImage("fire", "");
    page.addChild(picture, 0, true);
    RecordingDelegate delegate;
    delegate.deleteOnUp = true;
    picture->setDelegate(&delegate);
    ASSERT_TRUE(page.touchDown(ofPoint(50, 50)));
    page.touchUp(ofPoint(50, 50));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"down 50,50", "up 50,50"}));
    // The deleted child has to leave the page's list, or the page would keep a dangling pointer.
    EXPECT_TRUE(page.children().empty());
}

// assignElementName changes the element name but keeps the record, so the next prepare brings
// "water" back. setElementName also drops the record, which leaves nothing to overwrite "steam".
TEST_F(ElementImageTest, BindingAndNamingFollowTheirRules) {
    Game::ElementInfo record;
    record.name = "water";
    ElementImage picture(&record, "pic");
    EXPECT_EQ(picture.getName(), "pic");
    EXPECT_EQ(picture.getElementName(), "water");
    picture.assignElementName("fire");
    EXPECT_EQ(picture.getInfo(), &record) << "the record stays bound";
    EXPECT_EQ(picture.getElementName(), "fire");
    picture.prepare();
    EXPECT_EQ(picture.getElementName(), "water") << "the record's name comes back";
    picture.setElementName("steam");
    EXPECT_EQ(picture.getInfo(), nullptr);
    EXPECT_EQ(picture.getElementName(), "steam");
    // The cast selects the constructor that takes a record; a null record is allowed and leaves
    // the element name empty.
    ElementImage unnamed(static_cast<Game::ElementInfo*>(nullptr));
    EXPECT_EQ(unnamed.getElementName(), "");
}

}  // namespace
