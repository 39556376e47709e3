// The drag road of the landscape play widget on the demo game's play page: the highlight
// threshold, a drop on a reacting pair (the record for the reaction screen, the save, the
// switch), a failing pair (its report, the shakes and the voice countdown), the click rule,
// and the ghost purchase question.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LandscapeFixture.h"
#include "app/ChangeWidgetController.h"
#include "app/MessageLists.h"
#include "ofUtils.h"
#include "playfield/ElementImage.h"
#include "playfield/LayoutReaction.h"

using namespace landscapetest;

namespace {

class LandscapeDrag : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        loadPage("groups_landscape.xml");
        game()->showGroups("basics", "basics", true);
        runUntilIdle();
    }

    BaseElementImage* picture(int side, const std::string& name) {
        BaseElementImage* found = elements(side)->findPicture(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static ofPoint screenOrigin(Widget* widget) { return Widget::convertPoint(ofPoint(0, 0, 0), widget, nullptr); }

    // Presses `source` and moves the touch by the offset between the two pictures, so that
    // the copy's centre lies on the target's centre.
    void dragOnto(BaseElementImage* source, BaseElementImage* target) {
        const ofPoint from = screenOrigin(source);
        const ofPoint to = screenOrigin(target);
        const ofPoint start(5, 5, 0);
        game()->elementDown(source, start);
        game()->elementMoved(source, ofPoint(start.x + to.x - from.x, start.y + to.y - from.y, 0));
        dropPoint = ofPoint(start.x + to.x - from.x, start.y + to.y - from.y, 0);
    }

    MessageLists& lists() { return demo.app.getMessageLists(); }
    ofPoint dropPoint;
};

TEST_F(LandscapeDrag, PressMakesAnEnlargedCopyAndHidesTheSource) {
    EventLog events({"event_element_down", "e_user_interaction"});
    BaseElementImage* fire = picture(0, "fire");
    ASSERT_NE(fire, nullptr);
    game()->elementDown(fire, ofPoint(5, 5, 0));
    BaseElementImage* copy = game()->getDragCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "drag");
    EXPECT_FALSE(fire->isVisible());
    EXPECT_TRUE(game()->dragLayer()->isVisible());
    EXPECT_FLOAT_EQ(copy->getBounds().width, fire->getBounds().width * 1.3f);
    // grown around the picture's centre
    const ofPoint a = screenOrigin(fire);
    const ofPoint b = screenOrigin(copy);
    EXPECT_NEAR(b.x + copy->getBounds().width / 2, a.x + fire->getBounds().width / 2, 0.01);
    EXPECT_NEAR(b.y + copy->getBounds().height / 2, a.y + fire->getBounds().height / 2, 0.01);
    EXPECT_EQ(events.counts["event_element_down"], 1);
    EXPECT_EQ(events.counts["e_user_interaction"], 1);
    // a long drag that ends nowhere puts everything back
    game()->elementUp(fire, ofPoint(500, 500, 0));
    EXPECT_EQ(game()->getDragCopy(), nullptr);
    EXPECT_TRUE(fire->isVisible());
    EXPECT_FALSE(game()->dragLayer()->isVisible());
    EXPECT_EQ(game()->getSelectedElement(), nullptr);
}

TEST_F(LandscapeDrag, AThirdOverlapDoesNotHighlightAndAnyMoreDoes) {
    BaseElementImage* fire = picture(0, "fire");
    BaseElementImage* water = picture(1, "water");
    ASSERT_TRUE(fire && water);
    game()->elementDown(fire, ofPoint(5, 5, 0));
    game()->highlightCandidate(water, 0.3f);
    EXPECT_EQ(game()->getHighlighted(), nullptr);
    EXPECT_FLOAT_EQ(water->transform().getScale().x, 1.0f);
    game()->highlightCandidate(water, 0.30001f);
    EXPECT_EQ(game()->getHighlighted(), water);
    EXPECT_FLOAT_EQ(water->transform().getScale().x, 1.3f);
    // falling back to the threshold takes the highlight away again
    game()->highlightCandidate(water, 0.3f);
    EXPECT_EQ(game()->getHighlighted(), nullptr);
    EXPECT_FLOAT_EQ(water->transform().getScale().x, 1.0f);
}

TEST_F(LandscapeDrag, DropOnAReactingPairRecordsItAppliesItAndSwitchesToTheReactionPage) {
    EventLog events({"event_check_achievement", "event_element_up", "event_element_reaction"});
    demo.app.loadLayouts("layouts.xml");
    BaseElementImage* fire = picture(0, "fire");
    BaseElementImage* water = picture(1, "water");
    ASSERT_TRUE(fire && water);
    ASSERT_EQ(current()->getOpenedElements().count("steam"), 0u);
    dragOnto(fire, water);
    ASSERT_EQ(game()->getHighlighted(), water);
    const ofPoint waterOrigin = screenOrigin(water);
    game()->elementUp(fire, dropPoint);

    ASSERT_TRUE(lists().hasMessages("REACTION_ELEMENTS"));
    const std::string record = lists().pop("REACTION_ELEMENTS");
    JsonDocument json(record);
    ASSERT_EQ(json.getErrorDescription(), nullptr) << record;
    char rect[128];
    snprintf(rect, sizeof rect, "%.7f,%.7f,%.7f,%.7f", waterOrigin.x, waterOrigin.y, water->getBounds().width,
             water->getBounds().height);
    EXPECT_EQ(record, std::string("{\"game\":\"main_game_1\",\"elements\":[{\"name\":\"water\",\"rect\":\"") + rect +
                          "\"},{\"name\":\"fire\",\"rect\":\"" +
                          record.substr(record.find("\"fire\",\"rect\":\"") + 15,
                                        record.find("\"}]") - record.find("\"fire\",\"rect\":\"") - 15) +
                          "\"}],\"results\":[{\"name\":\"steam\",\"new\":true}],\"properties\":[{\"name\":\"heat\","
                          "\"value\":\"+5\"}],\"sources\":[\"fire\",\"water\"],\"cost\":0}");
    EXPECT_EQ(current()->getOpenedElements().count("steam"), 1u);
    EXPECT_EQ(events.counts["event_check_achievement"], 1);
    EXPECT_EQ(events.counts["event_element_reaction"], 1);
    EXPECT_TRUE(demo.app.getChangeWidgetController().hasPendingChanges());
    EXPECT_EQ(game()->getDragCopy(), nullptr);
    EXPECT_EQ(game()->getHighlighted(), nullptr);
    EXPECT_FLOAT_EQ(water->transform().getScale().x, 1.0f);
}

// Two drops before the page switch (in one frame, no update between): the first reaction
// ends the field's input, so the second pair is neither applied nor recorded; the reaction
// page takes the one record and none stays queued for a later reaction. Back on the page the
// field plays again.
TEST_F(LandscapeDrag, OnlyTheFirstOfTwoDropsBeforeThePageSwitchReacts) {
    EventLog events({"event_element_reaction", "event_element_down"});
    demo.app.loadLayouts("layouts.xml");
    BaseElementImage* fire = picture(0, "fire");
    BaseElementImage* earth = picture(0, "earth");
    BaseElementImage* water = picture(1, "water");
    ASSERT_TRUE(fire && earth && water);
    dragOnto(fire, water);
    game()->elementUp(fire, dropPoint);
    ASSERT_EQ(current()->getOpenedElements().count("steam"), 1u);
    EXPECT_TRUE(game()->isReactionStarted());
    EXPECT_TRUE(demo.app.getChangeWidgetController().hasPendingChanges());

    dragOnto(earth, water);
    EXPECT_EQ(game()->getDragCopy(), nullptr) << "no drag starts";
    EXPECT_TRUE(earth->isVisible());
    game()->elementUp(earth, dropPoint);
    game()->reactByNames("earth", "water");  // nor does a queued reaction
    EXPECT_EQ(current()->getOpenedElements().count("mud"), 0u);
    EXPECT_EQ(events.counts["event_element_reaction"], 1);
    EXPECT_EQ(events.counts["event_element_down"], 1);

    LayoutReaction reaction;
    reaction.loadXmlFile("reaction.xml");
    reaction.prepare();
    ASSERT_EQ(reaction.getResults().size(), 1u);
    EXPECT_EQ(reaction.getResults()[0].first, "steam");
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
    reaction.unload();

    root->deactivate();
    root->unload();
    root->prepare();
    root->activate();
    runUntilIdle();
    EXPECT_FALSE(game()->isReactionStarted());
}

// A record left queued when the page comes back (its reaction page never came) is dropped:
// the next reaction page shows the next reaction, not an old one.
TEST_F(LandscapeDrag, ThePageComingBackDropsAStaleReactionRecord) {
    lists().add("REACTION_ELEMENTS", "{\"game\":\"main_game_1\"}");
    root->deactivate();
    root->unload();
    root->prepare();
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
}

TEST_F(LandscapeDrag, AFailingPairShakesReportsAndCountsTheVoiceDown) {
    EventLog events({"event_element_reaction_failed"});
    BaseElementImage* air = picture(0, "air");
    BaseElementImage* earth = picture(1, "earth");
    ASSERT_TRUE(air && earth);
    ofSeedRandom(11);
    game()->attemptReaction(earth, air);
    ASSERT_EQ(events.json.size(), 1u);
    EXPECT_EQ(events.json[0],
              "event_element_reaction_failed { \"aspect\" : \"landscape\", \"element1\" : \"earth\", \"element2\" : "
              "\"air\" }");
    EXPECT_NE(game()->effectors().findByName("wrong_1"), nullptr);
    EXPECT_NE(game()->effectors().findByName("wrong_2"), nullptr);
    {
        // the pictures swing far enough to be seen: 10 units and more sideways
        const float home = earth->getPosition().x;
        float widest = 0;
        for (int i = 0; i < 20; ++i) {
            double frame = 15;
            game()->effectors().update(frame);
            widest = std::max(widest, std::fabs(earth->getPosition().x - home));
        }
        EXPECT_GE(widest, 10.0f);
    }
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
    // absent count reads 0: the voice plays and a new count from 5 to 14 is stored
    const uint32_t count = demo.app.getConfig()->getUInt("voice_no_count");
    EXPECT_GE(count, 5u);
    EXPECT_LE(count, 14u);
    game()->attemptReaction(earth, air);
    EXPECT_EQ(demo.app.getConfig()->getUInt("voice_no_count"), count - 1);
    // the next press finishes the shakes: both pictures are back where they were
    const ofPoint before = earth->getPosition();
    game()->elementDown(air, ofPoint(5, 5, 0));
    EXPECT_EQ(game()->effectors().findByName("wrong_1"), nullptr);
    EXPECT_NEAR(earth->getPosition().x, before.x, 5.01);
    game()->touchCancelled(ofPoint(5, 5, 0));
    EXPECT_EQ(game()->getDragCopy(), nullptr);
}

TEST_F(LandscapeDrag, AFailureReportStaysValidJsonForAnyName) {
    EventLog events({"event_element_reaction_failed"});
    BaseElementImage odd("a\"b\\c", "odd");
    BaseElementImage air("air", "air");
    game()->attemptReaction(&odd, &air);
    ASSERT_EQ(events.json.size(), 1u);
    EXPECT_NE(events.json[0].find("\"element1\" : \"a\\\"b\\\\c\""), std::string::npos) << events.json[0];
}

TEST_F(LandscapeDrag, AReleaseWithinTheCopysWidthIsAClickAndTheWidthItselfIsNot) {
    BaseElementImage* fire = picture(0, "fire");
    ASSERT_NE(fire, nullptr);
    game()->elementDown(fire, ofPoint(0, 0, 0));
    const float width = game()->getDragCopy()->getBounds().width;
    game()->elementUp(fire, ofPoint(width, 0, 0));
    EXPECT_EQ(game()->getSelectedElement(), nullptr);

    game()->elementDown(fire, ofPoint(0, 0, 0));
    game()->elementUp(fire, ofPoint(width - 0.5f, 0, 0));
    EXPECT_EQ(game()->getSelectedElement(), fire);
    EXPECT_TRUE(fire->isSelected());

    // a second click on the selected picture only deselects it
    game()->elementDown(fire, ofPoint(0, 0, 0));
    game()->elementUp(fire, ofPoint(0, 0, 0));
    EXPECT_EQ(game()->getSelectedElement(), nullptr);
    EXPECT_FALSE(fire->isSelected());
}

TEST_F(LandscapeDrag, AClickOnASecondPictureCombinesItWithTheSelectedOne) {
    BaseElementImage* fire = picture(0, "fire");
    BaseElementImage* water = picture(1, "water");
    ASSERT_TRUE(fire && water);
    game()->elementDown(fire, ofPoint(0, 0, 0));
    game()->elementUp(fire, ofPoint(0, 0, 0));
    ASSERT_EQ(game()->getSelectedElement(), fire);
    game()->elementDown(water, ofPoint(0, 0, 0));
    game()->elementUp(water, ofPoint(0, 0, 0));
    EXPECT_EQ(game()->getSelectedElement(), nullptr);
    EXPECT_EQ(current()->getOpenedElements().count("steam"), 1u);
    EXPECT_TRUE(lists().hasMessages("REACTION_ELEMENTS"));
}

TEST_F(LandscapeDrag, AGhostAsksToBeBoughtAndItsRecordGoesWhateverTheAnswer) {
    BaseElementImage* fire = picture(0, "fire");
    ASSERT_TRUE(fire && fire->getInfo());
    fire->getInfo()->ghostTime = 100;
    demo.app.getConfig()->setUInt("price_ghost_elem", 10);
    struct Case {
        uint32_t unlocks;
        uint32_t price;
    };
    for (const Case& c : {Case{0, 10}, Case{1, 10}, Case{2, 20}, Case{3, 20}, Case{4, 30}, Case{5, 30},
                          Case{6, 50}, Case{40, 50}}) {
        SCOPED_TRACE(c.unlocks);
        demo.app.getConfig()->setUInt("ghost_element_unlocks_count", c.unlocks);
        // a press does nothing; the release asks, even after a long drag
        game()->elementDown(fire, ofPoint(0, 0, 0));
        EXPECT_EQ(game()->getDragCopy(), nullptr);
        game()->elementUp(fire, ofPoint(400, 0, 0));
        ASSERT_EQ(game()->ghostPurchases().size(), 1u);
        const auto entry = *game()->ghostPurchases().begin();
        EXPECT_EQ(entry.second.element, "fire");
        EXPECT_EQ(entry.second.price, c.price);
        // answered "no" (or dropped without a box): the record goes, nothing is bought
        game()->dialogClosed(nullptr, entry.first);
        EXPECT_TRUE(game()->ghostPurchases().empty());
        EXPECT_EQ(fire->getInfo()->ghostTime, 100);
    }
}

}  // namespace
