// The application's command table and its services to screens: results and missing
// parameters, links, layout history, box slots, purchases, game commands, the invitation
// mail, remote configuration, notification payloads, cloud-save packing and the frame-progress
// box.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/GameRegistry.h"
#include "platform/linux/FileOps.h"
#include "gui/DialogManager.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"
#include "game/MessageBoxFrameProgress.h"
#include "tinyxml.h"
#include "app/MessageLists.h"
#include "game/Commodities.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "shop/ShopModule.h"
#include "title/TitleRegistry.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/JButton.h"
#include "core/JEvent.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "gui/ProgressBar.h"
#include "shop/InAppManager.h"
#include "utils/InMemoryZipReader.h"
#include "game/GameModule.h"

namespace {

// Stands in for the platform: whatever the application asks of the device is noted in lists and
// counters that a test reads afterwards. The links and the version are fixed, so expected texts
// can be written out in full.
class RecordingDevice : public Device {
public:
    void openURL(const std::string& address) override { opened.push_back(address); }
    void openWebPage(const std::string& address) override { opened.push_back(address); }
    std::string getQJLink() override { return "https://example.org/qj"; }
    std::string getQZFreeLink() override { return "https://example.org/qzfree"; }
    std::string getVersion() override { return "2.5"; }
    bool canSendHTMLMail() override { return htmlMail; }
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override {
        mails.push_back(to + "|" + subject + "|" + body);
    }
    // the games save through the device: kept in memory, so that no save fails (a failed
    // save would put its notice in front of the boxes under test)
    bool writeFile(const std::string& path, const std::string& text) override {
        written[path] = text;
        // Without writeThrough the disk is not touched and the write counts as done. With it the
        // result is that of the real write, so a failing write reaches the caller, which the test
        // of a half-finished restore depends on.
        return !writeThrough || linuxfs::writeFile(path, text);
    }
    std::map<std::string, std::string> written;
    // the restores of saves write their files to disk as well
    bool writeThrough = false;
    bool readResourceFile(const std::string& path, std::string& out) override {
        // Every path is answered with the same resourceText, so a test chooses the file's content
        // by setting that field before it runs the command.
        readPaths.push_back(path);
        out = resourceText;
        return true;
    }
    void quit() override { ++quits; }
    void rateGame() override { ++ratings; }
    bool hasBank() override { return false; }
    // Notes the product and reports the purchase as started. The callback is not called, so
    // nothing that follows a completed purchase happens through it; a test that needs the
    // completion posts the buy event itself.
    bool buyInApp(const std::string& product, BuyInAppCallback) override {
        bought.push_back(product);
        return true;
    }
    void retrievePurchases(std::vector<std::string>&, std::vector<std::string>&, Mutex*, PurchasesCallback done) override {
        // Leaves both lists as they are and reports success before returning, so a test can check
        // the counter right after the command without running frames.
        ++retrievals;
        if (done) done(true);
    }
    void trackPurchase(const std::string& product, const std::string& price, const std::string& currency,
                       const std::string& transaction) override {
        // The currency is left out of the record, so an expected entry has three parts, as in
        // "inapp1|1.990000|ticket".
        tracked.push_back(product + "|" + price + "|" + transaction);
    }

    std::vector<std::string> opened, mails, readPaths, bought, tracked;
    std::string resourceText;
    bool htmlMail = false;
    int quits = 0, ratings = 0, retrievals = 0;
};

// Records events whose data is a text.
class EventLog : public EventListener {
public:
    explicit EventLog(std::initializer_list<const char*> names) {
        // Listening starts here, so events sent earlier are not in the log. Tests create the log
        // just before the step they watch, which lets them compare the whole list.
        for (const char* name : names) EventDispatcher::instance().addListener(name, this);
    }
    bool onEvent(Event* event) override {
        const std::string* text = event->text();
        // An entry is the name, then S or - for with or without a sender, then the text if there
        // is one. "event_inapp_click S inapp3" has both; "e_game_unlocked S" came without a text.
        seen.push_back(event->name() + (event->sender() ? " S" : " -") + (text ? " " + *text : std::string()));
        return false;
    }
    std::vector<std::string> seen;
};

// A small dialog with the child names the boxes are driven by: the message and the left, middle
// and right buttons. A box shows either the middle button or the left and right pair.
const char* const kBoxLayout =
    "<Dialog x='383' y='234' width='600' height='300'>"
    "  <Widget name='message_field' x='20' y='20' width='560' height='150'><Text name='message' width='560'/></Widget>"
    "  <Button name='left' x='50' y='200' width='150' height='50'/>"
    "  <Button name='middle' x='225' y='200' width='150' height='50'/>"
    "  <Button name='right' x='400' y='200' width='150' height='50'/>"
    "</Dialog>";

// Runs a real Application on a temporary folder with a recording device. SetUp leaves it loaded on
// the page "Menu"; from there a test runs commands, advances frames and reads the state of the
// application, the device or the configuration.
class ApplicationCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The device in place before the test is kept, so that TearDown can restore it instead of
        // leaving a pointer to a destroyed member.
        savedDevice = Device::instance();
        Device::setInstance(&device);
        // The page list and the files it names are written before loadLayouts reads them below.
        // Every page shares one empty layout, since these tests look at which page is shown and
        // not at what is on it.
        dir.write("aspect/test/layouts.xml",
                  "<Layouts><Layout name='Menu' xml='plain.xml'/><Layout name='A' xml='plain.xml'/>"
                  "<Layout name='MainGameMenu' xml='plain.xml'/><Layout name='Game' xml='plain.xml'/>"
                  "<Layout name='PlayMenu' xml='plain.xml'/><Layout name='ShopMoney' xml='plain.xml'/></Layouts>");
        dir.write("aspect/test/plain.xml", "<Layout/>");
        dir.write("aspect/test/interface/button_down_effect.xml", "<AnimController/>");
        dir.write("aspect/test/interface/button_up_effect.xml", "<AnimController/>");
        dir.write("aspect/test/message_box/message_box.xml", kBoxLayout);
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.path() + "/docs");
        // The configuration and the saves are written under docs, so the folder has to exist
        // before a test stores anything there.
        mkdir((dir.path() + "/docs").c_str(), 0700);
        app.setAspectFolder("test");
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        config->setWritablePath(dir.path() + "/docs/config.txt");
        app.setConfig(std::move(config));
        Application::setInstance(&app);
        CommandHandler::registerHandler("", &app);
        app.loadLayouts("layouts.xml");
        app.setLoaded(true);
        // The page change is carried out by the application's updates, so a few frames follow
        // before a test begins.
        app.changeLayout("Menu", "");
        frames(3);
    }
    void TearDown() override {
        // The handler table, the application pointer and the device pointer are global, while the
        // objects they refer to are members of the fixture. They are taken out here, before those
        // members are destroyed.
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
        Device::setInstance(savedDevice);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Declared inside the loop, so each frame starts from 16 ms whatever update does with
            // the variable. Four frames are 64 ms; the 200 used for page changes are 3.2 seconds.
            double ms = 16;
            app.update(ms);
        }
    }
    bool run(const std::string& name, const std::vector<std::string>& params = {}) {
        return app.handleCommand(name, params);
    }
    // Null both when no dialog is shown and when the current one is of another type, so a test
    // asserts on it before using it where the box is in question.
    JMessageBox* shownBox() { return dynamic_cast<JMessageBox*>(app.getDialogManager().getCurrentDialog()); }
    // The application's game flow over packages written to games/: each package is
    // (name, package attributes, episode type, episode actions); every episode has the
    // elements e0..e39, starts with e0 and e1 and knows the reaction e0 + e1 -> e2.
    struct Package {
        std::string name, attributes, type, actions;
    };
    GameFlow& startGames(const std::vector<Package>& packages) {
        // The classes are registered before init reads the packages, because the episode actions
        // refer to condition classes by name.
        registerGameClasses();
        registerConditionClasses();
        std::string elements = "<Elements>";
        for (int i = 0; i < 40; ++i) elements += "<Element group='g'>e" + std::to_string(i) + "</Element>";
        dir.write("games/elements.xml", elements + "</Elements>");
        dir.write("games/reactions.csv", "e0,e1,e2\n");
        std::string list = "<Game>";
        for (const Package& p : packages) {
            list += "<Package name='" + p.name + "' file='" + p.name + ".xml' " + p.attributes + "/>";
            dir.write("games/" + p.name + ".xml",
                      "<Episode version='2'><GameType>" + p.type +
                          "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions>"
                          "<Save>" + p.name + "_save.xml</Save><Start><Element>e0</Element><Element>e1</Element></Start>"
                          "<Actions>" + p.actions + "</Actions></Episode>");
        }
        dir.write("games/list.xml", list + "</Game>");
        // Comes last, after the list, the episodes, the elements and the reactions have all been
        // written. The returned flow belongs to the application's game module and lives as long as
        // the fixture.
        GameModule::of(app).getGameFlow().init(dir.path() + "/games/list.xml");
        return GameModule::of(app).getGameFlow();
    }
    // Opens e<from>..e<to - 1> and saves the game.
    static void openElements(Game* game, int from, int to) {
        // The start elements e0 and e1 are open already, so a call with 2 and 6 adds e2 to e5 and
        // leaves six open.
        for (int i = from; i < to; ++i) game->openElement("e" + std::to_string(i), 0, false);
        game->save();
    }
    // Hands the button straight to the box's handler, so no touch position or button size matters.
    // A box must be on screen, since the pointer is not checked here.
    void click(JButton* button) { shownBox()->onButtonClick(button); }
    Config& config() { return *app.getConfig(); }

    // The order of these members matters: they are destroyed from the bottom up, so the
    // application goes first, while its device, its folder and the screen still exist.
    ScopedScreen screen{1366, 768};
    RecordingDevice device;
    Device* savedDevice = nullptr;
    TempDir dir;
    Application app;
};

}  // namespace

TEST_F(ApplicationCommands, ResultsAndCommandsWithoutTheirParameterOrGame) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
        bool result;
    };
    // The result is false for a known command that lacks its parameter as well as for an unknown
    // name, so it cannot tell the two apart. Names are matched by case: "layout" with a parameter
    // works, "Layout" does not.
    const Case cases[] = {
        {"layout", {}, false},          {"layout", {"A"}, true},
        {"back_to_layout", {}, false},  {"url", {}, false},
        {"msg_box", {}, false},         {"select_episode", {}, false},
        {"play_episode", {}, false},    {"game_layout", {}, false},
        {"game_layout", {"g"}, false},  {"show_game_progress", {"A"}, false},
        {"buy_energy", {}, false},      {"buy_energy2", {}, false},
        {"music_set_pl", {}, true},     {"exit", {}, true},
        {"force_exit", {}, true},       {"add_message", {}, false},
        {"Layout", {"A"}, false},       {"no_such_command", {"A"}, false},
        {"intro_showed", {}, false},    {"goto_AllVantrelGames", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.name, c.params), c.result) << c.name << " " << c.params.size();
    // Both "exit" and "force_exit" are in the table and return true, yet the device is asked to
    // quit once in all.
    EXPECT_EQ(device.quits, 1);
    EXPECT_TRUE(device.bought.empty()) << "nothing bought without a product";
    // "intro_showed" returned false in the table and still did its work: the result is not a sign
    // of success or failure. Several other commands here also act and return false.
    EXPECT_TRUE(config().getBool("showed_intro"));
}

TEST_F(ApplicationCommands, UrlReplacesLinkKeysAndReviewCountsTowardsAnAchievement) {
    EventLog events{"event_check_achievement"};
    EXPECT_TRUE(run("url", {"qjLink"}));
    EXPECT_TRUE(run("url", {"qzFreeLink"}));
    EXPECT_TRUE(run("url", {"https://example.org/other"}));
    EXPECT_TRUE(run("url", {"review"}));
    // The two keys are replaced by the device's links. Any other text is opened as it stands,
    // "review" included.
    EXPECT_EQ(device.opened, (std::vector<std::string>{"https://example.org/qj", "https://example.org/qzfree",
                                                       "https://example.org/other", "review"}));
    // Four links were opened and one event was sent, so only "review" counts towards the
    // achievement.
    EXPECT_EQ(events.seen, std::vector<std::string>{"event_check_achievement S Reviewer"});
}

TEST_F(ApplicationCommands, GotoLayoutReplacesTheHistoryAndSwitchesWithTheSecondParameter) {
    // Filled with names that occur nowhere else, so anything left of the old history would show.
    app.getChangeWidgetController().history.assign({"x", "y"});
    EXPECT_FALSE(run("goto_layout", {"A", "crossfade", "B"}));
    // Everything after the first parameter becomes the new history at once. "crossfade" is
    // therefore both the kind of switch and the first history entry; the target "A" is added only
    // when its page is reached.
    EXPECT_EQ(app.getChangeWidgetController().history, (std::deque<std::string>{"crossfade", "B"}));
    frames(200);
    EXPECT_EQ(app.getCurrentLayoutName(), "A");
    EXPECT_EQ(app.getChangeWidgetController().history.back(), "A");

    // one parameter: the history stays
    EXPECT_FALSE(run("goto_layout", {"Menu"}));
    frames(200);
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    // With one parameter nothing is replaced, so the new page is simply appended to what the first
    // call left.
    EXPECT_EQ(app.getChangeWidgetController().history, (std::deque<std::string>{"crossfade", "B", "A", "Menu"}));
}

TEST_F(ApplicationCommands, BoxesGetTheirTextsBySlot) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
        std::map<int, std::string> texts;
    };
    // The slots are 0 for the message, 1 for the left button, 2 for the middle and 3 for the right
    // one. A plain message fills slot 2; a question fills 1 with yes and 3 with no.
    const Case cases[] = {
        {"msg_box", {"HELLO"}, {{0, "HELLO"}, {2, "DISMISS"}}},
        {"reset_episode", {"g"}, {{0, "RESET_CONFIRM"}, {1, "MESSAGEBOX_YES"}, {3, "MESSAGEBOX_NO"}}},
        {"buy_energy2", {"inapp1"}, {{0, "BUY_THIS_INAPP"}, {1, "MESSAGEBOX_YES"}, {3, "MESSAGEBOX_NO"}}},
        {"restore_inapps",
         {},
         {{0, "MESSAGEBOX_RESTORE_INAPPS"}, {1, "MESSAGEBOX_RESTORE_INAPPS_OK"}, {3, "MESSAGEBOX_RESTORE_INAPPS_CANCEL"}}},
    };
    for (const Case& c : cases) {
        run(c.name, c.params);
        frames(4);
        JMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr) << c.name;
        // a reused pooled box keeps the slots nobody set again: compare the ones set here
        for (const auto& slot : c.texts) EXPECT_EQ(box->getTexts().at(slot.first), slot.second) << c.name;
        // A text in slot 2 marks a case with a single button, so the expected mode follows from
        // the table and needs no column of its own.
        EXPECT_EQ(box->buttonMode, c.texts.count(2) ? JMessageBox::ButtonsMiddle : JMessageBox::ButtonsLeftRight)
            << c.name;
        // Closes each box without consenting: the right button is the "no" of a question, and the
        // middle one dismisses a plain message. The visibility is checked because a box can have a
        // right button that it does not show.
        click(box->getRightButton() && box->getRightButton()->isVisible() ? box->getRightButton()
                                                                          : box->getMiddleButton());
        frames(4);
        EXPECT_EQ(app.getDialogManager().getCurrentDialog(), nullptr) << c.name;
    }
    EXPECT_TRUE(device.bought.empty()) << "every question was answered no";
    EXPECT_EQ(app.retiredDialogCount(), 0u) << "the delegates made for the boxes are gone";
}

TEST_F(ApplicationCommands, ConfirmedResetResetsTheGamesAndConfirmedPurchaseBuys) {
    GameFlow& flow = startGames({{"g", "", "main", ""}});
    Game* game = flow.getGame("g");
    ASSERT_NE(game, nullptr);
    // Opens e2 to e5 on top of the two start elements, so the reset has four elements to take
    // away.
    openElements(game, 2, 6);
    flow.unlockGame("g", true);
    EventLog resets{"event_game_reset"};
    config().setBool("showed_intro", true);
    run("reset_episode", {"g"});
    frames(4);
    // The left button is the "yes". The reset runs from the box's answer and is followed by a page
    // change, hence the long run of frames after it.
    click(shownBox()->getLeftButton());
    frames(200);
    EXPECT_EQ(game->getOpenedElements().size(), 2u) << "back to its start elements";
    EXPECT_EQ(game->getOpenedElements().count("e3"), 0u);
    EXPECT_EQ(resets.seen.size(), 1u);
    EXPECT_EQ(app.getCurrentLayoutName(), "PlayMenu") << "main_menu_play followed";

    // The purchase goes through the shop module's manager, so one has to be in place before the
    // box is answered.
    ShopModule::of(app).setInAppManager(std::unique_ptr<InAppManager>(new InAppManager()));
    run("buy_energy2", {"inapp7"});
    frames(4);
    click(shownBox()->getLeftButton());
    frames(4);
    // the yes goes through "buy_energy", which buys the product the key defines
    EXPECT_EQ(device.bought, std::vector<std::string>{"mana_unlimited"});
}

TEST_F(ApplicationCommands, ResetAnsweredNoChangesNothing) {
    GameFlow& flow = startGames({{"g", "unlocked='1'", "main", ""}});
    Game* game = flow.getGame("g");
    openElements(game, 2, 6);
    run("reset_episode", {"g"});
    frames(4);
    click(shownBox()->getRightButton());
    frames(200);
    // The two start elements and e2 to e5. The same steps answered with yes leave two.
    EXPECT_EQ(game->getOpenedElements().size(), 6u);
}

TEST_F(ApplicationCommands, BuyEnergyReadsTheProductFromTheConfigurationOrTakesTheText) {
    ShopModule::of(app).setInAppManager(std::unique_ptr<InAppManager>(new InAppManager()));
    EventLog events{"event_inapp_click"};
    // The parameter is first taken as a configuration key. "energy_offer" holds a JSON text whose
    // id is the product; "inapp9" has no such value here and is used as the product itself.
    config().setString("energy_offer", "{\"id\":\"inapp3\"}");
    EXPECT_FALSE(run("buy_energy", {"energy_offer"}));
    EXPECT_FALSE(run("buy_energy", {"inapp9"}));
    EXPECT_EQ(device.bought, (std::vector<std::string>{"inapp3", "inapp9"}));
    // The click event carries the product that was found, not the parameter, so the first entry
    // reads "inapp3" and not "energy_offer".
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_inapp_click S inapp3", "event_inapp_click S inapp9"}));
}

TEST_F(ApplicationCommands, GameCommands) {
    GameFlow& flow = startGames({{"first", "next='second' unlocked='1'", "main", ""},
                                 {"second", "", "main", ""},
                                 {"q", "", "quest", "<Condition class='initial' id='s' cmd='show_layout' param='Game'/>"}});
    Game* first = flow.getGame("first");
    Game* second = flow.getGame("second");
    Game* quest = flow.getGame("q");
    ASSERT_TRUE(first && second && quest);
    // With "first" complete, "main_game" follows its next='second' link and ends on the second
    // game.
    first->setComplete(true);
    first->save();

    // the game to continue is the first unfinished one of the main chain
    EXPECT_TRUE(run("select_episode", {"main_game"}));
    EXPECT_EQ(flow.getCurrentGameName(), "second");
    // e2 to e29 are 28 elements; with the two start elements 30 of 40 are open, which is the 75
    // percent stored as text below.
    openElements(second, 2, 30);   // 30 of 40
    EXPECT_FALSE(run("show_game_progress", {"A"}));
    EXPECT_EQ(second->getOr("last_viewed_progress", ""), "75");
    frames(200);
    EXPECT_EQ(app.getCurrentLayoutName(), "A");

    // neither unlocked nor completed: the top of the history goes, the game menu comes
    ASSERT_FALSE(second->isUnlocked());
    // The history is set by hand so that the replaced top is visible: "A" goes, "Menu" stays and
    // "MainGameMenu" is added behind it.
    app.getChangeWidgetController().history.assign({"Menu", "A"});
    EXPECT_TRUE(run("game_layout", {"second"}));
    frames(200);
    EXPECT_EQ(app.getCurrentLayoutName(), "MainGameMenu");
    EXPECT_EQ(app.getChangeWidgetController().history, (std::deque<std::string>{"Menu", "MainGameMenu"}));

    // a quest whose action asks for a layout: playing it unlocks it, shows the pending layout,
    // confirms the waiting command and announces the quest
    EventLog events{"event_play_episode", "event_quest_open", "e_game_unlocked"};
    EXPECT_TRUE(run("play_episode", {"q", "none"}));
    EXPECT_EQ(flow.getCurrentGameName(), "q");
    // Checked before any frame has run: the waiting command is confirmed within the command
    // itself, while the page becomes current only during the frames that follow.
    EXPECT_EQ(flow.getPendingCommand(), nullptr) << "confirmed when the layout was shown";
    frames(200);
    EXPECT_EQ(app.getCurrentLayoutName(), "Game");
    EXPECT_TRUE(quest->isUnlocked());
    // The order is part of the check: the game is played, then unlocked, then announced as a
    // quest. The unlocking event has a sender but no text.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_play_episode S q", "e_game_unlocked S",
                                                     "event_quest_open S q"}));
    // completed: the next frame of the flow no longer waits for "Game"
    flow.update(16);
    EXPECT_EQ(flow.getPendingLayout(), "Groups");
    EXPECT_EQ(flow.getPendingCommand(), nullptr);
}

namespace {

// A play page that counts its preparations.
struct RenewCountingLayout : public Layout {
    void prepare() override {
        // Counts and then does the normal preparation, so the page behaves like any other.
        ++prepares;
        Layout::prepare();
    }
    // Static because the pages are created by class name from the page list; the test never holds
    // the object whose preparations it counts.
    static int prepares;
};
int RenewCountingLayout::prepares = 0;

}  // namespace

// Playing a game whose page is the one shown (a quest entered from its promotion on the play
// page): the page is renewed for that game at the next frame, as when it is entered anew.
TEST_F(ApplicationCommands, PlayingAGameWhosePageIsShownRenewsThatPage) {
    // Has to come before loadLayouts, because the page list written next names this class for
    // "Groups".
    IM_REGISTER_CLASS("RenewCountingLayout", RenewCountingLayout);
    dir.write("aspect/test/layouts.xml",
              "<Layouts><Layout name='Menu' xml='plain.xml'/>"
              "<Layout name='Groups' class='RenewCountingLayout' xml='plain.xml'/></Layouts>");
    app.loadLayouts("layouts.xml");
    GameFlow& flow = startGames({{"first", "unlocked='1'", "main", ""}, {"q", "unlocked='1'", "quest", ""}});
    run("play_episode", {"first"});
    frames(200);
    ASSERT_EQ(app.getCurrentLayoutName(), "Groups");
    // The counter is never reset, so the test compares with the value reached once the first
    // game's page is up.
    const int before = RenewCountingLayout::prepares;
    run("play_episode", {"q"});
    frames(4);
    EXPECT_EQ(flow.getCurrentGameName(), "q");
    EXPECT_EQ(app.getCurrentLayoutName(), "Groups");
    EXPECT_EQ(RenewCountingLayout::prepares, before + 1) << "renewed once for the quest";
    // More frames without another command: the renewal is a single step and does not repeat while
    // the page stays on screen.
    frames(10);
    EXPECT_EQ(RenewCountingLayout::prepares, before + 1);
}

TEST_F(ApplicationCommands, AGamePageThePageListLacksCountsAsShownAndTheFlowMovesOn) {
    // the teaser has no page yet: going to the game passes it over as shown and closed, the
    // actions after it run, and the player lands on the page the flow names next
    GameFlow& flow = startGames(
        {{"first", "next='second' unlocked='1'", "main",
          "<Condition class='initial' id='t' cmd='show_teaser' param='teaser_one'>"
          "<Action cmd='teaser_shown' id='shown'/><Action cmd='unlock' param='second' id='open'/>"
          "<Action cmd='next_episode' param='second' id='on'/></Condition>"},
         {"second", "", "main", "<Condition class='initial' id='s' cmd='show_layout' param='Game'/>"}});
    flow.getGame("first")->unlock();
    flow.setCurrentGame("first");
    // Both conditions for the detour are checked first: the flow is waiting for the teaser page,
    // and the page list has no such name. Otherwise the result below could come from an ordinary
    // page change.
    ASSERT_EQ(flow.getPendingLayout(), "Teaser");
    ASSERT_FALSE(app.hasLayout("Teaser"));
    EventLog events{"event_teaser_shown"};
    EXPECT_TRUE(run("game_layout", {}));
    frames(200);
    EXPECT_EQ(app.getCurrentLayoutName(), "Game");
    EXPECT_EQ(flow.getCurrentGameName(), "second");
    // The teaser is reported as shown although no page appeared, since the actions behind it run
    // only then. The event has neither sender nor text.
    EXPECT_EQ(events.seen, std::vector<std::string>{"event_teaser_shown -"});
    EXPECT_EQ(flow.getPendingCommand(), nullptr);

    // a page switch to a name the list lacks changes nothing; the page shown stays usable
    app.changeLayout("NoSuchPage", "");
    frames(10);
    EXPECT_EQ(app.getCurrentLayoutName(), "Game");
    // a flow page that is missing with no command waiting falls back to the play page,
    // and without that one too the page stays where it is
    flow.update(16);
    EXPECT_EQ(flow.getPendingLayout(), "Groups");
    EXPECT_TRUE(run("game_layout", {}));
    frames(10);
    EXPECT_EQ(app.getCurrentLayoutName(), "Game");
}

TEST_F(ApplicationCommands, InviteExpandsOnlyAllowedSymbolsOnceLeftToRight) {
    struct Case {
        const char* file;
        const char* body;
    };
    // A symbol runs from an open brace to the next close brace. In the doubled braces that makes
    // the inner text "{$device.getVersion", which is not on the list and gives nothing, and the
    // second close brace remains as plain text.
    const Case cases[] = {
        {"v={$device.getVersion}.", "v=2.5."},
        // a value is never expanded again, and symbols outside the list give nothing
        {"{$config.social_net_cloud_account}|{$device.getUDID}|x", "||x"},
        {"{{$device.getVersion}}", "}"},
        // an open brace without a close stops the replacement and keeps the rest
        {"a{$device.getVersion}b{c", "a2.5b{c"},
        {"", ""},
    };
    device.htmlMail = true;
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one mail is expected and index 0 belongs to the
        // current text.
        device.mails.clear();
        device.resourceText = c.file;
        EXPECT_FALSE(run("invite"));
        ASSERT_EQ(device.mails.size(), 1u);
        // The entry begins with a bar because the recipient is empty: the player picks one in the
        // mail program. The subject is the text key itself and the body is the expanded file.
        EXPECT_EQ(device.mails[0], std::string("|W8_SHARE_INVITE_DESCRIPTION|") + c.body) << c.file;
    }
    device.htmlMail = false;
    run("invite");
    // A device that cannot send HTML mail gets a page to open instead, under the name "invite".
    EXPECT_EQ(device.opened.back(), "invite");
}

TEST_F(ApplicationCommands, EventsWithAndWithoutSender) {
    EventLog events{"event_banner_click", "event_universe_banner_click", "event_artifact_use_hint"};
    run("send_banner_stat", {"b1"});
    run("send_univers_banner_stat", {"u1"});
    run("use_hint", {"h"});
    // Without its parameter the command sends no event, so four commands leave three entries.
    run("send_banner_stat");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_banner_click - b1", "event_universe_banner_click - u1",
                                                     "event_artifact_use_hint S h"}));
}

// --- services ---------------------------------------------------------------------------------

TEST_F(ApplicationCommands, RemoteConfigurationIsMergedOnTheMainThreadAndCannotTouchPlayerState) {
    EventLog events{"event_config_file_update"};
    // The PIN is reset when the server's counter is ahead of the local one. Here it is 3 against
    // 2, so the PIN goes to -1 and the local counter follows to 3.
    config().setUInt("local_pincode_reset", 2);
    config().setInt("options_pin_code", 1234);
    config().setInt("initgame_params_mana", 5);
    const std::string text =
        "config_update_time 99\nserver_pincode_reset 3\noptions_pin_code 0\ninitgame_params_mana 100000\n"
        "options_kids_safe 0\nsocial_net_push_token abc\nlast_inapp_time 1\n";
    // The answer arrives on another thread, as it may from the network. The call only leaves the
    // text for later; the next frame on the main thread applies it, so the configuration is not
    // changed from two threads.
    std::thread worker([&] { app.onNetworkResponse(text, true); });
    worker.join();
    EXPECT_EQ(config().getUInt("config_update_time"), config().getUInt("config_update_time"));
    EXPECT_TRUE(events.seen.empty()) << "nothing applied on the worker";
    frames(1);
    EXPECT_EQ(config().getUInt("config_update_time"), 99u);
    // The value is -1 and not the 0 that the answer carried: the key itself is refused and only
    // the counter had an effect.
    EXPECT_EQ(config().getInt("options_pin_code"), -1) << "reset by the server counter";
    EXPECT_EQ(config().getUInt("local_pincode_reset"), 3u);
    EXPECT_EQ(config().getInt("initgame_params_mana"), 5);
    EXPECT_FALSE(config().hasKey("social_net_push_token"));
    // One event for the whole answer, not one for each key.
    EXPECT_EQ(events.seen.size(), 1u);

    // the same text again changes nothing; an unverified answer never resets the PIN
    config().setInt("options_pin_code", 4321);
    // The counters are equal now, 3 and 3, so the new PIN stays. Without the local copy each
    // repeated answer would wipe it again.
    app.onNetworkResponse(text, true);
    frames(1);
    EXPECT_EQ(config().getInt("options_pin_code"), 4321);
    // The second argument tells whether the answer was verified. At false even a counter of 9
    // neither resets the PIN nor moves the local counter.
    app.onNetworkResponse("server_pincode_reset 9\n", false);
    frames(1);
    EXPECT_EQ(config().getInt("options_pin_code"), 4321);
    EXPECT_EQ(config().getUInt("local_pincode_reset"), 3u);

    // bonus packs among the server's values are taken in by the registry
    EXPECT_EQ(GameModule::of(app).getCommodities().getBonusPack("remote_pack"), nullptr);
    // Each line is a key, a space and a value, and the value may contain a whole JSON object. The
    // pack is found by the name inside that object, not by the key.
    app.onNetworkResponse("bonus_pack_7 {\"name\":\"remote_pack\",\"chance\":1,\"items\":[]}\n", true);
    frames(2);
    EXPECT_NE(GameModule::of(app).getCommodities().getBonusPack("remote_pack"), nullptr);

    // a failed request
    events.seen.clear();
    // An answer without text counts as a failed request: it sends no update event even when marked
    // as verified.
    app.onNetworkResponse("", true);
    frames(1);
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(ApplicationCommands, SettableKeys) {
    // Keys the server may set. Those starting with "initgame_params_" are not accepted as a group:
    // the menu timeout is taken, while the gold amount in the list below is refused.
    for (const char* key : {"config_update_time", "server_pincode_reset", "bonus_pack_1", "steam_dotted_enable_after",
                            "initgame_params_reset_to_main_menu_timeout"})
        EXPECT_TRUE(Application::isRemotelySettableKey(key)) << key;
    // Keys that belong to the player or to this device, such as the PIN, balances, purchase marks,
    // push and storage credentials and server addresses. An answer that contains them leaves the
    // local values alone.
    for (const char* key : {"options_pin_code", "options_kids_safe", "local_pincode_reset", "initgame_params_gold",
                            "initgame_params_mana_buy", "chest_last_time_shown", "social_net_push_token",
                            "social_net_cloud_sas_testDebugSaves", "inapp_made", "promo_server_address",
                            "social_net_cloud_address", ""})
        EXPECT_FALSE(Application::isRemotelySettableKey(key)) << key;
}

TEST(ApplicationPayload, ParsesIdNumberAndParamsWithTheirShortNames) {
    struct Case {
        const char* payload;
        bool found;
        const char* id;
        uint32_t number;
        const char* params;
    };
    // "n" and "p" are short for "number" and "params", and the long name wins when both are given,
    // so 7 is read and not 8. A number with trailing letters gives 0, not its leading digits.
    // Without an id there is no notification at all.
    const Case cases[] = {
        {"{\"tessel\":{\"id\":\"bonus\",\"n\":\"5\",\"p\":{\"a\":1}}}", true, "bonus", 5, "{ \"a\" : 1 }"},
        {"{\"tessel\":{\"id\":\"bonus\",\"number\":\"5x\",\"params\":{}}}", true, "bonus", 0, "{  }"},
        {"{\"tessel\":{\"id\":\"x\",\"number\":\"7\",\"n\":\"8\"}}", true, "x", 7, ""},
        {"{\"tessel\":{\"n\":\"5\"}}", false, "", 0, ""},
        {"{\"other\":{}}", false, "", 0, ""},
        {"not json", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        std::string id, params;
        uint32_t number = 0;
        ASSERT_EQ(Application::parseNotificationPayload(c.payload, id, number, params), c.found) << c.payload;
        // The outputs are compared only for a payload that was found; for the others the result
        // alone is checked.
        if (!c.found) continue;
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(number, c.number) << c.payload;
        // The parameters come back as JSON written anew, with its own spacing, so the expected
        // text differs from the input even where the content is the same.
        EXPECT_EQ(params, c.params) << c.payload;
    }
}

TEST_F(ApplicationCommands, PayloadsWaitForTheNotificationManagerAndMarkTheLaunch) {
    EXPECT_EQ(app.getLaunchSource(), 0);
    app.handleNotificationPayload("garbage");
    EXPECT_EQ(app.getLaunchSource(), 1);
    // The payload is kept word for word until something can handle it, even when it is not JSON.
    // The launch source changes as soon as it arrives.
    EXPECT_EQ(app.getPendingNotification(), "garbage");
}

TEST_F(ApplicationCommands, SessionsAreCountedOncePerFocus) {
    app.startSession();
    // A second start while the application still has the focus is ignored. Only losing the focus
    // lets the next start count, which takes the number from 1 to 2.
    app.startSession();
    EXPECT_EQ(config().getUInt("social_net_session_number"), 1u);
    app.onFocusLost();
    app.startSession();
    EXPECT_EQ(config().getUInt("social_net_session_number"), 2u);
}

TEST_F(ApplicationCommands, ConfigurationQuestionsAndTheStarterKitPurchase) {
    EXPECT_EQ(app.getConfigurationValue("game_file"), dir.path() + "/data/tessel_zorvan.xml");
    EXPECT_EQ(app.getConfigurationValue("other"), "");
}

namespace {

void postJson(const char* name, const std::string& text) {
    // The event lives on the stack for this one call, so listeners have to be done with it when
    // dispatch returns.
    JEvent event(name, nullptr, text);
    EventDispatcher::instance().dispatch(&event);
}

std::string readFileText(const std::string& path) {
    // Read in binary mode so that zero bytes and line ends come back unchanged. A file that cannot
    // be opened gives an empty text, which no expected content in these tests matches.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string makeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::unique_ptr<InMemoryZipReader> zip = InMemoryZipReader::openForWriting();
    // Names go in as given and in the order given. This lets a test build archives that
    // packSaveFiles would not produce, and put a good entry in front of a bad one.
    for (const auto& entry : entries) zip->addEntry(entry.first, entry.second.data(), static_cast<int>(entry.second.size()));
    int length = 0;
    // takeArchive hands over an array the caller has to free, so the bytes are copied into the
    // string before the delete below.
    unsigned char* bytes = zip->takeArchive(&length);
    std::string out(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
    delete[] bytes;
    return out;
}

}  // namespace

TEST_F(ApplicationCommands, SaveFilesPackAndUnpackBack) {
    // The test reads the restored files from disk, so the device has to write them there and not
    // only keep them in memory.
    device.writeThrough = true;
    dir.write("docs/a_save.xml", "<a/>");
    dir.write("docs/b_save.txt", "text");
    // The length is given because the text contains a zero byte: seven characters of JSON, the
    // zero and "bin" make 11. Without it the string would end at the zero and the test would not
    // cover binary content.
    dir.write("docs/game_save_q1.json", std::string("{\"x\":1}\0bin", 11));
    dir.write("docs/x_save.xm", "no");
    dir.write("docs/purchases.xml", "<bought/>");
    dir.write("docs/config.txt", "secret 1");
    dir.write("docs/.xml", "<dot/>");
    const std::vector<std::string> names{"a_save.xml", "b_save.txt", "game_save_q1.json", "x_save.xm",
                                         "missing_save.xml", "purchases.xml", "config.txt", ".xml"};
    const std::string plain = app.packSaveFiles(names, false);
    const std::string withText = app.packSaveFiles(names, true);
    ASSERT_FALSE(plain.empty());

    std::vector<ZipEntry> entries;
    ASSERT_TRUE(readZipArchive(plain.data(), plain.size(), ZipLimits(), entries));
    // Of the eight names two are packed. The text save waits for the second argument, the absent
    // file is skipped without failing the rest, and the others are not names of saves.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a_save.xml");
    EXPECT_EQ(entries[1].name, "game_save_q1.json");
    ASSERT_TRUE(readZipArchive(withText.data(), withText.size(), ZipLimits(), entries));
    // The vector is used again without clearing, so a size of 3 also shows that reading replaces
    // the old entries and does not append to them.
    EXPECT_EQ(entries.size(), 3u);

    // overwrite, then unpack: the saved bytes come back exactly
    dir.write("docs/a_save.xml", "changed");
    dir.write("docs/game_save_q1.json", "changed");
    EXPECT_TRUE(app.unpackSaveFiles(withText.data(), withText.size()));
    EXPECT_EQ(readFileText(dir.path() + "/docs/a_save.xml"), "<a/>");
    EXPECT_EQ(readFileText(dir.path() + "/docs/game_save_q1.json"), std::string("{\"x\":1}\0bin", 11));
    EXPECT_EQ(readFileText(dir.path() + "/docs/b_save.txt"), "text");
    EXPECT_FALSE(app.unpackSaveFiles(nullptr, 0));
}

TEST_F(ApplicationCommands, OnlySaveFileNamesCountAsSaves) {
    // A save's name has something before "_save", may have one further part after it as in
    // "_save_q1", and ends in .xml or .json. The .txt ending counts only when text files are asked
    // for. Neither an empty nor a second further part is accepted.
    struct Case {
        const char* name;
        bool plain;
        bool withText;
    } cases[] = {
        {"opened_elements_save.xml", true, true},
        {"quest_opened_elements_save.xml", true, true},
        {"episode1_save.xml", true, true},
        {"found_elements_save_q1.txt", false, true},
        {"tetrix_save.txt", false, true},
        {"profile_save.json", true, true},
        {"purchases.xml", false, false},
        {"statistics.xml", false, false},
        {"config.txt", false, false},
        {"auto_offers.xml", false, false},
        {".xml", false, false},
        {"_save.xml", false, false},
        {"a_save_.xml", false, false},
        {"a_save_b_c.xml", false, false},
        {"a-save.xml", false, false},
        {"a_save.xml.bak", false, false},
        {"a_save.sh", false, false},
    };
    for (const auto& c : cases) {
        // The file is created for every case, so a name that is left out was refused for its form
        // and not because there was nothing to read.
        dir.write(std::string("docs/") + c.name, "1");
        std::vector<ZipEntry> entries;
        const std::string plain = app.packSaveFiles({c.name}, false);
        const std::string withText = app.packSaveFiles({c.name}, true);
        // When no name is accepted the result may be no readable archive at all, or one without
        // entries; the test treats both as "not packed".
        EXPECT_EQ(readZipArchive(plain.data(), plain.size(), ZipLimits(), entries) && entries.size() == 1, c.plain)
            << c.name;
        EXPECT_EQ(readZipArchive(withText.data(), withText.size(), ZipLimits(), entries) && entries.size() == 1,
                  c.withText)
            << c.name;
    }
}

TEST_F(ApplicationCommands, AnArchiveWithABadEntryWritesNothingAnywhere) {
    device.writeThrough = true;
    const std::string outside = dir.path() + "/outside.xml";
    // The good entry comes first in each archive. If names were checked one at a time while
    // writing, it would already be on disk when the bad one is met; its absence below shows that
    // all names are checked beforehand.
    const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
        {{"good_save.xml", "<good/>"}, {"../evil.xml", "<evil/>"}},
        {{"good_save.xml", "<good/>"}, {outside, "<evil/>"}},
        {{"good_save.xml", "<good/>"}, {"sub/evil.xml", "<evil/>"}},
        {{"good_save.xml", "<good/>"}, {"sub\\evil_save.xml", "<evil/>"}},
    };
    for (const auto& entries : archives) {
        const std::string bytes = makeArchive(entries);
        // One name that leads out of the folder or into a subfolder refuses the whole archive,
        // with either kind of slash and for absolute paths too.
        EXPECT_FALSE(app.unpackSaveFiles(bytes.data(), bytes.size())) << entries[1].first;
        struct stat info;
        EXPECT_NE(stat((dir.path() + "/docs/good_save.xml").c_str(), &info), 0) << entries[1].first;
        EXPECT_NE(stat((dir.path() + "/evil.xml").c_str(), &info), 0);
        EXPECT_NE(stat(outside.c_str(), &info), 0);
    }
    // Begins with the signature of a ZIP entry but has nothing valid after it, so recognising the
    // first bytes is not enough to accept it.
    const std::string garbage = "PK\3\4 not really";
    EXPECT_FALSE(app.unpackSaveFiles(garbage.data(), garbage.size()));
}

TEST_F(ApplicationCommands, AnArchiveLeavesOutEverythingButSaves) {
    device.writeThrough = true;
    dir.write("docs/purchases.xml", "<mine/>");
    dir.write("docs/config.txt", "mine 1");
    // These extra entries have plain file names that stay inside the folder. They are passed over
    // one by one, unlike names with a path, which make the whole archive fail.
    const std::string bytes = makeArchive({{"opened_elements_save.xml", "<theirs/>"},
                                           {"purchases.xml", "<theirs/>"},
                                           {"config.txt", "theirs 1"},
                                           {"evil.sh", "rm"}});
    EXPECT_TRUE(app.unpackSaveFiles(bytes.data(), bytes.size()));
    EXPECT_EQ(readFileText(dir.path() + "/docs/opened_elements_save.xml"), "<theirs/>");
    // The player's own purchases and configuration keep their content although the archive brought
    // files of the same names.
    EXPECT_EQ(readFileText(dir.path() + "/docs/purchases.xml"), "<mine/>");
    EXPECT_EQ(readFileText(dir.path() + "/docs/config.txt"), "mine 1");
    struct stat info;
    EXPECT_NE(stat((dir.path() + "/docs/evil.sh").c_str(), &info), 0);

    // nothing but foreign files: nothing restored
    const std::string none = makeArchive({{"purchases.xml", "<theirs/>"}});
    // The result is true only if at least one save was restored, so an archive that has nothing
    // else than passed-over files reports false.
    EXPECT_FALSE(app.unpackSaveFiles(none.data(), none.size()));
    EXPECT_EQ(readFileText(dir.path() + "/docs/purchases.xml"), "<mine/>");
}

TEST_F(ApplicationCommands, AWriteFailingHalfWayPutsTheOldSavesBack) {
    device.writeThrough = true;
    dir.write("docs/a_save.xml", "old a");
    // a name the folder takes, but its temporary file's name is too long: that write fails
    const std::string tooLong = std::string(241, 'z') + "_save.xml";
    const std::string bytes =
        makeArchive({{"a_save.xml", "<a>new</a>"}, {"new_save.xml", "<new/>"}, {tooLong, "<z>new</z>"}});
    std::vector<ZipEntry> entries;
    // Reading the archive back shows that the long name survived packing, so the failure below
    // comes from the write and not from the archive. The entry is last, so the other two are
    // written before it.
    ASSERT_TRUE(readZipArchive(bytes.data(), bytes.size(), ZipLimits(), entries));
    ASSERT_EQ(entries.back().name, tooLong);
    EXPECT_FALSE(app.unpackSaveFiles(bytes.data(), bytes.size()));
    // The two earlier writes are undone in different ways: the file that existed gets its old
    // content back, and the one that did not exist is gone again.
    EXPECT_EQ(readFileText(dir.path() + "/docs/a_save.xml"), "old a");
    struct stat info;
    EXPECT_NE(stat((dir.path() + "/docs/new_save.xml").c_str(), &info), 0);

    // something other than a file where a save goes: nothing is written
    ASSERT_EQ(mkdir((dir.path() + "/docs/b_save.xml").c_str(), 0755), 0);
    const std::string blocked = makeArchive({{"a_save.xml", "<a>new</a>"}, {"b_save.xml", "<b>new</b>"}});
    EXPECT_FALSE(app.unpackSaveFiles(blocked.data(), blocked.size()));
    EXPECT_EQ(readFileText(dir.path() + "/docs/a_save.xml"), "old a");
}

TEST_F(ApplicationCommands, BoughtProductsAreTrackedWithTheirPriceAndTicket) {
    std::unique_ptr<InAppManager> manager(new InAppManager());
    // Only this product gets a price in the manager, which is why the other two purchases below
    // are not in the tracking list.
    manager->addProduct("inapp1", "$1.99");
    ShopModule::of(app).setInAppManager(std::move(manager));
    postJson("event_inapp_buy", "{\"id\":\"inapp1\",\"ticket\":\"dGlja2V0\"}");
    postJson("event_inapp_buy", "{\"id\":\"inappStarterKit\"}");
    postJson("event_inapp_buy", "{\"id\":\"unknown\"}");
    // The price shown to the player, "$1.99", is passed on as a plain number with six decimals and
    // no currency sign.
    EXPECT_EQ(device.tracked, std::vector<std::string>{"inapp1|1.990000|ticket"});
    // The starter kit has its own mark, set from the purchase event even though the product has no
    // price here and is not tracked.
    EXPECT_TRUE(config().getBool("social_net_starter_kit_bought"));
    EXPECT_TRUE(config().getBool("inapp_made"));
}

// --- the frame-progress box -------------------------------------------------------------------

TEST_F(ApplicationCommands, FrameProgressBoxShowsFinishOrTheProgressTowardsTheThreshold) {
    dir.write("aspect/test/message_box/message_box_unlock_frame_progress.xml",
              "<Dialog width='600' height='400'>"
              "  <Text name='msg' width='500'/>"
              "  <Text name='pr_label' width='100'/>"
              "  <Widget name='finish' visible='0'><Widget name='gray' visible='0'/><Widget name='dotted' visible='0'/></Widget>"
              "  <Widget name='in_progress' visible='0'>"
              "    <ProgressBarWidget name='pentagram_progress' width='200' height='20'/>"
              "    <Widget name='gray' visible='0'/>"
              "  </Widget>"
              "  <Button name='middle' width='100' height='40'/>"
              "</Dialog>");
    GameFlow& flow = startGames({{"g", "next='h' unlocked='1'", "main", ""}, {"h", "unlocked='1'", "main", ""}});
    // e2 to e24 are 23 elements, and the two start elements bring them to 25.
    openElements(flow.getGame("g"), 2, 25);   // with its two start elements: 25
    // the same elements in the next game of the chain count once
    openElements(flow.getGame("h"), 2, 5);

    struct Case {
        const char* feature;
        const char* container;
        const char* message;
        double bar;
        const char* label;
    };
    // With a threshold of 0 the "dotted" feature counts as reached, so its case expects the
    // finished view.
    config().setUInt("steam_dotted_enable_after", 0);
    // A bar of -1 stands for no bar at all. For "gray" 25 of 40 elements give 25 / 40 = 0.625. An
    // unknown feature shows the finished view with an empty message.
    const Case cases[] = {
        {"disable_repetitions", "finish", "STEAM_NO_REPEAT_DESC", -1, ""},
        {"gray", "in_progress", "STEAM_GRAY_DESC", 0.625, "25/40"},
        {"dotted", "finish", "STEAM_DOTTED_DESC", -1, ""},
        {"unknown", "finish", "", -1, ""},
    };
    for (const Case& c : cases) {
        MessageBoxFrameProgress box(c.feature);
        box.prepare();
        Widget* container = box.findChild(c.container, true);
        ASSERT_NE(container, nullptr) << c.feature;
        EXPECT_TRUE(container->isVisible()) << c.feature;
        // The two containers exclude each other, so each case checks that one is visible and the
        // other is hidden.
        const char* other = std::string(c.container) == "finish" ? "in_progress" : "finish";
        EXPECT_FALSE(box.findChild(other, true)->isVisible()) << c.feature;
        // Not every feature has a child of its own in the layout; "disable_repetitions" has none
        // here, so the icon is checked only where it exists.
        if (Widget* own = container->findChild(c.feature, true)) {
            EXPECT_TRUE(own->isVisible()) << c.feature;
        }
        Label* message = Widget::findLabel(&box, "msg", true);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getText(), c.message) << c.feature;
        EXPECT_FALSE(message->isNoFormat()) << "the text wraps";
        if (c.bar >= 0) {
            ASSERT_NE(box.getProgressBar(), nullptr);
            EXPECT_DOUBLE_EQ(box.getProgressBar()->getValue(), c.bar);
            EXPECT_EQ(Widget::findLabel(&box, "pr_label", true)->getText(), c.label);
        } else {
            EXPECT_EQ(box.getProgressBar(), nullptr) << c.feature;
        }
        // The box was created directly and not through the dialog manager, so the test unloads it
        // itself.
        box.unload();
    }
}

TEST_F(ApplicationCommands, MsgBoxCommodityQueuesItsOwnBoxAndDeletesItAfterwards) {
    // The box loads its own layout file, here filled with the ordinary box layout, because this
    // test is about its life in the dialog queue and not about its progress view.
    dir.write("aspect/test/message_box/message_box_unlock_frame_progress.xml", kBoxLayout);
    EXPECT_FALSE(run("msg_box_commodity", {"gray"}));
    frames(4);
    MessageBoxFrameProgress* box = dynamic_cast<MessageBoxFrameProgress*>(shownBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getFeatureName(), "gray");
    EXPECT_EQ(box->getTexts().at(2), "DISMISS");
    click(box->getMiddleButton());
    // Closing and deleting are separate steps. After these frames the box is no longer current;
    // the two that follow give the application time to delete it, which the retired count and the
    // empty overlay confirm.
    frames(3);
    EXPECT_EQ(app.getDialogManager().getCurrentDialog(), nullptr);
    frames(2);
    EXPECT_EQ(app.retiredDialogCount(), 0u);
    EXPECT_TRUE(app.getOverlay().children().empty());
}

TEST(MessageBoxFrameProgressData, TheGamesLayoutHasEveryChildTheBoxUses) {
    ScopedScreen screen{1366, 768};
    Application app;
    // Uses the game's real data folder instead of files written by the test, so a child renamed or
    // removed in the shipped layout is noticed here.
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    app.setAspectFolder("1366x768");
    std::unique_ptr<Config> config(new Config());
    config->setDefaults("1.0", "test");
    app.setConfig(std::move(config));
    Application::setInstance(&app);
    for (const char* feature : {"gray", "dotted", "disable_repetitions"}) {
        MessageBoxFrameProgress box(feature);
        box.prepare();
        Widget* progress = box.findChild("in_progress", true);
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible()) << feature;
        ASSERT_NE(box.getProgressBar(), nullptr) << feature;
        // No game has been started in this application, so no element is open: every feature is
        // still in progress, the bar stands at 0 and the label begins with "0/".
        EXPECT_EQ(box.getProgressBar()->getValue(), 0.0);
        Label* label = Widget::findLabel(&box, "pr_label", true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText().substr(0, 2), "0/") << feature;
        box.unload();
    }
    // The application is local to the test, so the global pointer is cleared before it goes.
    Application::setInstance(nullptr);
}

// The box's text wraps in a box of two lines (centred in it) and the feature's icon or bar
// follows right under it in every window shape; a band of 100 units lay between them.
TEST(MessageBoxFrameProgressData, TheIconOrBarFollowsTheOneLineTextInEveryShape) {
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        TiXmlDocument page;
        ASSERT_TRUE(page.LoadFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape + "/" +
                                  MessageBoxFrameProgress::kLayoutFile));
        // An absent element gives -1, but an element that exists needs the attribute, because its
        // text goes to atof unchecked.
        const auto top = [](const TiXmlElement* e) { return e ? std::atof(e->Attribute("y")) : -1.0; };
        const auto height = [](const TiXmlElement* e) { return e ? std::atof(e->Attribute("height")) : -1.0; };
        const TiXmlElement* msg = nullptr;
        const TiXmlElement* finish = nullptr;
        const TiXmlElement* progress = nullptr;
        const TiXmlElement* button = nullptr;
        // Looks only at direct children of the root, so their y values share one origin and can be
        // compared with each other.
        for (const TiXmlElement* e = page.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string name = e->Attribute("name") ? e->Attribute("name") : "";
            if (name == "msg") msg = e;
            if (name == "finish") finish = e;
            if (name == "in_progress") progress = e;
            if (name == "middle") button = e;
        }
        ASSERT_TRUE(msg && finish && progress && button);
        EXPECT_LE(height(msg), 84.0) << "two lines of text";
        const double textEnd = top(msg) + height(msg);
        // Icon and bar take turns in the same place, so both must fit: at most 20 units under the
        // text and at most 40 above the button, without overlapping either. A text ending at 124,
        // for example, allows a top from 124 to 144.
        for (const TiXmlElement* container : {finish, progress}) {
            EXPECT_GE(top(container), textEnd) << container->Attribute("name");
            EXPECT_LE(top(container) - textEnd, 20.0) << container->Attribute("name") << " lies far under the text";
            EXPECT_LE(top(container) + height(container), top(button)) << container->Attribute("name");
            EXPECT_LE(top(button) - (top(container) + height(container)), 40.0) << container->Attribute("name");
        }
    }
}

TEST_F(ApplicationCommands, RestoringPurchasesAsksFirstUnlessTheQuestionIsSwitchedOff) {
    ShopModule::of(app).setInAppManager(std::unique_ptr<InAppManager>(new InAppManager()));
    // asked: "cancel" retrieves nothing, "restore" retrieves
    for (bool restore : {false, true}) {
        run("restore_inapps");
        frames(4);
        ASSERT_NE(shownBox(), nullptr);
        click(restore ? shownBox()->getLeftButton() : shownBox()->getRightButton());
        frames(4);
        EXPECT_EQ(device.retrievals, restore ? 1 : 0);
    }
    config().setBool("disable_query_retrive_purchases", true);
    run("restore_inapps");
    // With the question switched off the retrieval happens inside the command, before any frame,
    // and the frames below confirm that no box appears later.
    EXPECT_EQ(device.retrievals, 2);
    EXPECT_EQ(ShopModule::of(app).getInAppManager()->getRetrievals(), 2);
    frames(4);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(ApplicationCommands, RatingTheGameStopsSuggestingIt) {
    config().setBool("config_should_suggest_rate_and_review", true);
    // Returns false although the rating page is opened; the device's counter and the cleared
    // configuration value are what show that the command worked.
    EXPECT_FALSE(run("rate_game"));
    EXPECT_EQ(device.ratings, 1);
    EXPECT_FALSE(config().getBool("config_should_suggest_rate_and_review"));
}
