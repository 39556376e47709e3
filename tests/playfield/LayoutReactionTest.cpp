/*
 * Drives a LayoutReaction page frame by frame and checks what it shows and which text it hands
 * back. A test builds a small layout in memory, posts a JSON reaction under REACTION_ELEMENTS and
 * prepares the page, which turns the text into pictures and effects. Simulated frames then carry
 * the page to its end, where the same text comes back under REACTION_RESULT. The description must
 * be posted before the page is prepared. Two tests need no page and call the parsing helpers
 * directly.
 */
#include "playfield/LayoutReaction.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/MessageLists.h"
#include "game/GameFlow.h"
#include "title/TitleRegistry.h"
#include "playfield/ElementImage.h"
#include "utils/json/JsonDocument.h"
#include "game/GameModule.h"

namespace {

class LayoutReactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        demo.app.setDocumentRoot(dir.path());
        GameModule::of(demo.app).getGameFlow().init(demo.app.resourcePath("tessel_zorvan.xml"));
    }
    void TearDown() override {
        if (page) page->unload();
    }
    // The page with the given children, prepared on the description.
    void show(const std::string& children, const std::string& description) {
        const std::string xml = "<Layout name='Reaction' width='1366' height='768'>" + children + "</Layout>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        page.reset(new LayoutReaction());
        page->loadXml("", document.RootElement());
        demo.app.getMessageLists().add("REACTION_ELEMENTS", description);
        page->prepare();
    }
    // Calls update once per started 50 ms, so 1050 gives 21 frames and a length that is not a
    // multiple of 50 is rounded up.
    void run(double ms) {
        for (double t = 0; t < ms; t += 50) {
            double step = 50;
            page->update(step);
        }
    }
    // Popping removes the message, so a second call can show whether the page stored more than
    // one.
    std::string stored() { return demo.app.getMessageLists().pop("REACTION_RESULT"); }

    // The argument is the inside of a JSON array, objects joined by commas. The second rectangle
    // mixes separators, so the page tests run the tolerant rectangle reader too.
    static std::string reaction(const std::string& results) {
        return R"({"game":"main_game_1","elements":[{"name":"water","rect":"100,100,80,80"},)"
               R"({"name":"fire","rect":" 300 ; 100 ;; 80 , 80"}],"results":[)" +
               results + R"(],"sources":["water","fire"],"cost":2})";
    }
    static constexpr const char* kScene =
        "<Widget name='elements' width='1366' height='768'>"
        "<Widget name='center' x='683' y='300'/></Widget>"
        "<Text name='power' text='%s'/>";

    TempDir dir;
    ScopedScreen screen{1366, 768};
    DemoImages demo;
    std::unique_ptr<LayoutReaction> page;
};

TEST_F(LayoutReactionTest, TheCostIsAWholeNumberOrZero) {
    // Fractions are cut towards zero, so -2.7 gives -2 and not -3. Strings, booleans, a missing
    // member and a number too large for int give 0.
    const struct {
        const char* json;
        int cost;
    } cases[] = {{R"({"cost":3})", 3},   {R"({"cost":2.7})", 2},  {R"({"cost":-2.7})", -2},
                 {R"({"cost":"5"})", 0}, {R"({"cost":true})", 0}, {R"({})", 0},
                 {R"({"cost":1e30})", 0}};
    for (const auto& c : cases) {
        JsonDocument document(c.json);
        EXPECT_EQ(BaseLayoutReaction::readCost(document.getMember("cost")), c.cost) << c.json;
    }
}

TEST_F(LayoutReactionTest, RectanglesNeedFourNumbers) {
    ofRectangle rect;
    // Spaces, commas and semicolons separate the numbers, and a run of them counts as one, so this
    // reads as 1.5, 2, 3, 4.
    EXPECT_TRUE(BaseLayoutReaction::parseRect(" 1.5, 2 ;; 3,4", rect));
    EXPECT_EQ(rect, ofRectangle(1.5f, 2, 3, 4));
    EXPECT_FALSE(BaseLayoutReaction::parseRect("1,2,3", rect));
    EXPECT_FALSE(BaseLayoutReaction::parseRect("", rect));
}

TEST_F(LayoutReactionTest, SourcesFlyToTheCentreAndResultsAppearThere) {
    show(kScene, reaction(R"({"name":"steam","new":true},{"name":"","new":true},{"name":"nothing"})"));
    ASSERT_EQ(page->getResults().size(), 2u);  // the empty name is skipped, the unknown kept
    EXPECT_TRUE(page->getResults()[0].second);
    EXPECT_FALSE(page->getResults()[1].second);
    // two sources and one known result
    ASSERT_EQ(page->getPictures().size(), 3u);
    ElementImage* water = page->getPictures()[0].get();
    ElementImage* result = page->getPictures()[2].get();
    EXPECT_EQ(water->getName(), "0");
    EXPECT_EQ(water->getPosition(), ofPoint(100, 100, 0));
    EXPECT_EQ(page->getPictures()[1]->getPosition(), ofPoint(300, 100, 0));
    EXPECT_EQ(result->getName(), "3");
    EXPECT_FALSE(result->isVisible());
    EXPECT_NE(page->getEffects().findByName("e0"), nullptr);
    EXPECT_NE(page->getEffects().findByName("e1"), nullptr);

    // After 21 frames the flight is over: the source is hidden and the result's centre, not its
    // corner, lies at the center widget's 683, 300.
    run(1050);
    EXPECT_FALSE(water->isVisible());
    EXPECT_TRUE(result->isVisible());
    const ofRectangle r = result->getFrame();
    EXPECT_NEAR(r.x + r.width / 2, 683, 0.5);
    EXPECT_NEAR(r.y + r.height / 2, 300, 0.5);
}

TEST_F(LayoutReactionTest, ThreeResultsSpreadAsACentredRow) {
    show(kScene, reaction(R"({"name":"steam"},{"name":"water"},{"name":"fire"})"));
    ASSERT_EQ(page->getPictures().size(), 5u);
    std::vector<ofRectangle> before;
    for (int k = 0; k < 3; ++k) before.push_back(page->getPictures()[2 + k]->getFrame());
    run(2100);
    const float w = before[0].width, h = before[0].height;
    // The first result moves right by one width plus a gap of 4, the middle one keeps its x and
    // the third moves left, so the row reads third, second, first.
    const float dx[] = {w + 4, 0, -(w + 4)};
    for (int k = 0; k < 3; ++k) {
        const ofRectangle now = page->getPictures()[2 + k]->getFrame();
        EXPECT_NEAR(now.x - before[k].x, dx[k], 0.01) << k;
        EXPECT_NEAR(now.y - before[k].y, -h / 2, 0.01) << k;
    }
}

TEST_F(LayoutReactionTest, WithoutCentreParticlesThePageLeavesWhenItsEffectsEnd) {
    const std::string description = reaction(R"({"name":"steam","new":true})");
    show(kScene, description);
    run(900);
    EXPECT_FALSE(page->isResultStored());
    run(300);
    EXPECT_TRUE(page->isResultStored());
    EXPECT_EQ(stored(), description);
}

TEST_F(LayoutReactionTest, ATapOrSkipStoresTheDescriptionOnce) {
    const std::string description = reaction(R"({"name":"steam"})");
    show(kScene, description);
    page->touchUp(ofPoint(10, 10, 0));
    EXPECT_TRUE(page->isResultStored());
    // The tap has already stored the result; going back, the skip command and the normal end must
    // not add a second copy.
    page->onBack();
    page->handleCommand("skip", {});
    run(2000);
    EXPECT_EQ(stored(), description);
    EXPECT_EQ(stored(), "");
}

TEST_F(LayoutReactionTest, CentreParticlesStartHiddenAndThePageStillLeaves) {
    show(std::string(kScene) + "<Particles name='ps_left_element'/><Particles name='ps_right_element'/>",
         reaction(R"({"name":"steam"})"));
    // The layout text has no ps_center, so the page itself makes this widget.
    Widget* center = page->findChild("ps_center", true);
    ASSERT_NE(center, nullptr);
    EXPECT_FALSE(center->isVisible());
    run(1200);
    EXPECT_EQ(page->findChild("ps_center", true), nullptr);
    EXPECT_TRUE(page->isResultStored());
}

TEST_F(LayoutReactionTest, ThePowerCounterRunsDownInTheLastThird) {
    show(kScene, reaction(R"({"name":"steam"})"));
    // The remainder keeps the target below 256, so the counter can run down to it from 255.
    const int power = static_cast<int>(GameModule::of(demo.app).getGameFlow().getLightPower() % 256);
    EXPECT_EQ(page->getShownPower(), 255);
    run(650);
    EXPECT_EQ(page->getShownPower(), 255);
    run(400);
    EXPECT_EQ(page->getShownPower(), power);
}

TEST_F(LayoutReactionTest, AnEmptyOrTinySceneNeitherCrashesNorStalls) {
    // a container smaller than the largest frame, a broken rect and a missing game
    show("<Widget name='elements' width='1' height='1'/>", reaction(R"({"name":"steam"})"));
    run(1200);
    EXPECT_TRUE(page->isResultStored());
    // Takes the first page's result out, so the last pop sees only what the second page stores.
    stored();
    // Text that cannot be parsed gives no pictures, yet the page still ends and returns it
    // unchanged.
    show("", "not json");
    EXPECT_TRUE(page->getPictures().empty());
    run(1100);
    EXPECT_EQ(stored(), "not json");
}

}  // namespace
