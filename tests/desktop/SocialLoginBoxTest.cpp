// The box of a social login that waits for the player in the browser, in a running
// application: what it offers, what its answers do to the login, and that it goes with the
// login however the login ends (also before the queue showed it, and when the login object
// goes first).
#include "desktop/SocialLoginBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "app/SocialAccount.h"
#include "app/SocialHandler.h"
#include "desktop/TesselHTMLWindow.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "ofxHttpUtils.h"
#include "platform/linux/Launcher.h"

namespace {

// Keeps the calls in order, so comparing the whole list also catches a call too many. cancelLogin
// is not overridden: a cancelled login is expected to show up here as "disconnect".
class WaitBoxHandler : public SocialHandler {
public:
    void completeLogin() override { calls.push_back("completeLogin"); }
    void disconnect() override { calls.push_back("disconnect"); }
    std::vector<std::string> calls;
};

// Stands in for the system browser: the address is noted and success reported, so a login opens
// without a browser being started.
class WaitBoxBrowser : public Launcher {
public:
    std::vector<std::string> opened;

protected:
    bool launch(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
};

class WaitBoxWorld : public screentest::ScreenWorld {
protected:
    // The login cache outlives a single test, so it is emptied before the world is built. The
    // message box layout places its buttons apart (left from x 50 to 200, right from 400 to 550),
    // so a tap on one cannot land on another.
    void SetUp() override {
        SocialAccount::forgetCachedLogin();
        handler.setAction(SocialAction("facebook"), nullptr);
        setUpWorld({{"Main", {"Layout", "<Layout><Widget name='body' width='10' height='10'/></Layout>"}}});
        // the default box with its closing cross
        dir.write("aspect/test/message_box/message_box.xml",
                  "<Dialog x='383' y='234' width='600' height='300'>"
                  "  <Widget name='message_field' x='20' y='20' width='560' height='150'>"
                  "    <Text name='message' width='560'/></Widget>"
                  "  <Button name='left' x='50' y='200' width='150' height='50'/>"
                  "  <Button name='middle' x='225' y='200' width='150' height='50'/>"
                  "  <Button name='right' x='400' y='200' width='150' height='50'/>"
                  "  <Button name='close' x='550' y='5' width='40' height='40'/>"
                  "</Dialog>");
        show("Main");
    }
    void TearDown() override {
        // Logins begun with start() are not held by the test and still point to this fixture's
        // handler, browser and http, so they must be closed while those members and the
        // application exist.
        TesselHTMLWindow::closeAll();
        SocialAccount::forgetCachedLogin();
        ScreenWorld::TearDown();
    }
    // The window gets plain pointers to the fixture's members and must go before them. No test
    // here sends a redirect with a code; a token is fed in through documentComplete, so the
    // exchange address is not put to use.
    std::unique_ptr<TesselHTMLWindow> login() {
        TesselHTMLWindow::Options o;
        o.tokenAddress = "http://127.0.0.1:9/oauth/access_token";
        o.appId = "42";
        o.launcher = &browser;
        o.http = &http;
        return std::make_unique<TesselHTMLWindow>("https://dialog.example/oauth?client_id=42", &handler,
                                                  "Facebook authentication", o);
    }
    // The box on screen once the queue had its frames, else null.
    JMessageBox* waitingBox() {
        JMessageBox* box = shownBox();
        // The text is looked up with count first because at() throws when the box has no message.
        // Comparing the key tells the login's box from any other message box.
        if (!box || box->getTexts().count(JMessageBox::TextMessage) == 0 ||
            box->getTexts().at(JMessageBox::TextMessage) != "SOCIAL_LOGIN_WAITING")
            return nullptr;
        return box;
    }
    // Frames enough for a dismissed box to fade and leave.
    void settle() {
        // 12 frames of 50 make 600 of frame time.
        for (int i = 0; i < 12; ++i) frame(50);
    }
    // Frames run first, so a box that is still fading is not taken for one left behind. The
    // waiting count is included because a box still in the queue is not yet the current dialog.
    bool anyBox() {
        settle();
        return app.getDialogManager().getCurrentDialog() != nullptr || app.getDialogManager().waitingCount() > 0;
    }

    ofxHttpUtils http;
    WaitBoxBrowser browser;
    WaitBoxHandler handler;
};

}  // namespace

TEST_F(WaitBoxWorld, AWaitingLoginShowsItsBoxWhoseAnswersOpenTheBrowserAgainOrCancel) {
    struct Case {
        const char* what;
        std::function<void(JMessageBox*)> answer;
        bool cancels;
    };
    // The cross and the back key must end the login just as the cancel button does. The back key
    // has no place on screen to tap, so the box's cancel() is called directly.
    const std::vector<Case> cases = {
        {"open the browser", [this](JMessageBox* box) { tap(box->getLeftButton()); }, false},
        {"cancel", [this](JMessageBox* box) { tap(box->getRightButton()); }, true},
        {"the cross", [this](JMessageBox* box) { tap(box->getCloseButton()); }, true},
        {"the back key", [](JMessageBox* box) { box->cancel(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler and browser are shared by the cases, so their records start empty: open()
        // then accounts for one address, and opening again for the second.
        handler.calls.clear();
        browser.opened.clear();
        std::unique_ptr<TesselHTMLWindow> window = login();
        ASSERT_TRUE(window->open());
        JMessageBox* box = waitingBox();
        ASSERT_NE(box, nullptr) << "the login shows that it waits";
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), "SOCIAL_LOGIN_OPEN_AGAIN");
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextRight), "SOCIAL_LOGIN_CANCEL");
        frames(2);
        c.answer(box);
        settle();
        EXPECT_EQ(window->isClosed(), c.cancels);
        EXPECT_EQ(handler.calls, c.cancels ? std::vector<std::string>{"disconnect"} : std::vector<std::string>{});
        if (c.cancels) {
            EXPECT_EQ(browser.opened.size(), 1u);
            EXPECT_FALSE(anyBox()) << "the box went with the login";
        } else {
            // An assertion that stops the test, because the next line reads the second entry.
            ASSERT_EQ(browser.opened.size(), 2u);
            EXPECT_EQ(browser.opened[1], browser.opened[0]) << "the same login, not a new one";
            // The pointers are compared, so a new box with the same text would fail.
            EXPECT_EQ(waitingBox(), box) << "the box stays while the login waits";
            // This login is still waiting, so it is ended by hand to see its box go before the
            // next case.
            window->onClose();
            EXPECT_FALSE(anyBox());
        }
    }
}

TEST_F(WaitBoxWorld, TheBoxGoesWithTheLoginHoweverItEnds) {
    struct Case {
        const char* what;
        bool whileQueued;  // the login ends before the queue has shown its box
        // Takes the owning pointer by reference, so a case can either drive the window or destroy
        // it. After a reset the pointer is null, and the loop does not use the window again.
        std::function<void(std::unique_ptr<TesselHTMLWindow>&)> end;
    };
    const std::vector<Case> cases = {
        {"a token", false, [](std::unique_ptr<TesselHTMLWindow>& w) { w->documentComplete(200, "access_token=xyz"); }},
        {"a refusal", false,
         [](std::unique_ptr<TesselHTMLWindow>& w) {
             // The refusal must carry this login's own state, as a redirect with another state
             // does not count.
             w->navigateComplete("/tesselzorvan/?error=access_denied&state=" + w->state());
         }},
        {"the object goes", false, [](std::unique_ptr<TesselHTMLWindow>& w) { w.reset(); }},
        {"a token before the box showed", true,
         [](std::unique_ptr<TesselHTMLWindow>& w) { w->documentComplete(200, "access_token=xyz"); }},
        {"the object goes before the box showed", true, [](std::unique_ptr<TesselHTMLWindow>& w) { w.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TesselHTMLWindow> window = login();
        ASSERT_TRUE(window->open());
        // Looking for the box also lets the queue show it. The queued cases skip this, so their
        // login ends while the box has yet to appear.
        if (!c.whileQueued) ASSERT_NE(waitingBox(), nullptr);
        c.end(window);
        EXPECT_FALSE(anyBox()) << "no box is left behind";
        // The token cases leave a cached login, which must not reach the next case.
        SocialAccount::forgetCachedLogin();
    }
}

// A login asked for again while one waits: the same login comes forward (its page in the
// browser, its box once), nothing new starts.
TEST_F(WaitBoxWorld, ALoginAskedForAgainWhileOneWaitsComesForward) {
    TesselHTMLWindow::Options o;
    o.launcher = &browser;
    o.http = &http;
    // The window belongs to the class's own list and the test holds no pointer to it; bringForward
    // finds it there, and closeAll in TearDown ends it.
    TesselHTMLWindow::start("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication", o);
    JMessageBox* box = waitingBox();
    ASSERT_NE(box, nullptr);
    // A waiting login answers to its own network's name only, so asking for another network opens
    // nothing: the count below is still two, one from the start and one from the second call.
    EXPECT_FALSE(TesselHTMLWindow::bringForward("twitter"));
    ASSERT_TRUE(TesselHTMLWindow::bringForward("facebook"));
    ASSERT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(browser.opened[1], browser.opened[0]);
    EXPECT_EQ(waitingBox(), box);
    EXPECT_EQ(app.getDialogManager().waitingCount(), 0u) << "one box, not a second one";
}
