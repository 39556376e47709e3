// The quest screens of the mini game: the quest board with its entries, the skip and its
// boxes, the completion dialog, the quest badge and the quest's head-up display, in a small
// world of test layouts with the application's own dialog queues and input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "app/Localization.h"
#include "game/Commodities.h"
#include "game/GameRegistry.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "gui/ScrollView.h"
#include "rpg/RPGBadgeControl.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuest.h"
#include "rpg/RPGQuestBoard.h"
#include "rpg/RPGQuestCompleteDialog.h"
#include "rpg/RPGQuestControl.h"
#include "rpg/RPGQuestManager.h"
#include "rpg/RPGQuestWidget.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"
#include "utils/Utf8.h"

namespace {

using namespace rpg;

// The time the quests read through questScreenClock. SetUp picks a second that draws gold, and
// EntriesShowTheirRewardsAndPictures moves it to get the other reward types. Nothing else advances
// it, so draws stay the same however long a test runs.
int64_t g_questScreenSeconds = 1;
int64_t questScreenClock() { return g_questScreenSeconds; }

// Tries the seconds from 1 upwards, seeds the generator with each, and returns the first whose
// next draw modulo 3 equals the wanted type. The type must lie in 0 to 2: no remainder ever equals
// 3, so such a call would loop for ever. The generator is left seeded with the returned value.
int64_t questScreenSecondsFor(int type) {
    for (int64_t seconds = 1;; ++seconds) {
        qzSrand(static_cast<unsigned>(seconds));
        if (qzRand() % 3 == type) return seconds;
    }
}

class QuestScreenDevice : public screentest::FakeDevice {
public:
    // Answers from a plain switch, so that one test can see both sides of a short purse: with
    // false the box only dismisses, with true it offers the way to the bank.
    // AShortPurseSaysSoOrOffersTheBank turns it on halfway through.
    bool canBuyCurrency() override { return sellsGold; }
    bool sellsGold = false;
};

// The picture property carries the quest's id in its key, and only a_hunt has one here, which lets
// a test see that b_run's picture stays empty. The button text starts at 40 and is 116 wide, so
// its centre is at 98, while the centre of the 160 wide button is at 80; the text's place thus
// tells the skip from the accept.
const char* const kQuestScreenEntry =
    "<Widget width='600' height='140'><Properties>"
    "<Property key='frame_active'>rpg/active.png</Property><Property key='frame_normal'>rpg/normal.png</Property>"
    "<Property key='quest_image_a_hunt'>rpg/hunt.png</Property></Properties>"
    "<Image name='frame' width='600' height='140'/><Image name='quest_image' width='96' height='96'/>"
    "<Text name='title' x='100' width='300' height='30'/><Text name='description' x='100' y='30' width='300'/>"
    "<Text name='xp_amount' x='100' y='100' width='60' height='30'/>"
    "<Widget name='bottle_reward' x='170' y='100' width='80' height='30'><Image name='img_red'/><Image name='img_blue'/>"
    "<Text name='bottle_amount' x='20' width='60' height='30'/></Widget>"
    "<Widget name='money_reward' x='260' y='100' width='80' height='30'><Text name='money_amount' width='60' height='30'/>"
    "</Widget>"
    "<Button name='button' x='420' y='40' width='160' height='56'><State name='skip'/>"
    "<Text name='button_text' x='40' width='116' height='56' text='ACCEPT'/></Button></Widget>";

// Each reward other than the experience sits in a container of its own with its value label
// inside. The tests check the container for visibility and the label for text, so both names of a
// pair must stay in step with the names they look up.
const char* const kQuestScreenComplete =
    "<Dialog x='383' y='184' width='600' height='400'><Text name='title' width='600' height='40'/>"
    "<Text name='xp_value' y='60' width='100' height='40'/>"
    "<Widget name='money' y='110' width='200' height='40'><Text name='money_value' width='100' height='40'/></Widget>"
    "<Widget name='redbottle' y='160' width='200' height='40'><Text name='redbottle_value' width='100' height='40'/>"
    "</Widget>"
    "<Widget name='bluebottle' y='210' width='200' height='40'><Text name='bluebottle_value' width='100' height='40'/>"
    "</Widget>"
    "<Button name='button' x='200' y='300' width='200' height='56'/>"
    "<Button name='close_button' x='550' y='10' width='40' height='40'/></Dialog>";

// Three quests: two hunts (one kill each) and a run; "zz_done" has a stage too.
const char* const kQuestScreenQuests =
    "<Quests>"
    "<Quest id='b_run' title='T_RUN' description='D_RUN' xp='10' reward_cost='20'><Stage stage='1'>"
    "<Goal id='r' type='run' description='%d to go' start_coefficient='20'/></Stage></Quest>"
    "<Quest id='a_hunt' title='T_HUNT' description='D_HUNT' xp='10' reward_cost='20'><Stage stage='1'>"
    "<Goal id='k' type='kill' description='%d left' start_coefficient='1'/></Stage></Quest>"
    "<Quest id='c_hunt' title='T_HUNT2' description='D_HUNT2' xp='10' reward_cost='20'><Stage stage='1'>"
    "<Goal id='k' type='kill' start_coefficient='2'/></Stage></Quest>"
    "</Quests>";

// Shared ground of the screen tests: a page with the quest button, badges and quest display, plus
// an empty RPGBank page to leave to and come back from. Going to the bank and back is how the
// tests make the game page prepare itself again.
class RPGQuestScreens : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        // Installed before anything else is built and once more after setUpWorld, so the device
        // whose selling the test controls is the current one in the tests, whatever the base class
        // set in between.
        Device::setInstance(&sellingDevice);
        registerRpgClasses();
        registry.loadText("<Commodities><Commodity name='gold'/></Commodities>", "test");
        // The registry is a member of the fixture and only its address is handed over. TearDown
        // therefore takes the pointer back before the member is destroyed.
        Commodities::setInstance(&registry);
        dir.write("aspect/test/rpg/quest/quest_board.xml",
                  "<Dialog x='283' y='84' width='800' height='600'>"
                  "<Button name='close_button' x='750' y='10' width='40' height='40'/>"
                  "<ScrollView name='scroll_field' x='20' y='60' width='760' height='520'/></Dialog>");
        // The layouts are written under the aspect named test before any board or dialog is
        // opened. A test that needs another layout, as
        // ACompletionDialogWithoutItsLabelsShowsWhatItHas does, overwrites the file before the
        // dialog is made.
        dir.write("aspect/test/rpg/quest/quest.xml", kQuestScreenEntry);
        dir.write("aspect/test/rpg/quest/quest_complete.xml", kQuestScreenComplete);
        // Both bottles cost 8 gold, so the quests' reward of 20 gold divides into 2 bottles with 4
        // gold left over; the expected "+2" and "+4" come from this. The item junk_a has the text
        // "null" as its group, the case that the badge without a group must not count.
        dir.write("rpg/database.xml",
                  std::string("<Database><Objects>"
                              "<RPGObjectInfo id='health'><Info>{\"info\": {\"price\": 8}}</Info></RPGObjectInfo>"
                              "<RPGObjectInfo id='power'><Info>{\"info\": {\"price\": 8}}</Info></RPGObjectInfo>"
                              "<RPGObjectInfo id='shopItems'><Info>{\"info\": {\"shopItems\": ["
                              "{\"id\": \"helmet_a\", \"group\": \"helmet\", \"level\": 0},"
                              "{\"id\": \"sword_a\", \"group\": \"sword\", \"level\": 0},"
                              "{\"id\": \"junk_a\", \"group\": \"null\", \"level\": 0}]}}</Info></RPGObjectInfo>"
                              "</Objects>") +
                      kQuestScreenQuests + "</Database>");
        setUpWorld({{"RPGGame", {"Layout", pageLayout()}}, {"RPGBank", {"Layout", "<Layout/>"}}});
        Device::setInstance(&sellingDevice);
        // The clock is set and installed before the database loads and the page is shown, so that
        // any reward drawn from here on is gold. The expected 20 gold of the paid skip rests on
        // that.
        g_questScreenSeconds = questScreenSecondsFor(RPGQuest::kGold);
        RPGQuest::setClock(&questScreenClock);
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        RPGGame::instance().prepareEntry();
        show("RPGGame");
    }
    void TearDown() override {
        // Done first, while the game and the quest catalogue still exist, because several tests
        // end with the board or a box still up. Resetting the game and the database before the
        // application has forgotten its dialogs would turn that order round.
        app.getDialogManager().forgetHost(&app);
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        // The clock and the commodities are global pointers; they are cleared so that the next
        // test does not start with this fixture's clock or with a registry that is about to be
        // destroyed.
        RPGQuest::setClock(nullptr);
        Commodities::setInstance(nullptr);
        screentest::ScreenWorld::TearDown();
    }
    // The three group badges differ only in their group: helmet, sword and none. The quest display
    // has its own picture property, separate from the one in the entry layout, so its picture is
    // found without the board. Being virtual, the page can be replaced by a derived fixture.
    virtual std::string pageLayout() const {
        return "<Layout>"
               "<Button name='quest_button' x='20' y='20' width='88' height='88'>"
               "<Click cmd='quest_dialog' handler='RPGGame'/>"
               "<RPGBadgeControlNeedGetQuest name='quest_badge' width='20' height='20'/></Button>"
               "<RPGQuestControl name='quest_control' x='120' y='20' width='400' height='150'>"
               "<Properties><Property key='quest_image_a_hunt'>rpg/hunt.png</Property></Properties>"
               "<Image name='quest_image' width='80' height='80'/>"
               "<ProgressBarWidget name='quest' x='90' y='30' width='200' height='20'/>"
               "<Button name='btn' x='300' y='20' width='40' height='40'/>"
               "<Text name='goal' y='90' width='400' height='50'/></RPGQuestControl>"
               "<RPGBadgeControl name='badge_helmet' group='helmet' width='20' height='20'/>"
               "<RPGBadgeControl name='badge_sword' group='sword' width='20' height='20'/>"
               "<RPGBadgeControl name='badge_any' width='20' height='20'/>"
               "</Layout>";
    }

    RPGQuestManager& manager() { return RPGDatabase::instance().questManager; }
    // The id must be one from the catalogue: findQuest returns null for an unknown one, and the
    // result is dereferenced at once.
    RPGQuest& quest(const std::string& id) { return *manager().findQuest(id); }
    RPGPlayerLogic& hero() { return RPGGame::instance().getHeroLogic(); }
    TPurse& purse() { return RPGGame::instance().purse; }

    // Accepts the entry's quest and lets more than a double click's time pass.
    void accept(RPGQuestWidget* entry) {
        tap(buttonOf(entry));
        frames(2);
        // Added to the two frames before it, this passes the whole double click limit since the
        // accepting tap. Without it the next tap on the same button, now the skip, would be
        // swallowed as the second half of a double click.
        frame(RPGQuestWidget::kDoubleClickMs);
    }
    // Opens the board as the quest button does and lets it come up.
    RPGQuestBoard* openBoard() {
        tap("quest_button");
        // The board already exists right after the tap but only waits in the dialog queue; these
        // frames let the queue bring it up. AnAspectChangeDropsTheBoardWaitingOrShown leaves them
        // out on purpose to catch the waiting state.
        frames(4);
        return RPGGame::instance().getQuestBoard();
    }
    // Collects the entries among the direct children of the scroll field's content, in list order,
    // and returns an empty list when the board, field or content is missing. The pointers belong
    // to the current list, so the tests ask again after an accept, a skip or a rebuild instead of
    // keeping old ones.
    std::vector<RPGQuestWidget*> entries(RPGQuestBoard* board) {
        std::vector<RPGQuestWidget*> out;
        ScrollView* field = board ? board->getScrollField() : nullptr;
        Widget* content = field ? field->getContent() : nullptr;
        if (!content) return out;
        for (Widget* child : content->children())
            if (auto* entry = dynamic_cast<RPGQuestWidget*>(child)) out.push_back(entry);
        return out;
    }
    static JButton* buttonOf(Widget* entry) { return dynamic_cast<JButton*>(entry->findChild("button", true)); }
    // Gives "(none)" for a missing label, so that a label that is absent and one that is empty
    // fail differently.
    static std::string textOf(Widget* root, const std::string& name) {
        Label* label = Widget::findLabel(root, name, true);
        return label ? label->getText() : std::string("(none)");
    }
    // False stands for a hidden widget and for a missing one alike. An expectation of false
    // therefore does not prove that the layout holds the widget.
    static bool shownIn(Widget* root, const std::string& name) {
        Widget* widget = root->findChild(name, true);
        return widget && widget->isVisible();
    }
    // The box the application shows now.
    JMessageBox* appBox() {
        // Runs three frames first, so that a box just queued can become the current dialog. The
        // result is null when the current dialog is no JMessageBox; the board is none, so with
        // only the board up this reads as "no question asked".
        frames(3);
        return dynamic_cast<JMessageBox*>(app.getDialogManager().getCurrentDialog());
    }
    void closeBoard(RPGQuestBoard* board) {
        tap(board->findChild("close_button", true));
        // Half a second in steps of 50 ms, enough for the board to finish closing, after which the
        // game's pause can be checked.
        for (int i = 0; i < 10; ++i) frame(50);
    }

    QuestScreenDevice sellingDevice;
    Commodities registry;
};

// --- the board ----------------------------------------------------------------------------------

TEST_F(RPGQuestScreens, TheBoardListsOpenQuestsAndOneCanBeAccepted) {
    // A completed quest is left out of the list until it is offered again, so only two of the
    // three quests remain.
    quest("c_hunt").completed = true;
    RPGQuestBoard* board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(RPGGame::instance().paused);
    std::vector<RPGQuestWidget*> list = entries(board);
    ASSERT_EQ(list.size(), 2u);
    // The entries follow the order of the ids, not of the file: the database names b_run first,
    // yet a_hunt leads the list.
    EXPECT_EQ(list[0]->getName(), "a_hunt");
    EXPECT_EQ(list[1]->getName(), "b_run");
    for (RPGQuestWidget* entry : list) {
        ASSERT_NE(buttonOf(entry), nullptr);
        EXPECT_TRUE(buttonOf(entry)->isVisible()) << entry->getName();
        // The empty state is the accept, the state "skip" the running quest; the button is one and
        // the same in both.
        EXPECT_EQ(buttonOf(entry)->getState(), "") << entry->getName();
        EXPECT_EQ(textOf(entry, "title"), "T_" + std::string(entry->getName() == "a_hunt" ? "HUNT" : "RUN"));
    }
    // The entry joins the quest's description with the text of its goal. The goal's "%d left"
    // becomes "1 left", since a_hunt asks for one kill.
    EXPECT_EQ(textOf(list[0], "description"), "D_HUNT 1 left");

    tap(buttonOf(list[0]));
    frames(2);
    EXPECT_TRUE(quest("a_hunt").active);
    EXPECT_EQ(hero().quest(), "a_hunt");
    // the accepted entry offers the skip with its price, the others no button
    list = entries(board);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(buttonOf(list[0])->getState(), "skip");
    // No strings are loaded here, so the text shows its key with the price behind it. The price is
    // taken from the quest and not written out, which keeps the test independent of the price
    // formula; the next check only asks that it is above 0.
    EXPECT_EQ(textOf(list[0], "button_text"), "RPG_QUEST_SKIP " + std::to_string(quest("a_hunt").skipPrice()));
    EXPECT_GT(quest("a_hunt").skipPrice(), 0u);
    EXPECT_FALSE(buttonOf(list[1])->isVisible());

    // shown, the board keeps the game paused: the world's goals stand; closing resumes
    EXPECT_TRUE(RPGGame::instance().paused);
    closeBoard(board);
    EXPECT_FALSE(RPGGame::instance().paused);
}

// Walks through the three reward types of the same quest. Worth 20 gold, it shows "+20" for gold,
// and with bottles at 8 gold it shows 2 bottles and the 4 gold that do not buy a third one.
TEST_F(RPGQuestScreens, EntriesShowTheirRewardsAndPictures) {
    struct Case {
        int type;
        const char* xp;
        bool bottles, red, blue, money;
        const char* bottleAmount;
        const char* moneyAmount;
    } cases[] = {
        {RPGQuest::kGold, "+10", false, false, false, true, "", "+20"},
        {RPGQuest::kHealthBottles, "+10", true, true, false, true, "+2", "+4"},
        {RPGQuest::kPowerBottles, "+10", true, false, true, true, "+2", "+4"},
    };
    for (const Case& c : cases) {
        // Rewards that count as drawn would be kept, and every case after the first would show the
        // type of the one before it. Clearing the mark lets the list draw again at the second
        // chosen for this case.
        for (const auto& slot : manager().getQuests()) slot.second->rewardsFixed = false;
        g_questScreenSeconds = questScreenSecondsFor(c.type);
        RPGQuestBoard* board = openBoard();
        ASSERT_NE(board, nullptr);
        // Builds the entries from the quests' present state, so the entry fetched on the next line
        // shows this case's draw and not that of an earlier list.
        board->rebuildList();
        RPGQuestWidget* entry = entries(board).front();
        SCOPED_TRACE(c.type);
        EXPECT_EQ(textOf(entry, "xp_amount"), c.xp);
        EXPECT_EQ(shownIn(entry, "bottle_reward"), c.bottles);
        if (c.bottles) {
            EXPECT_EQ(shownIn(entry, "img_red"), c.red);
            EXPECT_EQ(shownIn(entry, "img_blue"), c.blue);
            EXPECT_EQ(textOf(entry, "bottle_amount"), c.bottleAmount);
        }
        EXPECT_EQ(shownIn(entry, "money_reward"), c.money);
        EXPECT_EQ(textOf(entry, "money_amount"), c.moneyAmount);
        closeBoard(board);
    }
    // pictures: the frame of an offered quest, the quest's own picture; none without a property
    RPGQuestBoard* board = openBoard();
    std::vector<RPGQuestWidget*> list = entries(board);
    // Looks only among the entry's direct children and returns the path of the picture, "(none)"
    // if there is no such image. For b_run, which has no picture property, the expected path is
    // empty, so the image exists but shows nothing.
    auto image = [](Widget* entry, const char* name) {
        auto* picture = dynamic_cast<JImage*>(entry->findChild(name, false));
        return picture ? picture->getImagePath() : std::string("(none)");
    };
    EXPECT_NE(image(list[0], "frame").find("rpg/normal.png"), std::string::npos);
    EXPECT_NE(image(list[0], "quest_image").find("rpg/hunt.png"), std::string::npos);
    EXPECT_EQ(image(list[1], "quest_image"), "");
    tap(buttonOf(list[0]));
    frames(2);
    // Accepting rebuilds or refreshes the list, so the entry is fetched anew before its frame is
    // compared.
    EXPECT_NE(image(entries(board)[0], "frame").find("rpg/active.png"), std::string::npos);
}

TEST_F(RPGQuestScreens, APaidSkipPaysInFullAndStopsTheGoals) {
    RPGQuestBoard* board = openBoard();
    accept(entries(board)[0]);
    RPGQuest& hunt = quest("a_hunt");
    const uint32_t price = hunt.skipPrice();
    ASSERT_GT(price, 0u);
    // Five gold more than the price, so that the end amount shows both movements: the price goes,
    // 5 stay, and the quest's reward of 20 gold makes it 25.
    purse().setValue(static_cast<int>(price) + 5);
    const int experience = hero().getExperience().getValue();
    tap(buttonOf(entries(board)[0]));
    JMessageBox* box = appBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), "MESSAGEBOX_YES");
    answer(true);
    EXPECT_TRUE(hunt.completed);
    EXPECT_EQ(purse().getAmount(), 5u + 20u);  // the price taken, the gold reward paid
    EXPECT_EQ(hero().getExperience().getValue() - experience, 10);
    // A goal keeps its target fixed while it runs and lets it go when stopped. An unfixed target
    // after the skip shows that the goal no longer counts, although its own count was never
    // reached.
    EXPECT_FALSE(hunt.getStages().begin()->second.front()->isTargetFixed()) << "the goal stopped";
    EXPECT_EQ(hero().quest(), "");
    EXPECT_NE(manager().getCompletionDialog(), nullptr);
    // the board behind the dialog offers every quest again
    for (RPGQuestWidget* entry : entries(board)) {
        EXPECT_TRUE(buttonOf(entry)->isVisible()) << entry->getName();
        EXPECT_EQ(buttonOf(entry)->getState(), "") << entry->getName();
        EXPECT_EQ(textOf(entry, "button_text"), "ACCEPT") << entry->getName();
    }
}

// The layout gives the button's text the place beside the skip's gold coin; the accept shows
// no coin, so its text is centred in the button, whenever the entry offers its quest.
TEST_F(RPGQuestScreens, TheAcceptsTextIsCentredAndTheSkipsBesideItsCoin) {
    RPGQuestBoard* board = openBoard();
    // The frame is looked up on each call because the label may belong to a new entry after an
    // accept or a skip. A missing label gives a frame of -1 values, which matches none of the
    // expected numbers.
    auto frameOfText = [&]() {
        Label* label = Widget::findLabel(entries(board)[0], "button_text", true);
        return label ? label->getFrame() : ofRectangle(-1, -1, -1, -1);
    };
    auto expectCentred = [&](const char* when) {
        const ofRectangle text = frameOfText();
        const float button = buttonOf(entries(board)[0])->getBounds().width;
        // Compares centres rather than positions: in the 160 wide button the text's middle must be
        // at 80, whatever width the label is given. The skip keeps the layout's 40 and 116, whose
        // middle is 98.
        EXPECT_FLOAT_EQ(text.x + text.width / 2, button / 2) << when;
        EXPECT_FLOAT_EQ(text.height, 56.0f) << when;
    };
    expectCentred("offered");

    accept(entries(board)[0]);
    ASSERT_EQ(buttonOf(entries(board)[0])->getState(), "skip");
    const ofRectangle skip = frameOfText();
    EXPECT_FLOAT_EQ(skip.x, 40.0f) << "the skip's text beside the coin";
    EXPECT_FLOAT_EQ(skip.width, 116.0f);

    // finished while listed: offered again, the text centred again
    const uint32_t price = quest("a_hunt").skipPrice();
    // The purse holds exactly the price, which is still enough: a skip may bring the purse down to
    // nothing.
    purse().setValue(static_cast<int>(price));
    tap(buttonOf(entries(board)[0]));
    ASSERT_NE(appBox(), nullptr);
    answer(true);
    ASSERT_TRUE(quest("a_hunt").completed);
    ASSERT_EQ(buttonOf(entries(board)[0])->getState(), "");
    expectCentred("offered again");
}

// A double click on "Accept": the first click accepts, the second lands on the skip the
// button has become and must not ask to finish the quest for gold.
TEST_F(RPGQuestScreens, ADoubleClickOnAcceptOnlyAccepts) {
    RPGQuestBoard* board = openBoard();
    // Plenty of gold, so an absent box can only mean that the second click was ignored, and an
    // unchanged 1000 that nothing was paid.
    purse().setValue(1000);
    tap(buttonOf(entries(board)[0]));
    frames(2);
    // Together with the two frames before it, the pause stays inside the double click limit; the
    // 100 ms left out make room for those frames. The later wait of 100 ms then carries the third
    // tap past the limit.
    frame(RPGQuestWidget::kDoubleClickMs - 100);
    tap(buttonOf(entries(board)[0]));
    EXPECT_EQ(appBox(), nullptr) << "no question";
    EXPECT_TRUE(quest("a_hunt").active);
    EXPECT_EQ(purse().getAmount(), 1000u);
    // a click of its own later asks, naming the price
    dir.write("loc/EN/interface.xml",
              "<Localization><String name='RPG_QUEST_ARE_YOU_SURE'>Pay %s gold?</String></Localization>");
    Localization strings(dir.file("loc"), "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    // The strings are a local object, so the global pointer to them is taken back right after the
    // box has built its text. That happens before the assertion, which may leave the test early
    // and would otherwise leave the pointer behind.
    Localization::setInstance(&strings);
    frame(100);
    tap(buttonOf(entries(board)[0]));
    JMessageBox* box = appBox();
    Localization::setInstance(nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage),
              "Pay " + std::to_string(quest("a_hunt").skipPrice()) + " gold?");
    answer(false);
    EXPECT_TRUE(quest("a_hunt").active);
}

TEST_F(RPGQuestScreens, AShortPurseSaysSoOrOffersTheBank) {
    RPGQuestBoard* board = openBoard();
    accept(entries(board)[0]);
    purse().setValue(0);
    // without the bank: one button
    tap(buttonOf(entries(board)[0]));
    JMessageBox* box = appBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "RPG_SPEECH_GOLD02");
    // Without a device that sells gold there is nothing to choose, so the box has only its middle
    // button, and pressing it leaves the quest running.
    EXPECT_EQ(box->buttonMode, JMessageBox::ButtonsMiddle);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMiddle), "DISMISS");
    answer(true);
    EXPECT_TRUE(quest("a_hunt").active);

    // a device that sells gold offers it; yes leads to the bank
    sellingDevice.sellsGold = true;
    tap(buttonOf(entries(board)[0]));
    box = appBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), "MESSAGEBOX_MORE");
    answer(true);
    // The change to the bank is carried out over the following frames and not within the answer
    // itself, so the page's name is read after them.
    frames(5);
    EXPECT_EQ(app.getCurrentLayoutName(), "RPGBank");
    EXPECT_TRUE(quest("a_hunt").active);
}

TEST_F(RPGQuestScreens, AConfirmedSkipThatCanNoLongerBePaidDoesNothing) {
    RPGQuestBoard* board = openBoard();
    accept(entries(board)[0]);
    purse().setValue(1000);
    tap(buttonOf(entries(board)[0]));
    ASSERT_NE(appBox(), nullptr);
    // The gold is gone between the question and the answer. The purse is checked again on
    // confirming: the single gold piece stays, the quest keeps running and no completion dialog
    // appears.
    purse().setValue(1);
    answer(true);
    EXPECT_TRUE(quest("a_hunt").active);
    EXPECT_EQ(purse().getAmount(), 1u);
    EXPECT_EQ(manager().getCompletionDialog(), nullptr);
}

TEST_F(RPGQuestScreens, AnEntryRemovedWhileItsBoxIsShownIsNotCalled) {
    RPGQuestBoard* board = openBoard();
    accept(entries(board)[0]);
    purse().setValue(1000);
    tap(buttonOf(entries(board)[0]));
    ASSERT_NE(appBox(), nullptr);
    // The box was opened by an entry that this call removes. A "yes" afterwards must reach nobody,
    // which shows in the untouched 1000 gold and the quest still active.
    board->rebuildList();  // the entry goes with its list
    frames(2);
    answer(true);
    EXPECT_TRUE(quest("a_hunt").active);
    EXPECT_EQ(purse().getAmount(), 1000u);
}

TEST_F(RPGQuestScreens, AnAspectChangeDropsTheBoardWaitingOrShown) {
    // waiting: queued, not yet shown
    tap("quest_button");
    RPGQuestBoard* first = RPGGame::instance().getQuestBoard();
    ASSERT_NE(first, nullptr);
    // A waiting board is dropped at once, within the event. The six frames that follow give the
    // queue the chance to bring up the dropped board, which must not happen before the next one is
    // opened.
    EventDispatcher::instance().post("system_aspect_changing_event", nullptr);
    EXPECT_EQ(RPGGame::instance().getQuestBoard(), nullptr);
    frames(6);
    // shown
    RPGQuestBoard* second = openBoard();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(entries(second).empty());
    EventDispatcher::instance().post("system_aspect_changing_event", nullptr);
    frames(6);
    RPGQuestBoard* third = openBoard();
    ASSERT_NE(third, nullptr);
    // The third board has its full list of three quests, so dropping a shown board does not spoil
    // the next one. The pause check at the end shows that the dropped boards left no pause behind.
    EXPECT_EQ(entries(third).size(), 3u);
    closeBoard(third);
    EXPECT_FALSE(RPGGame::instance().paused);
}

TEST_F(RPGQuestScreens, AFactoryMadeEntryTouchesNoQuest) {
    // An entry made by class name has no quest, no layout and no board. Preparing, refreshing, a
    // click and an event that is null must all pass without using the missing quest.
    std::unique_ptr<RPGQuestWidget> made(im::FactoryObject::create<RPGQuestWidget>("RPGQuestWidget"));
    auto* entry = dynamic_cast<RPGQuestWidget*>(made.get());
    ASSERT_NE(entry, nullptr);
    entry->prepare();
    entry->refresh();
    entry->onButtonClicked(nullptr);
    EXPECT_EQ(entry->getQuest(), nullptr);
    EXPECT_FALSE(entry->onEvent(nullptr));
}

// --- the completion dialog ----------------------------------------------------------------------

TEST_F(RPGQuestScreens, TheCompletionDialogShowsTheRewardByType) {
    // The gold reward is 20 in each case, but with bottles the dialog shows only the remainder: 4
    // when there are 4 left over, and no money at all when the remainder is 0. The 20 appears in
    // the gold case alone.
    struct Case {
        int type;
        int amount, remainder;
        bool money, red, blue;
        const char* moneyValue;
    } cases[] = {
        {RPGQuest::kPowerBottles, 3, 0, false, false, true, "0"},
        {RPGQuest::kPowerBottles, 3, 4, true, false, true, "4"},
        {RPGQuest::kHealthBottles, 2, 0, false, true, false, "0"},
        {RPGQuest::kGold, 0, 0, true, false, false, "20"},
    };
    for (const Case& c : cases) {
        // Puts the type in the tens and the remainder in the units, so the two cases with power
        // bottles can be told apart in a failure message.
        SCOPED_TRACE(c.type * 10 + c.remainder);
        RPGQuest& hunt = quest("a_hunt");
        hunt.offerAgain();
        // Marks the values set by hand below as already drawn, so that the clock's draw does not
        // replace them.
        hunt.rewardsFixed = true;
        hunt.experienceReward = 30;
        hunt.goldReward = 20;
        hunt.rewardType = c.type;
        hunt.rewardAmount = c.amount;
        hunt.remainderGold = c.remainder;
        hunt.accept();
        EventDispatcher::instance().post("e_player_kill", nullptr);
        ASSERT_TRUE(hunt.completed);
        RPGQuestCompleteDialog* dialog = manager().getCompletionDialog();
        ASSERT_EQ(appBox(), dialog);
        EXPECT_EQ(textOf(dialog, "title"), "RPG_QUEST_COMPLETE");
        EXPECT_EQ(textOf(dialog, "xp_value"), "30");
        EXPECT_EQ(shownIn(dialog, "money"), c.money);
        EXPECT_EQ(shownIn(dialog, "redbottle"), c.red);
        EXPECT_EQ(shownIn(dialog, "bluebottle"), c.blue);
        if (c.red) EXPECT_EQ(textOf(dialog, "redbottle_value"), std::to_string(c.amount));
        if (c.blue) EXPECT_EQ(textOf(dialog, "bluebottle_value"), std::to_string(c.amount));
        if (c.money) EXPECT_EQ(textOf(dialog, "money_value"), c.moneyValue);
        // either button offers the quest again and opens the board, which lists it anew
        tap(dialog->findChild(c.remainder ? "close_button" : "button", true));
        for (int i = 0; i < 10; ++i) frame(50);
        EXPECT_FALSE(hunt.completed);
        EXPECT_FALSE(hunt.active);
        RPGQuestBoard* board = RPGGame::instance().getQuestBoard();
        ASSERT_NE(board, nullptr);
        // The board opened by the dialog's button needs its frames to come up before its list can
        // be read.
        frames(4);
        std::vector<RPGQuestWidget*> list = entries(board);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0]->getName(), "a_hunt");
        EXPECT_TRUE(hunt.rewardsFixed) << "drawn again for the list";
        closeBoard(board);
    }
}

TEST_F(RPGQuestScreens, ACompletionDialogWithoutItsLabelsShowsWhatItHas) {
    // A layout with the money container but no value label, title or experience label. The dialog
    // must come up without them, still show the container, and still offer the quest again through
    // its button.
    dir.write("aspect/test/rpg/quest/quest_complete.xml",
              "<Dialog x='383' y='184' width='600' height='400'><Widget name='money' width='10' height='10'/>"
              "<Button name='button' width='100' height='50'/></Dialog>");
    RPGQuest& hunt = quest("a_hunt");
    hunt.accept();
    EventDispatcher::instance().post("e_player_kill", nullptr);
    RPGQuestCompleteDialog* dialog = manager().getCompletionDialog();
    ASSERT_EQ(appBox(), dialog);
    EXPECT_TRUE(shownIn(dialog, "money"));
    tap(dialog->findChild("button", true));
    for (int i = 0; i < 10; ++i) frame(50);
    EXPECT_FALSE(hunt.completed);
}

// --- the badge and the head-up display ----------------------------------------------------------

TEST_F(RPGQuestScreens, TheQuestBadgeShowsWhileTheHeroHasNoQuest) {
    EXPECT_TRUE(visible("quest_badge"));
    quest("a_hunt").accept();
    EXPECT_FALSE(visible("quest_badge"));
    EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_EQ(hero().quest(), "");
    EXPECT_TRUE(visible("quest_badge"));
}

TEST_F(RPGQuestScreens, AGroupBadgeFollowsItsGroupsNewItemsAtItsEvents) {
    // Returns the item's state by reference so that a step can read or set it; 1 means new and 2
    // seen. An id that is not in the inventory gives a static dummy, so a mistyped id changes no
    // item.
    auto state = [&](const std::string& id) -> int32_t& {
        for (RPGInventoryItem* item : RPGGame::instance().inventory.getItems())
            if (item->getId() == id) return item->newState;
        static int32_t none = 0;
        return none;
    };
    // The badge looks at its items only at certain events. The helmet turns new without effect,
    // the level event shows the badge, seeing the helmet changes nothing, and the shop event hides
    // it. Each step keeps the item states left by the one before.
    struct Step {
        const char* what;
        const char* item;
        int newState;
        const char* event;
        bool helmet, sword;
    } steps[] = {
        {"a new helmet, no event yet", "helmet_a", 1, "", false, false},
        {"the level changes", "", 0, "e_rpg_change_level", true, false},
        {"the helmet is seen: the badge waits", "helmet_a", 2, "", true, false},
        {"the shop switches its group", "", 0, "e_rpg_shop_set_group", false, false},
        {"a new sword, then a read save", "sword_a", 1, "e_rpg_deserialize", false, true},
    };
    state("helmet_a") = 2;
    state("sword_a") = 2;
    state("junk_a") = 2;
    // Leaving the page and returning prepares the badges again, so they start from items that have
    // all been seen.
    show("RPGBank");
    show("RPGGame");
    EXPECT_FALSE(visible("badge_helmet"));
    EXPECT_FALSE(visible("badge_sword"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (*step.item) state(step.item) = step.newState;
        if (*step.event) EventDispatcher::instance().post(step.event, nullptr);
        EXPECT_EQ(visible("badge_helmet"), step.helmet);
        EXPECT_EQ(visible("badge_sword"), step.sword);
    }
    // preparing the page evaluates it again
    state("sword_a") = 2;
    show("RPGBank");
    show("RPGGame");
    EXPECT_FALSE(visible("badge_sword"));
}

TEST_F(RPGQuestScreens, ABadgeWithoutGroupShowsNewItemsOrSkillPoints) {
    for (RPGInventoryItem* item : RPGGame::instance().inventory.getItems()) item->newState = 2;
    // The new junk_a keeps its state through the later steps. The hidden badge at "its event"
    // therefore also shows that an item of the group "null" does not count once the skill points
    // are spent.
    struct Step {
        const char* what;
        int skillPoints;
        const char* newItem;
        const char* event;
        bool shown;
    } steps[] = {
        {"nothing new, no points", 0, "", "e_rpg_deserialize", false},
        {"a new item of the group null does not count", 0, "junk_a", "e_rpg_change_level", false},
        {"skill points", 2, "", "e_rpg_change_level", true},
        {"points spent: the badge waits for its event", 0, "", "", true},
        {"its event", 0, "", "e_rpg_shop_set_group", false},
        {"a new sword", 0, "sword_a", "e_rpg_deserialize", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        hero().getSkillPoints().setValue(step.skillPoints);
        if (*step.newItem)
            for (RPGInventoryItem* item : RPGGame::instance().inventory.getItems())
                if (item->getId() == step.newItem) item->newState = 1;
        if (*step.event) EventDispatcher::instance().post(step.event, nullptr);
        EXPECT_EQ(visible("badge_any"), step.shown);
    }
}

TEST_F(RPGQuestScreens, TheQuestDisplayFollowsTheQuest) {
    auto* control = dynamic_cast<RPGQuestControl*>(find("quest_control"));
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisible());
    quest("a_hunt").accept();
    EXPECT_TRUE(control->isVisible());
    auto* picture = dynamic_cast<JImage*>(control->findChild("quest_image", false));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->getImagePath().find("rpg/hunt.png"), std::string::npos);

    // a boss fight hides it until the next quest event
    hero().changeState(RPGEntityLogic::kBossFighting);
    EventDispatcher::instance().post("e_rpg_boss_fight_starts", nullptr, static_cast<int64_t>(1));
    EXPECT_FALSE(control->isVisible());
    hero().changeState(RPGEntityLogic::kMoving);
    EXPECT_FALSE(control->isVisible());
    // Only a quest event brings the display back; the hero's return to moving did not. Reporting
    // the goal's unchanged progress is enough to cause one.
    quest("a_hunt").currentStageGoals().front()->reportProgress();
    EXPECT_TRUE(control->isVisible());

    EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_FALSE(control->isVisible());
    // On completion the picture is emptied as well as hidden, so the next quest without a picture
    // of its own cannot show this one's.
    EXPECT_EQ(picture->getImagePath(), "");
}

TEST_F(RPGQuestScreens, TheGoalTextFollowsARunWhileTheBarKeepsItsPreparation) {
    // The quest is accepted before the page is prepared again, so the bar takes its range from a
    // quest already running: from 0 to the goal's 20.
    quest("b_run").accept();
    show("RPGBank");
    show("RPGGame");
    auto* control = dynamic_cast<RPGQuestControl*>(find("quest_control"));
    ASSERT_NE(control, nullptr);
    auto* bar = dynamic_cast<ProgressBarWidget*>(control->findChild("quest", true));
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->getMax(), 20.0);
    EXPECT_DOUBLE_EQ(bar->getValue(), 0.0);
    Label* goal = control->getGoalLabel();
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->isVisible());

    JButton* button = dynamic_cast<JButton*>(control->findChild("btn", true));
    tap(button);
    EXPECT_TRUE(goal->isVisible());
    EXPECT_EQ(goal->getText(), "D_RUN 20 to go");
    hero().changeState(RPGEntityLogic::kMoving);
    hero().setRunning(true);
    // Five seconds at 80 a second are 400, which count as 4 units, so 16 of the 20 remain. The
    // text follows this at once, while the bar stays at the 0 it was prepared with.
    manager().update(5000);  // 4 units at 80 a second
    EXPECT_EQ(goal->getText(), "D_RUN 16 to go");
    EXPECT_DOUBLE_EQ(bar->getValue(), 0.0);
    tap(button);
    EXPECT_FALSE(goal->isVisible());
}

}  // namespace
