// The greeting box on the demo data: its default layout, the connection its buttons start,
// and the dismissal of the shown box when a connection finishes, also on another thread.
#include "screens/MessageBoxFacebookGreeting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../playfield/DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "online/SocialManager.h"

namespace {

// Keeps the connection requests and their completions instead of running them.
class GreetingSocialManager : public SocialManager {
public:
    // Nothing connects here. Both lists grow together, so completions[i] belongs to networks[i],
    // and the test decides when and on which thread a completion runs.
    void connect(const std::string& network, SocialCallback completion) override {
        networks.push_back(network);
        completions.push_back(completion);
    }
    std::vector<std::string> networks;
    std::vector<SocialCallback> completions;
};

// Keeps the callback that "event_gamecenter_connect" carries.
class GreetingGameCenter : public EventListener {
public:
    GreetingGameCenter() { EventDispatcher::instance().addListener(MessageBoxFacebookGreeting::kGameCenterEvent, this); }
    ~GreetingGameCenter() override { stopListening(); }
    // The callback is copied because the event belongs to its sender. An event without such a
    // record adds nothing, which lets a test count the callbacks.
    bool onEvent(Event* event) override {
        if (const auto* callback = event->record<GameCenterConnectCallback>()) callbacks.push_back(*callback);
        return false;
    }
    std::vector<GameCenterConnectCallback> callbacks;
};

class MessageBoxFacebookGreetingTest : public ::testing::Test {
protected:
    // The social double and the default command handler are in place before the layouts load and
    // the page changes, so whatever these steps ask for meets the test's objects.
    void SetUp() override {
        loadDemoGame(demo, saves.path());
        SocialManager::setInstance(&social);
        CommandHandler::registerHandler("", &demo.app);
        demo.app.loadLayouts("layouts.xml");
        demo.app.setLoaded(true);
        demo.app.changeLayout("Players", "");
        frames(3);
    }
    void TearDown() override {
        // 30 frames of 16 ms give 480 ms of game time while the command handler and the social
        // double are still registered. The instance is cleared afterwards because the double ends
        // with the fixture.
        frames(30);
        CommandHandler::unregister("", &demo.app);
        SocialManager::setInstance(nullptr);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double ms = 16;
            demo.app.update(ms);
        }
    }
    Dialog* shown() { return demo.app.getDialogManager().getCurrentDialog(); }
    // Presents the box and runs frames until the queue shows it.
    void present(MessageBoxFacebookGreeting& box) {
        demo.app.presentMessageBox(&box, &box, 0, "MESSAGEBOX_YES", "MESSAGEBOX_NO", std::string());
        // Being current is not enough, since the tests look up buttons that exist only once the
        // box's XML is loaded. The wait ends after 40 frames, 640 ms of game time, and the checks
        // below then fail.
        for (int i = 0; i < 40 && (shown() != &box || !box.isXmlLoaded()); ++i) frames(1);
        ASSERT_EQ(shown(), &box);
        ASSERT_TRUE(box.isXmlLoaded());
    }
    // Null both for a missing child and for a child that is not a JButton.
    JButton* button(Widget& box, const char* name) { return dynamic_cast<JButton*>(box.findChild(name, true)); }

    // Members are built in this order and destroyed in reverse, so the screen size is set before
    // the demo application exists and lasts until it is gone.
    ScopedScreen scoped{1366, 768};
    DemoImages demo;
    TempDir saves;
    GreetingSocialManager social;
};

TEST_F(MessageBoxFacebookGreetingTest, AnEmptyLayoutNameLoadsTheDefaultBoxWithItsThreeButtons) {
    MessageBoxFacebookGreeting box("");
    EXPECT_EQ(box.getLayoutFile(), MessageBoxFacebookGreeting::kDefaultLayout);
    present(box);
    for (const char* name : {"connect_facebook", "connect_googleplus", "close_button"}) {
        ASSERT_NE(button(box, name), nullptr) << name;
        EXPECT_EQ(button(box, name)->getDelegate(), &box) << name;
    }
    // Closing is an answer without a connection: the box goes at once and no network is asked for.
    button(box, "close_button")->click();
    EXPECT_TRUE(box.isDismissing());
    EXPECT_TRUE(social.networks.empty());
}

TEST_F(MessageBoxFacebookGreetingTest, AConnectionFinishedOnAnotherThreadDismissesTheShownBoxOnTheNextUpdate) {
    MessageBoxFacebookGreeting box;
    present(box);
    button(box, "connect_facebook")->click();
    ASSERT_EQ(social.networks, std::vector<std::string>{"facebook"});
    EXPECT_FALSE(box.isDismissing()) << "the box waits for the connection";

    // The join makes the next check free of a race: the completion has fully run, yet the box must
    // still stand. The dismissal happens in the following update, on the thread that runs the
    // frames.
    std::thread worker([this]() { social.completions.front()(SocialAction("facebook"), 0, ""); });
    worker.join();
    EXPECT_FALSE(box.isDismissing()) << "nothing is done on the social thread";
    frames(1);
    EXPECT_TRUE(box.isDismissing());
}

TEST_F(MessageBoxFacebookGreetingTest, TheLeftAnswerConnectsAndTheGameCentreButtonHandsOverItsCallback) {
    GreetingGameCenter gameCenter;
    MessageBoxFacebookGreeting box;
    present(box);
    // This button takes the event's way, not the social manager's, so the callback arrives at the
    // listener and the list of networks stays empty.
    button(box, "connect_googleplus")->click();
    ASSERT_EQ(gameCenter.callbacks.size(), 1u);
    EXPECT_TRUE(social.networks.empty());
    EXPECT_FALSE(box.isDismissing());
    gameCenter.callbacks.front()();  // the game centre is done: the shown box goes at once
    EXPECT_TRUE(box.isDismissing());

    MessageBoxFacebookGreeting other;
    // This box is not presented; its closing is reported by hand. The right answer must not
    // connect, nor must the closing of a different dialog. Only the left answer, reported for the
    // box itself, asks for "facebook".
    other.result = JMessageBox::ResultRight;
    other.dialogClosed(&other, 0);
    other.dialogClosed(&box, 0);
    EXPECT_TRUE(social.networks.empty());
    other.result = JMessageBox::ResultLeft;
    other.dialogClosed(&other, 0);
    EXPECT_EQ(social.networks, std::vector<std::string>{"facebook"});
}

TEST_F(MessageBoxFacebookGreetingTest, WithoutAShownBoxOrAnApplicationNothingIsDismissed) {
    ASSERT_EQ(shown(), nullptr);
    std::thread worker([]() { dismissShownApplicationBox(); });
    worker.join();
    // The frames run whatever the worker left for the next update, so the check that follows
    // covers the delayed path as well as the direct calls.
    frames(2);
    dismissShownApplicationBox();
    dismissShownApplicationBoxNow();
    EXPECT_EQ(shown(), nullptr);
    // Both functions must also cope with no application at all. The instance is put back before
    // TearDown runs its frames.
    Application::setInstance(nullptr);
    dismissShownApplicationBox();
    dismissShownApplicationBoxNow();
    Application::setInstance(&demo.app);
}

}  // namespace
