// The portrait play screen's touches, drag and reaction attempt, and its hints, ghost
// purchases and requests, on the demo game ("main_game_1": water, fire, earth and air open in
// the group "basics"; fire with water gives steam).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoGameSetUp.h"
#include "gui/LayoutManager.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/ChangeWidgetController.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/MessageLists.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/WidgetLookup.h"
#include "ofUtils.h"
#include "desktop/SteamDevice.h"
#include "playfield/LayoutGroups.h"
#include "playfield/LayoutReaction.h"
#include "playfield/PlayfieldReaction.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"
#include "screens/TutorialPopup.h"

namespace {

// Path to the data directory, built from the QZ_SOURCE_DIR macro rather than the working
// directory. SetUp reads the game description from it.
const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

// Counts events by name and keeps their text and JSON payloads.
class Recorder : public EventListener {
public:
    // Registers this one object under every given name. The dispatcher is handed the bare `this`,
    // so a recorder must unregister before it dies. The destructor does that, which lets a test
    // keep its recorder as a local.
    explicit Recorder(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    ~Recorder() override { stopListening(); }
    // An event without payload only raises its count, and one carrying both JSON and text adds two
    // entries. Names that were never seen read as 0 or as an empty list, because the tests look
    // them up with operator[], so absence can be checked without a find.
    bool onEvent(Event* event) override {
        ++counts[event->name()];
        if (JsonDocument* json = event->json()) payloads[event->name()].push_back(json->toJson());
        if (const std::string* text = event->text()) payloads[event->name()].push_back(*text);
        return false;
    }
    std::map<std::string, int> counts;
    std::map<std::string, std::vector<std::string>> payloads;
};

// Runs a real LayoutGroups on the demo game with no window loop: a test queues messages or sends
// touches, then moves time itself through step and settle. Results are read from the screen, from
// the game, from the message lists that one page leaves for the next, and from a Recorder. The
// screen is not created in SetUp, because several tests must queue a message or add widgets before
// it is prepared.
class LayoutGroupsTouch : public ::testing::Test {
protected:
    // Points the process-wide instances at this fixture's members before the game flow starts. The
    // commodities are registered here so that commodity() finds mana and the three hints. The
    // fatal assertion at the end keeps a test body from running with a null game.
    void SetUp() override {
        loadDemoGame(demo, saves.path());
        demo.app.loadLayouts("layouts.xml");
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
        Commodities::setInstance(&registry);
        registry.loadText(
            "<Commodities><Commodity name='mana'/><Commodity name='hint1'/><Commodity name='hint2'/>"
            "<Commodity name='hint3'/></Commodities>",
            "test");
        GameFlow& flow = GameModule::of(demo.app).getGameFlow();
        flow.init(kData + "/tessel_zorvan.xml");
        flow.setCurrentGame("main_game_1");
        game = flow.getCurrentGame();
        ASSERT_NE(game, nullptr);
    }
    // Clears the global pointers while the members they point to still exist, so nothing dangling
    // is left for the next test. The screen itself is destroyed later, together with the fixture,
    // when these instances are already null.
    void TearDown() override {
        Commodities::setInstance(nullptr);
        NotificationMng::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    void step(double ms) {
        double e = ms;
        screen->update(e);
    }
    // Frames until no transition runs (the first one starts a queued appear).
    void settle() {
        // The zero-length frame lets a queued transition begin, otherwise the loop could see
        // nothing running and stop at once. Ten frames of 250 ms bound the wait at 2.5 s, so a
        // transition that never ends shows up as a failed expectation instead of a hang.
        step(0);
        for (int i = 0; i < 10 && screen->isTransitionRunning(); ++i) step(250);
    }
    void prepare() {
        screen.reset(new LayoutGroups());
        screen->prepare();
        settle();
    }
    // The screen with "basics" open on the left.
    void openBasics() {
        // Opens the group the way the page does, with an event whose text list holds the group and
        // the side. The event keeps a pointer to that list, so both live until onEvent returns. A
        // failed ASSERT here leaves only this helper, not the calling test.
        prepare();
        ASSERT_EQ(screen->getState(), LayoutGroups::StateField);
        const std::vector<std::string> left{"basics", "left"};
        Event open("e_open_group", nullptr, &left);
        screen->onEvent(&open);
        settle();
        ASSERT_EQ(screen->getState(), LayoutGroups::StateLeft);
    }
    // A missing name is reported but null is still returned, and callers dereference the result.
    // Ask only for elements of the group now open on the left.
    ElementImage* picture(const std::string& name) {
        ElementImage* found = screen->getLeftPanel().findPicture(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static ofPoint centre(const ofRectangle& r) { return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f); }
    // Press and release at the same point with no move between. The picture is looked up anew on
    // each tap, so the point follows the current layout.
    void tap(const std::string& element) {
        const ofPoint p = centre(picture(element)->getFrame());
        screen->touchDown(p);
        screen->touchUp(p);
    }
    Commodity* commodity(const std::string& name) { return registry.get(name); }
    MessageLists& lists() { return demo.app.getMessageLists(); }

    ScopedScreen scoped{1366, 768};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    NotificationMng notifications;
    Commodities registry;
    Game* game = nullptr;
    // Declared last so that it is destroyed first, while the demo app, the device and the
    // registries it was used with still exist.
    std::unique_ptr<LayoutGroups> screen;
};

TEST_F(LayoutGroupsTouch, TapATapBRecordsTheReactionWithPanelRectanglesAndSwitchesToTheReactionPage) {
    openBasics();
    Recorder events({"event_element_down", "event_element_up", "e_user_interaction", "event_check_achievement",
                     "event_element_reaction", "event_element_reaction_failed"});
    // Both frames are taken before the first tap, so the record is later compared with the
    // pictures at rest and not with a wobbling one.
    const ofRectangle fireRect = picture("fire")->getFrame();
    const ofRectangle waterRect = picture("water")->getFrame();
    ASSERT_EQ(game->getOpenedElements().count("steam"), 0u);

    // a tap is a drag that ends on itself: it selects, and the selection wobbles
    tap("fire");
    EXPECT_EQ(events.counts["event_element_down"], 1);
    EXPECT_EQ(events.counts["event_element_up"], 1);
    EXPECT_TRUE(screen->isElementSelected("fire"));
    EXPECT_FALSE(screen->getDragSource().isSet());
    // The angle runs at 18π radians per second, which is nine turns a second or a period of 111.1
    // ms, and 1000/36 is 27.8 ms. The expected value is computed from the screen's own elapsed
    // time, so it holds whatever that clock showed before this frame.
    step(1000.0 / 36);  // a quarter of a wobble period: the largest turn, 5 degrees
    EXPECT_NEAR(picture("fire")->transform().getRotation(), normalizeAngle(5.0f * std::sin(screen->getElapsed() / 1000 * 18 * 3.14159265)), 1e-3);
    EXPECT_NE(picture("fire")->transform().getRotation(), 0.0f);

    // the second tap combines: water (the dragged one) first, fire (the selection) second
    tap("water");
    EXPECT_FALSE(screen->getSelection().isSet());
    EXPECT_EQ(picture("fire")->transform().getRotation(), 0.0f);
    ASSERT_TRUE(lists().hasMessages("REACTION_ELEMENTS"));
    const std::string record = lists().pop("REACTION_ELEMENTS");
    // The whole text is compared, so key order and number format count too. Note the two orders:
    // "elements" follows the drag, water then fire, while "sources" lists fire before water.
    EXPECT_EQ(record, "{\"game\":\"main_game_1\",\"elements\":[{\"name\":\"water\",\"rect\":\"" +
                          rectToString(waterRect) + "\"},{\"name\":\"fire\",\"rect\":\"" + rectToString(fireRect) +
                          "\"}],\"results\":[{\"name\":\"steam\",\"new\":true}],\"properties\":[{\"name\":\"heat\","
                          "\"value\":\"+5\"}],\"sources\":[\"fire\",\"water\"],\"cost\":0}");
    JsonDocument parsed(record);
    EXPECT_EQ(parsed.getErrorDescription(), nullptr);
    EXPECT_EQ(game->getOpenedElements().count("steam"), 1u);
    EXPECT_EQ(events.counts["event_element_reaction"], 1);
    EXPECT_EQ(events.counts["event_element_reaction_failed"], 0);
    ASSERT_EQ(events.payloads["event_check_achievement"].size(), 1u);
    // Each name is followed by a comma, the last one included, and a newline ends the line: the
    // two elements in record order, then the result.
    EXPECT_EQ(events.payloads["event_check_achievement"][0], "water,fire,steam,\n");
    // The page switch is only queued at this point. The test never carries it out, which is why
    // the field can still be tapped below.
    EXPECT_TRUE(demo.app.getChangeWidgetController().hasPendingChanges());
    // a tap on the selection again only deselects it
    tap("earth");
    tap("earth");
    EXPECT_FALSE(screen->getSelection().isSet());
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
}

// Two tap-tap pairs before the page switch (in one frame, no update between): the first
// reaction ends the field's input, so the second pair is neither applied nor recorded; the
// reaction page takes the one record and none stays queued for a later reaction. Prepared
// again (the page came back), the field plays again.
TEST_F(LayoutGroupsTouch, OnlyTheFirstOfTwoPairsBeforeThePageSwitchReacts) {
    openBasics();
    Recorder events({"event_element_reaction", "event_element_down"});
    tap("fire");
    tap("water");
    ASSERT_EQ(game->getOpenedElements().count("steam"), 1u);
    EXPECT_TRUE(screen->isReactionStarted());
    EXPECT_TRUE(demo.app.getChangeWidgetController().hasPendingChanges());

    tap("earth");
    tap("water");
    EXPECT_FALSE(screen->getSelection().isSet());
    EXPECT_FALSE(screen->getDragSource().isSet());
    // Calls the attempt directly, without touches. The refusal must therefore sit in
    // attemptReaction as well as in the touch handling, or a caller such as a hint could start a
    // second reaction. The casts are needed because getLeftPanel gives a const reference.
    screen->attemptReaction(const_cast<GroupPanel*>(&screen->getLeftPanel()),
                            const_cast<GroupPanel*>(&screen->getLeftPanel()),
                            screen->getLeftPanel().indexOf("earth"), screen->getLeftPanel().indexOf("water"));
    EXPECT_EQ(game->getOpenedElements().count("mud"), 0u);
    EXPECT_EQ(events.counts["event_element_reaction"], 1);
    EXPECT_EQ(events.counts["event_element_down"], 2) << "the two taps of the first pair only";

    LayoutReaction reaction;
    reaction.loadXmlFile("reaction.xml");
    // Preparing the reaction page is what takes the record off the queue. The checks after it show
    // both that the record was the steam one and that nothing remained behind it.
    reaction.prepare();
    ASSERT_EQ(reaction.getResults().size(), 1u);
    EXPECT_EQ(reaction.getResults()[0].first, "steam");
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
    reaction.unload();

    // the page comes back; a record left queued meanwhile (its reaction page never came) goes
    lists().add("REACTION_ELEMENTS", "{\"game\":\"main_game_1\"}");
    // The same screen object goes through leaving and returning, so state that survives in its
    // members would show here. The started flag in particular has to be reset, or the field would
    // refuse every later pair.
    screen->deactivate();
    screen->unload();
    screen->prepare();
    settle();
    EXPECT_FALSE(screen->isReactionStarted());
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
    const std::vector<std::string> left{"basics", "left"};
    Event open("e_open_group", nullptr, &left);
    // The group is opened again by event because the taps below need its pictures on the left.
    screen->onEvent(&open);
    settle();
    tap("earth");
    tap("water");
    EXPECT_EQ(game->getOpenedElements().count("mud"), 1u);
}

TEST_F(LayoutGroupsTouch, ADragMarksTheElementUnderTheCopysCentreAndTheDropCombinesWithIt) {
    openBasics();
    Recorder events({"event_element_drag", "event_element_up"});
    ElementImage* fire = picture("fire");
    ElementImage* water = picture("water");
    const ofPoint start = centre(fire->getFrame());
    // The copy exists from the press on, before any movement, already enlarged to 1.2. The drag
    // source is identified by the panel's address.
    screen->touchDown(start);
    ASSERT_NE(screen->getDragCopy(), nullptr);
    EXPECT_EQ(screen->getDragSource().panel, &screen->getLeftPanel());
    EXPECT_FLOAT_EQ(screen->getDragCopy()->transform().getScale().x, 1.2f);
    EXPECT_EQ(screen->getDragCopy()->getElementName(), "fire");

    // the copy's centre over water: water is the drop candidate
    const ofPoint end = centre(water->getFrame());
    screen->touchMoved(end);
    EXPECT_EQ(events.counts["event_element_drag"], 1);
    EXPECT_EQ(screen->getDropCandidate().index, screen->getLeftPanel().indexOf("water"));
    // The finger started at fire's centre and ended at water's, so it travelled exactly the
    // distance between the two pictures. The copy moves by that same distance and its frame lands
    // on water's.
    EXPECT_EQ(screen->getDragCopy()->getFrame().x, water->getFrame().x);
    // off every element: no candidate
    screen->touchMoved(ofPoint(-500, -500));
    EXPECT_FALSE(screen->getDropCandidate().isSet());
    // Going back over water after leaving it shows that the candidate is worked out afresh on each
    // move, not remembered from the first time.
    screen->touchMoved(end);
    screen->touchUp(end);
    EXPECT_EQ(events.counts["event_element_up"], 1);
    EXPECT_FALSE(screen->getDragSource().isSet());
    EXPECT_FALSE(screen->getDropCandidate().isSet());
    ASSERT_TRUE(lists().hasMessages("REACTION_ELEMENTS"));
    // Only the beginning is compared: rfind with position 0 can match nowhere but at the start.
    // The rest of the record is covered by the tap test.
    const std::string record = lists().pop("REACTION_ELEMENTS");
    // the one dropped on comes first
    EXPECT_EQ(record.rfind("{\"game\":\"main_game_1\",\"elements\":[{\"name\":\"water\",\"rect\":\"" +
                               rectToString(water->getFrame()) + "\"},{\"name\":\"fire\"",
                           0),
              0u)
        << record;
}

TEST_F(LayoutGroupsTouch, ADropOutsideEveryElementAttemptsNothingAndKeepsTheSelection) {
    openBasics();
    tap("fire");
    ASSERT_TRUE(screen->isElementSelected("fire"));
    // Pressing another element starts a drag without replacing the selection, so fire must stay
    // selected both during and after air's drag. The point (-500, -500) lies outside the 1366 by
    // 768 screen and so over no element.
    screen->touchDown(centre(picture("air")->getFrame()));
    screen->touchMoved(ofPoint(-500, -500));
    screen->touchUp(ofPoint(-500, -500));
    EXPECT_TRUE(screen->isElementSelected("fire"));
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
    EXPECT_FALSE(screen->getDragSource().isSet());
}

TEST_F(LayoutGroupsTouch, AFailedPairShakesReportsAndCountsTheVoiceDown) {
    openBasics();
    Recorder events({"event_element_reaction_failed"});
    // Fixes the random sequence so that the shake phases and the drawn voice count are the same on
    // every run. The checks still test ranges, not the values this seed gives.
    ofSeedRandom(7);
    GroupPanel* left = const_cast<GroupPanel*>(&screen->getLeftPanel());
    const int air = left->indexOf("air");
    const int earth = left->indexOf("earth");
    screen->attemptReaction(left, left, earth, air);
    ASSERT_EQ(events.payloads["event_element_reaction_failed"].size(), 1u);
    EXPECT_EQ(events.payloads["event_element_reaction_failed"][0],
              "{ \"aspect\" : \"portrait\", \"element1\" : \"earth\", \"element2\" : \"air\" }");
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
    // Both elements of the pair shake, each with its own random starting phase within one turn.
    // The upper bound 6.2832 is 2π rounded up.
    ASSERT_EQ(screen->getShakes().size(), 2u);
    for (const auto& shake : screen->getShakes()) {
        EXPECT_GE(shake.second.phase, 0.0f);
        EXPECT_LT(shake.second.phase, 6.2832f);
    }
    // the first failure after a fresh configuration plays the voice and draws 5 to 14
    const uint32_t count = demo.app.getConfig()->getUInt("voice_no_count");
    EXPECT_GE(count, 5u);
    EXPECT_LE(count, 14u);
    // A failed pair does not end the field's input, so the same pair can be tried again. While the
    // counter is above zero a failure only lowers it by one.
    screen->attemptReaction(left, left, earth, air);
    EXPECT_EQ(demo.app.getConfig()->getUInt("voice_no_count"), count - 1);

    // the shake moves far enough sideways to be seen (a few units vanished on a small
    // window), never farther than its amplitude, and is over after 0.7 s
    float widest = 0;
    // Ten frames of 30 ms sample the first 300 ms of the shake. The single frame of 450 ms after
    // the loop brings the total to 750 ms, past the 700 ms the shake lasts. The 0.01 allows for
    // float rounding at the peak.
    for (int i = 0; i < 10; ++i) {
        step(30);
        for (const auto& shake : screen->getShakes()) {
            EXPECT_LE(std::fabs(shake.second.offset), LayoutGroups::kShakeUnits + 0.01f);
            widest = std::max(widest, std::fabs(shake.second.offset));
        }
    }
    EXPECT_GE(widest, 10.0f);
    step(450);
    EXPECT_TRUE(screen->getShakes().empty());
}

// A game whose three conditions for applying a found reaction are set by the test.
class ConditionsGame : public Game {
public:
    bool light = true, elements = true, slot = true;
    bool hasLightForReaction() override { return light; }
    bool hasEnoughElements(const ReactionSource&) override { return elements; }
    bool hasFreeSlot(const ReactionSource&, const ReactionResult&, int) override { return slot; }
};

TEST(PlayfieldReaction, AFoundReactionIsRefusedByTheFirstMissingCondition) {
    struct Case {
        bool light, elements, slot;
        const char* box;
    };
    // The order of the checks is light, then elements, then slot, and an empty name means the
    // reaction may go ahead. With all three missing the answer is "no_enough_light"; with light
    // present but the other two missing it is "no_enough_ele". Reordering the checks would change
    // which box the player sees.
    for (const Case& c : {Case{true, true, true, ""}, Case{false, true, true, "no_enough_light"},
                          Case{false, false, false, "no_enough_light"}, Case{true, false, false, "no_enough_ele"},
                          Case{true, true, false, "no_free_slot"}}) {
        ConditionsGame game;
        game.light = c.light;
        game.elements = c.elements;
        game.slot = c.slot;
        EXPECT_EQ(reactionRefusal(game, ReactionSource(), ReactionResult(), 10), c.box)
            << c.light << c.elements << c.slot;
    }
}

TEST(PlayfieldReaction, ReportsAndRecordsStayValidJsonForAnyName) {
    // The names cover what can break hand-written JSON: a quote, a backslash, a newline and
    // control characters. The last one would do harm if a name were ever used as a printf format.
    for (const std::string& name : {std::string("plain"), std::string("a\"b"), std::string("back\\slash"),
                                    std::string("line\nfeed"), std::string("\x01\x1f"), std::string("%s%n")}) {
        SCOPED_TRACE(name);
        JsonDocument report(failedReactionReport("portrait", name, "air"));
        ASSERT_EQ(report.getErrorDescription(), nullptr);
        // The tested name goes into each kind of text the record holds: game, element, result,
        // property and source. One place that forgot to escape would make the parse fail.
        ReactionRecord record;
        record.game = name;
        record.elements[0] = ReactionRecord::Element{name, ofRectangle(1, 2, 3, 4)};
        record.elements[1] = ReactionRecord::Element{"air", ofRectangle()};
        record.results.emplace_back(name, true);
        record.properties.push_back(ReactionProperty{name, std::string(), name});
        record.sources = {name, "air"};
        JsonDocument json(record.toJson());
        EXPECT_EQ(json.getErrorDescription(), nullptr) << record.toJson();
    }
    EXPECT_EQ(failedReactionReport("portrait", "fire", "water"),
              "{\"aspect\":\"portrait\",\"element1\":\"fire\",\"element2\":\"water\"}");
}

TEST(PlayfieldReaction, GhostPriceFollowsTheUnlockCount) {
    struct Case {
        uint32_t unlocks;
        uint32_t multiplier;
    };
    // The multiplier rises in steps: 1 up to one unlock, 2 for two and three, 3 for four and five,
    // and 5 from six on. With a base of 10 the price goes 10, 10, 20, 20, 30, 30, 50. The huge
    // count shows that the last step has no upper end.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 3}, Case{5, 3}, Case{6, 5},
                          Case{4000000000u, 5}}) {
        EXPECT_EQ(ghostElementPrice(10, c.unlocks), 10 * c.multiplier) << c.unlocks;
    }
    // a price from data that would overflow stays at the largest price
    EXPECT_EQ(ghostElementPrice(4000000000u, 6), 4294967295u);
}

TEST_F(LayoutGroupsTouch, SelectElementOpensTheGroupAndSelectsAnOpenedElement) {
    // Must be queued before prepare, which is when the screen picks the request up.
    lists().add("SELECT_ELEMENT", "fire");
    prepare();
    // Opening the group can take more than one transition, and each settle waits for one run of
    // them. The extra settle afterwards gives the selection its frames once the group is open.
    for (int i = 0; i < 6 && screen->getState() != LayoutGroups::StateLeft; ++i) settle();
    settle();
    EXPECT_EQ(screen->getState(), LayoutGroups::StateLeft);
    EXPECT_EQ(screen->getLeftPanel().picture()->getGroup(), "basics");
    EXPECT_TRUE(screen->isElementSelected("fire"));
    EXPECT_EQ(screen->getElementToSelect(), "");
    EXPECT_TRUE(screen->ghostPurchases().empty());
}

TEST_F(LayoutGroupsTouch, GhostOffersAreMadeForWaitingGhostsOnlyAndChargeOnlyWhenReleased) {
    Commodity* mana = commodity("mana");
    ASSERT_NE(mana, nullptr);
    mana->add(100, false);
    // The base price, which is multiplied according to the number of ghosts unlocked so far.
    demo.app.getConfig()->setUInt("price_ghost_elem", 10);

    // an element the game never opened: refused, nothing asked, nothing charged; its group
    // still opens on the left and nothing is selected
    lists().add("SELECT_ELEMENT", "cloud");
    prepare();
    EXPECT_TRUE(screen->ghostPurchases().empty());
    EXPECT_EQ(screen->getRequestedGroup(0), "");  // served after the appear
    for (int i = 0; i < 6 && screen->isTransitionRunning(); ++i) settle();
    EXPECT_EQ(screen->getLeftPanel().picture()->getGroup(), "weather");
    EXPECT_FALSE(screen->getSelection().isSet());
    // Three different reasons for refusal: never opened, already usable, and unknown to the game.
    // None of them may leave a purchase record behind.
    EXPECT_FALSE(screen->showGhostPurchase("cloud"));
    EXPECT_FALSE(screen->showGhostPurchase("fire"));  // usable already
    EXPECT_FALSE(screen->showGhostPurchase("no_such_element"));
    EXPECT_TRUE(screen->ghostPurchases().empty());
    // The game flow refuses on its own too, so mana is not charged even when the screen's check is
    // bypassed.
    EXPECT_FALSE(GameModule::of(demo.app).getGameFlow().unlockGhostElement("cloud", 10));
    EXPECT_EQ(mana->getAmount(), 100u);

    // a waiting ghost: the price at the unlock count; "no" buys nothing, the record goes
    game->openElement("steam", 1000, false);
    ASSERT_FALSE(game->isElementAvailable("steam"));
    // Six unlocks give the multiplier 5, so the offer below costs 10 * 5 = 50.
    demo.app.getConfig()->setUInt("ghost_element_unlocks_count", 6);
    ASSERT_TRUE(screen->showGhostPurchase("steam"));
    ASSERT_EQ(screen->ghostPurchases().size(), 1u);
    // The map's key is the dialog's tag. It is the only link between a closing dialog and the
    // element and price that were offered.
    int tag = screen->ghostPurchases().begin()->first;
    EXPECT_EQ(screen->ghostPurchases().begin()->second.element, "steam");
    EXPECT_EQ(screen->ghostPurchases().begin()->second.price, 50u);
    // A null box counts as "no": the record is dropped and no mana is taken.
    screen->dialogClosed(nullptr, tag);
    EXPECT_TRUE(screen->ghostPurchases().empty());
    EXPECT_EQ(mana->getAmount(), 100u);

    // "yes": the ghost is released and paid for
    demo.app.getConfig()->setUInt("ghost_element_unlocks_count", 2);
    ASSERT_TRUE(screen->showGhostPurchase("steam"));
    tag = screen->ghostPurchases().begin()->first;
    EXPECT_EQ(screen->ghostPurchases().begin()->second.price, 20u);
    JMessageBox box;
    // A result of 1 is "yes". The offer was made at two unlocks, so it costs 10 * 2 = 20: mana
    // falls from 100 to 80 and the unlock count rises to 3, which the next price will use.
    box.result = 1;
    screen->dialogClosed(&box, tag);
    EXPECT_TRUE(screen->ghostPurchases().empty());
    EXPECT_TRUE(game->isElementAvailable("steam"));
    EXPECT_EQ(mana->getAmount(), 80u);
    EXPECT_EQ(demo.app.getConfig()->getUInt("ghost_element_unlocks_count"), 3u);
}

TEST_F(LayoutGroupsTouch, SelectElementOfAGhostOffersItOpensItsGroupAndSelectsNothing) {
    game->openElement("steam", 1000, false);
    lists().add("SELECT_ELEMENT", "steam");
    // Uses the screen's own prepare, not the fixture's, which would also run the appear
    // transition. That way the requested group can be seen before it is served and cleared.
    screen.reset(new LayoutGroups());
    screen->prepare();
    EXPECT_EQ(screen->ghostPurchases().size(), 1u);
    EXPECT_EQ(screen->getRequestedGroup(0), "weather");
    EXPECT_EQ(screen->getElementToSelect(), "");
}

TEST_F(LayoutGroupsTouch, HintOfKindThreeWithBothGroupsOpenAttemptsAtOnce) {
    prepare();
    // Puts the field into the state with both sides open first, so the hint has no group left to
    // open and its pair can be tried without a transition.
    screen->requestGroups("basics", "basics");
    for (int i = 0; i < 6 && (screen->isTransitionRunning() || screen->getState() != LayoutGroups::StateBoth); ++i)
        settle();
    ASSERT_EQ(screen->getState(), LayoutGroups::StateBoth);
    Recorder events({"use_hint_3", "event_hint_use"});
    commodity("hint3")->add(1, false);
    screen->onHintChosen(3);
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
    EXPECT_EQ(events.counts["use_hint_3"], 1);
    EXPECT_EQ(commodity("hint3")->getAmount(), 0u);
    // one frame later the pair is attempted
    step(16);
    ASSERT_TRUE(lists().hasMessages("REACTION_ELEMENTS"));
    JsonDocument record(lists().pop("REACTION_ELEMENTS"));
    ASSERT_EQ(record.getErrorDescription(), nullptr);
    // Both requested elements are cleared once the pair is tried, otherwise a later frame would
    // attempt it again.
    EXPECT_EQ(screen->getRequestedElement(0), "");
    EXPECT_EQ(screen->getRequestedElement(1), "");
    EXPECT_TRUE(demo.app.getChangeWidgetController().hasPendingChanges());
}

TEST_F(LayoutGroupsTouch, HintOfKindThreeOpensASharedGroupOnBothSidesThenAttempts) {
    prepare();
    commodity("hint3")->add(1, false);
    screen->onHintChosen(3);
    // Stops at the first record, since the attempt comes only after the groups have opened. The
    // round limit turns a hint that never attempts into a failed check.
    for (int i = 0; i < 6 && !lists().hasMessages("REACTION_ELEMENTS"); ++i) settle();
    EXPECT_EQ(screen->getState(), LayoutGroups::StateBoth);
    EXPECT_EQ(screen->getLeftPanel().picture()->getGroup(), "basics");
    EXPECT_EQ(screen->getRightPanel().picture()->getGroup(), "basics");
    EXPECT_TRUE(lists().hasMessages("REACTION_ELEMENTS"));
}

TEST_F(LayoutGroupsTouch, HintsOfKindsOneAndTwoAndAnEmptyHintCommodity) {
    prepare();
    Recorder events({"use_hint_1", "use_hint_2"});
    // none left: nothing is spent or shown
    screen->onHintChosen(2);
    EXPECT_EQ(events.counts["use_hint_2"], 0);
    EXPECT_EQ(screen->getState(), LayoutGroups::StateField);

    // a hint page that is only a stand-in: that kind is not offered and costs nothing
    commodity("hint1")->add(1, false);
    // No list of this name exists, so Hint1 is known only through the hand-made entry that
    // follows. Its last argument, true, is what makes isStandInLayout answer yes.
    demo.app.loadLayouts("no_such_list.xml");
    demo.app.getLayoutManager()->addLayoutInfo("Layout", "Hint1", "demo_empty.xml", true);
    ASSERT_TRUE(demo.app.isStandInLayout("Hint1"));
    EXPECT_FALSE(LayoutGroups::isHintKindOffered(1));
    screen->onHintChosen(1);
    EXPECT_EQ(events.counts["use_hint_1"], 0);
    EXPECT_EQ(commodity("hint1")->getAmount(), 1u);
    EXPECT_FALSE(lists().hasMessages("HINT_ELEMENT"));

    // with a hint page of its own the kind spends the hint and names the element to find
    demo.app.loadLayouts("no_such_list.xml");
    // The same page file, this time without the flag. Only that difference makes the kind
    // available.
    demo.app.getLayoutManager()->addLayoutInfo("Layout", "Hint1", "demo_empty.xml");
    EXPECT_TRUE(LayoutGroups::isHintKindOffered(1));
    screen->onHintChosen(1);
    EXPECT_EQ(events.counts["use_hint_1"], 1);
    EXPECT_EQ(commodity("hint1")->getAmount(), 0u);
    ASSERT_TRUE(lists().hasMessages("HINT_ELEMENT"));
    const std::string element = lists().pop("HINT_ELEMENT");
    // The hint chooses the element, so the test checks a property of the choice instead of a fixed
    // name: it must be one the player has not opened yet.
    EXPECT_EQ(game->getOpenedElements().count(element), 0u) << element;

    commodity("hint2")->add(1, false);
    screen->onHintChosen(2);
    EXPECT_EQ(events.counts["use_hint_2"], 1);
    for (int i = 0; i < 6 && screen->getState() != LayoutGroups::StateBoth; ++i) settle();
    EXPECT_EQ(screen->getState(), LayoutGroups::StateBoth);
    EXPECT_EQ(screen->getLeftPanel().picture()->getGroup(), "basics");
    // Kind two stops after opening the groups and leaves the combining to the player, whereas kind
    // three goes on to attempt the pair.
    EXPECT_FALSE(lists().hasMessages("REACTION_ELEMENTS"));
}

TEST_F(LayoutGroupsTouch, TheHintDialogOpensOnTheCommandAndClosesOnAnyRelease) {
    prepare();
    EXPECT_TRUE(screen->handleCommand("show_hints", {}));
    ASSERT_NE(screen->getHintDialog(), nullptr);
    EXPECT_EQ(screen->getHintDialog()->getParent(), screen.get());
    EXPECT_GT(screen->getHintDialog()->getZ(), TutorialPopup::kArrowZ) << "the tutorial's arrows draw below the box";
    // the demo has a hint page: every kind is offered
    for (const char* kind : {"1", "2", "3"}) {
        Widget* item = screen->getHintDialog()->findChild(kind, false);
        ASSERT_NE(item, nullptr) << kind;
        EXPECT_TRUE(item->isVisible()) << kind;
    }
    // The command is a toggle: the second call closes the dialog and still reports the command as
    // handled.
    EXPECT_TRUE(screen->handleCommand("show_hints", {}));
    EXPECT_FALSE(screen->isHintDialogShown());

    screen->handleCommand("show_hints", {});
    ASSERT_TRUE(screen->isHintDialogShown());
    screen->touchDown(ofPoint(5, 5));
    screen->touchUp(ofPoint(5, 5));
    EXPECT_FALSE(screen->isHintDialogShown());

    screen->handleCommand("show_hints", {});
    // Anything that can post an event can close the dialog this way, without knowing the screen.
    EventDispatcher::instance().post("event_kill_hint_dialog", nullptr);
    EXPECT_FALSE(screen->isHintDialogShown());
    // the screen going away with its dialog shown takes the dialog along
    screen->handleCommand("show_hints", {});
    // There is no check after this line: the test passes if destroying the screen with its dialog
    // still attached completes without a crash.
    screen.reset();
}

TEST_F(LayoutGroupsTouch, TheBadgeFollowsTheCountOfNewLogEntries) {
    screen.reset(new LayoutGroups());
    // The toolbar is built by hand and attached before prepare, so the badge is in place when the
    // screen looks for it. Each widget is marked as owned and handed to its parent, so the test
    // deletes none of them.
    auto* toolbar = new Widget("toolbar");
    toolbar->setOwned(true);
    auto* log = new JButton("log");
    log->setOwned(true);
    auto* badge = new JImage("badge");
    badge->setOwned(true);
    log->addChild(badge, 0, true);
    toolbar->addChild(log, 0, true);
    screen->addChild(toolbar, 0, true);
    screen->prepare();
    ASSERT_EQ(screen->findBadge(), badge);
    struct Case {
        int32_t count;
        const char* image;
    };
    // Counts above three keep the third picture. The closing 0 comes after a shown badge, which
    // proves that the picture is removed again and not merely never set.
    for (const Case& c : {Case{0, ""}, Case{1, "interface/new1.png"}, Case{2, "interface/new2.png"},
                          Case{3, "interface/new3.png"}, Case{7, "interface/new3.png"}, Case{0, ""}}) {
        notifications.newInLogCount = c.count;
        step(16);
        EXPECT_EQ(screen->getBadgeImage(), c.image) << c.count;
        EXPECT_EQ(badge->getImage() != nullptr, *c.image != '\0') << c.count;
    }
    notifications.newInLogCount = 1;
    step(16);
    // The use count must be exactly one, even though this picture was already shown and dropped in
    // the loop above. Releasing the textures has to give that use back and also clear the badge's
    // image, or the widget would keep pointing at a released picture.
    EXPECT_EQ(demo.useCount("interface/new1.png"), 1);
    screen->releaseTextures();
    EXPECT_EQ(demo.useCount("interface/new1.png"), 0);
    EXPECT_EQ(badge->getImage(), nullptr);
}

}  // namespace
