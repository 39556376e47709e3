// The options page: its on/off pairs, the button table, the developer code, the window mode,
// the landscape language choice, the social check buttons answered across threads and the
// bonus-notification controls.
#include "screens/LayoutOptions.h"
#include "app/SocialAccount.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ScreenWorld.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "gui/JCheckButton.h"
#include "gui/JMessageBox.h"
#include "online/NotificationServicesModule.h"
#include "online/RemoteNotificationManager.h"
#include "online/SocialManager.h"

using screentest::EventLog;

namespace {

// Both buttons get the same place, as the page is meant to show one of them at a time. For
// example, pair("sound", 60) puts sound_on and sound_off both at y 60.
std::string pair(const std::string& stem, int y) {
    const std::string at = "x='10' y='" + std::to_string(y) + "' width='100' height='40'";
    return "<Button name='" + stem + "_on' " + at + "/><Button name='" + stem + "_off' " + at + "/>";
}

std::string optionsLayout() {
    std::string xml = "<Layout>";
    int y = 10;
    // y grows before it is used: "sound" lands at 60, "voice" at 110 and the ninth pair,
    // "fullscreen", at 460, which ends at 500 and stays clear of the back button at 700. A new
    // stem moves the ones after it down by 50.
    for (const char* stem : {"sound", "voice", "music", "kids", "notifications", "vibration", "ads", "inapps",
                             "fullscreen"})
        xml += pair(stem, y += 50);
    xml += "<Widget name='bonus' x='200' y='10' width='300' height='60'>"
           "<Button name='bonus_on' width='100' height='40'/><Button name='bonus_off' width='100' height='40'/>"
           "</Widget>"
           "<CheckButton name='facebook' x='600' y='10' width='100' height='40'>"
           "<RectWidget name='on' width='100' height='40'/><RectWidget name='off' width='100' height='40'/>"
           "</CheckButton>"
           "<Widget name='field' x='600' y='100' width='300' height='60'>"
           "<Button name='language_EN' width='100' height='40'><Widget name='ON'/><Widget name='OFF'/></Button>"
           "<Button name='language_RU' x='150' width='100' height='40'><Widget name='ON'/><Widget name='OFF'/></Button>"
           "</Widget>"
           "<Button name='back' x='10' y='700' width='100' height='40'><Click cmd='layout' param='back'/></Button>"
           "</Layout>";
    return xml;
}

// A social manager whose connections finish on a thread of their own, or later when held.
class ThreadedSocial : public SocialManager {
public:
    // With hold set, connect keeps the callback and the test decides when the answer comes. error
    // and status are read when the answer is given, not when the connection is asked for, so set
    // them before the tap.
    bool hold = false;
    bool error = false;
    std::string status = "connected";
    std::vector<SocialCallback> held;
    std::thread worker;

    // Destroying a std::thread that is still joinable ends the program. Tests that have joined the
    // worker themselves leave nothing to do here.
    ~ThreadedSocial() override {
        if (worker.joinable()) worker.join();
    }
    bool isConnected(const std::string&) override { return false; }
    void connect(const std::string& network, SocialCallback completion) override {
        if (hold) {
            held.push_back(completion);
            return;
        }
        // The callback and the network name are copied into the thread, because connect returns
        // before it has finished. Assigning to a worker that is still joinable would end the
        // program, so a test joins it before a second connection.
        worker = std::thread([=] { completion(SocialAction(network), error ? 1 : 0, status); });
    }
    void finishHeldOnThread(const std::string& network) {
        // The answers come from another thread, but the join makes the call return after the last
        // one. That keeps the captured references valid and lets held be cleared without a race.
        std::thread late([&] {
            for (SocialCallback completion : held) completion(SocialAction(network), error ? 1 : 0, status);
        });
        late.join();
        held.clear();
    }
};

class LayoutOptionsTest : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        setUpWorld({{"Menu", {"Layout", "<Layout/>"}},
                    {"Options", {"LayoutOptionsLandscape", optionsLayout()}},
                    {"PinCode", {"Layout", "<Layout/>"}}});
        // The Facebook button is hidden while this setting is empty, so the tests that tap it
        // depend on this value.
        config().setString(SocialAccount::kAppIdKey, "1234");
        show("Menu");
    }
    void TearDown() override {
        // The manager is a local of the test body and is already destroyed when TearDown runs, so
        // its pointer is dropped before the world is taken down.
        SocialManager::setInstance(nullptr);
        ScreenWorld::TearDown();
    }
    // Null while another page than the options page is shown. A test that leaves the page has to
    // fetch what it needs beforehand.
    LayoutOptionsLandscape* options() { return dynamic_cast<LayoutOptionsLandscape*>(page()); }
    JCheckButton* facebook() { return dynamic_cast<JCheckButton*>(find("facebook")); }
};

TEST_F(LayoutOptionsTest, EachPairShowsOneButtonAndAPressShowsTheOtherAfterTheNextUpdate) {
    const struct {
        const char* stem;
        const char* key;
    } cases[] = {{"sound", "options_sound"},   {"voice", "options_voice"},
                 {"music", "options_music"},   {"notifications", "options_notifications"},
                 {"vibration", "options_vibration"}};
    show("Options");
    ASSERT_NE(options(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string on = std::string(c.stem) + "_on", off = std::string(c.stem) + "_off";
        // The starting value is read, not assumed. If sound is on, sound_on is shown; the press
        // stores false at once, sound_on stays visible until the frame, and then sound_off takes
        // its place.
        const bool was = config().getBool(c.key);
        ASSERT_NE(visible(on), visible(off));
        EXPECT_EQ(visible(on), was);
        tap(was ? on : off);
        EXPECT_EQ(config().getBool(c.key), !was);
        EXPECT_EQ(visible(on), was) << "the pair changes on the next update";
        frame();
        EXPECT_EQ(visible(on), !was);
        EXPECT_EQ(visible(off), was);
    }
    // the kids mode is only shown here; its press opens the PIN page
    EXPECT_TRUE(visible("kids_off"));
    EXPECT_FALSE(visible("kids_on"));
    tap("kids_off");
    frames(3);
    EXPECT_EQ(app.getCurrentLayoutName(), "PinCode");
    // The press opens the PIN page without switching the mode itself.
    EXPECT_FALSE(config().getBool("options_kids_safe"));
}

TEST_F(LayoutOptionsTest, AValueThatIsNoNumberShowsOffAndBecomesOne) {
    config().setString("options_vibration", "yes");
    show("Options");
    // A text that cannot be read as a number counts as off, so the press switches to on and writes
    // "1" over the old text.
    EXPECT_TRUE(visible("vibration_off"));
    EXPECT_FALSE(visible("vibration_on"));
    tap("vibration_off");
    EXPECT_EQ(config().getString("options_vibration"), "1");
}

TEST_F(LayoutOptionsTest, AdsOffIsShownWhileAdvertisementsAreOnAndAPressPostsTheNewSetting) {
    EventLog events({"event_change_options_ads"});
    show("Options");
    ASSERT_TRUE(config().getBool("ad_user_enabled"));
    // This pair is named the other way round from sound: the visible button says what a press will
    // do, not what is set. While the setting is on, ads_off is shown; its press stores "0" and
    // posts "off", and then ads_on comes up.
    EXPECT_TRUE(visible("ads_off"));
    EXPECT_FALSE(visible("ads_on"));
    tap("ads_off");
    frame();
    EXPECT_EQ(config().getString("ad_user_enabled"), "0");
    EXPECT_TRUE(visible("ads_on"));
    tap("ads_on");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_change_options_ads off", "event_change_options_ads on"}));
}

TEST_F(LayoutOptionsTest, MusicPressesCollectTheSoundCountsAndTheFifthStartsANewCode) {
    show("Options");
    const bool music = config().getBool("options_music");
    // Each press swaps the pair, and the swap shows after a frame, so the visible button is looked
    // up anew for every tap.
    auto pressSound = [&](int times) {
        for (int i = 0; i < times; ++i) {
            tap(visible("sound_on") ? "sound_on" : "sound_off");
            frame();
        }
    };
    auto pressMusic = [&] {
        tap(visible("music_on") ? "music_on" : "music_off");
        frame();
    };
    pressSound(2);
    pressMusic();
    pressSound(1);
    pressMusic();
    pressMusic();
    // A music press appends the number of sound presses since the music press before it: two, then
    // one, then none gives 2, 1, 0. Three more sound presses and a music press add the fourth
    // count, which empties the list.
    EXPECT_EQ(options()->getCodeSequence(), (std::vector<int>{2, 1, 0}));
    pressSound(3);
    pressMusic();
    EXPECT_TRUE(options()->getCodeSequence().empty()) << "four counts are handed over and dropped";
    pressSound(1);
    pressMusic();
    EXPECT_EQ(options()->getCodeSequence(), std::vector<int>{1});
    // Five is odd, so the music ends opposite to where it began: collecting the counts does not
    // swallow the presses.
    EXPECT_EQ(config().getBool("options_music"), !music) << "five presses switched the music five times";
}

TEST_F(LayoutOptionsTest, WindowModeButtonsFollowTheDeviceAndDoNothingWhereItCannotSwitch) {
    show("Options");
    // no switching: both stay as the layout made them and a press changes nothing
    EXPECT_TRUE(visible("fullscreen_on"));
    EXPECT_TRUE(visible("fullscreen_off"));
    tap("fullscreen_on");
    frame();
    EXPECT_EQ(device.toggles, 0);

    // Support is switched on while the page is open, so the page has to be told to refresh before
    // it looks at the device again.
    device.fullscreenSupport = true;
    options()->setNeedsRefresh();
    frame();
    EXPECT_TRUE(visible("fullscreen_off"));
    EXPECT_FALSE(visible("fullscreen_on"));
    // Unlike the ads pair, this one names the present state: fullscreen_off is shown in window
    // mode, and its press toggles the device once and brings up fullscreen_on.
    tap("fullscreen_off");
    frame();
    EXPECT_EQ(device.toggles, 1);
    EXPECT_TRUE(visible("fullscreen_on"));
    EXPECT_FALSE(visible("fullscreen_off"));
}

TEST_F(LayoutOptionsTest, TheStoredLanguageOpensNoBoxAndANoPutsTheMarksBack) {
    config().setString("options_language", "EN");
    show("Options");
    EXPECT_TRUE(find("language_EN")->findChild("ON", false)->isVisible());
    EXPECT_FALSE(find("language_RU")->findChild("ON", false)->isVisible());
    tap("language_EN");
    EXPECT_EQ(shownBox(), nullptr);

    tap("language_RU");
    JMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), "MESSAGEBOX_LANG_CONFIRM");
    // The mark moves at the press, before the question is answered, so a no has to move it back.
    EXPECT_TRUE(find("language_RU")->findChild("ON", false)->isVisible());
    answer(false);
    EXPECT_TRUE(find("language_EN")->findChild("ON", false)->isVisible());
    EXPECT_FALSE(find("language_RU")->findChild("ON", false)->isVisible());
    EXPECT_TRUE(find("language_RU")->findChild("OFF", false)->isVisible());
    EXPECT_EQ(config().getString("options_language"), "EN");
    // After a no the chosen language and the marked one differ: "RU" against "EN". The choice
    // therefore does not tell which language is in use.
    EXPECT_EQ(options()->getChosenLanguage(), "RU") << "the choice itself stays";
}

// The language in use is marked whatever letter case the setting has, and for a setting that
// names no language of the page (the first start's "AUTO") the one whose texts are shown;
// pressing it opens no box.
TEST_F(LayoutOptionsTest, TheLanguageInUseIsMarkedAndPressingItAsksNothing) {
    TempDir folders;
    folders.write("EN/interface.xml", "<Localization><String name='A'>a</String></Localization>");
    folders.write("RU/interface.xml", "<Localization><String name='A'>b</String></Localization>");
    // "ru" finds its button despite the letter case. "AUTO" names no button, so the language of
    // the shown texts decides: with RU texts the RU button is marked.
    const struct {
        const char* setting;
        const char* shown;
        const char* marked;
    } cases[] = {{"ru", "RU", "RU"}, {"AUTO", "EN", "EN"}, {"AUTO", "RU", "RU"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " showing " + c.shown);
        Localization texts(folders.path(), "EN");
        utf8::CharacterSet characters;
        texts.setLanguage(c.shown, characters);
        Localization::setInstance(&texts);
        config().setString("options_language", c.setting);
        show("Options");
        for (const char* code : {"EN", "RU"})
            EXPECT_EQ(find(std::string("language_") + code)->findChild("ON", false)->isVisible(), std::string(code) == c.marked)
                << code;
        tap(std::string("language_") + c.marked);
        EXPECT_EQ(shownBox(), nullptr);
        // The setting keeps its exact text: "ru" is not rewritten to "RU", nor "AUTO" to a
        // language code.
        EXPECT_EQ(config().getString("options_language"), c.setting);
        // Leaving the page makes the next round a new visit that works out the marks again. The
        // instance is cleared after that, before the local texts are destroyed at the end of the
        // round.
        show("Menu");
        Localization::setInstance(nullptr);
    }
}

TEST_F(LayoutOptionsTest, AConnectionAnsweredOnAnotherThreadIsAppliedByTheNextUpdate) {
    ThreadedSocial social;
    SocialManager::setInstance(&social);
    show("Options");
    ASSERT_NE(facebook(), nullptr);
    EXPECT_FALSE(facebook()->isOn());
    tap("facebook");
    // After the join the answer has certainly been given, so a button that still waits proves that
    // the page holds the answer back until its update and does not touch the widget from the
    // worker thread.
    social.worker.join();
    EXPECT_TRUE(facebook()->isWaiting()) << "the answer waits for the main thread";
    EXPECT_TRUE(options()->hasPending("facebook"));
    frame();
    EXPECT_FALSE(facebook()->isWaiting());
    EXPECT_TRUE(facebook()->isOn());
    EXPECT_FALSE(options()->hasPending("facebook"));

    // switching off answers at once
    tap("facebook");
    EXPECT_FALSE(facebook()->isWaiting());
    EXPECT_FALSE(facebook()->isOn());
}

// A connection without the application's account can only fail: the button is not offered,
// unless a login is kept from before (so that it can be switched off).
TEST_F(LayoutOptionsTest, TheFacebookButtonIsHiddenWithoutTheApplicationsAccountOrTheDevicesSupport) {
    config().setString(SocialAccount::kAppIdKey, "");
    show("Options");
    frame();
    ASSERT_NE(facebook(), nullptr);
    EXPECT_FALSE(facebook()->isVisible());
    config().setString(SocialAccount::kAppIdKey, "1234");
    // The account is set again, so here the missing device support alone has to hide the button.
    device.facebookSupport = false;
    show("Menu");
    show("Options");
    frame();
    EXPECT_FALSE(facebook()->isVisible());

    // The device support is still off at this point, so the kept login by itself brings the button
    // back.
    struct Connected : ThreadedSocial {
        bool isConnected(const std::string& network) override { return network == "facebook"; }
    } connected;
    SocialManager::setInstance(&connected);
    show("Menu");
    show("Options");
    frame();
    EXPECT_TRUE(facebook()->isVisible());
}

TEST_F(LayoutOptionsTest, WithoutANetworkHandlerAConnectionFailsAndTheButtonGoesBack) {
    show("Options");
    tap("facebook");
    frame();
    // A failure has to end the waiting as well as leave the button off; a button that went on
    // waiting could not be used for another try.
    EXPECT_FALSE(facebook()->isWaiting());
    EXPECT_FALSE(facebook()->isOn());
}

TEST_F(LayoutOptionsTest, AFailedConnectionIsSaidInABox) {
    ThreadedSocial social;
    // The status text stays "connected" although the error code becomes 1, so the box has to
    // follow from the code and not from the text.
    social.error = true;
    SocialManager::setInstance(&social);
    show("Options");
    tap("facebook");
    social.worker.join();
    frame();
    EXPECT_FALSE(facebook()->isOn());
    // the failure is said, not only undone
    JMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), "OPTIONS_CONNECT_FAILED");
}

TEST_F(LayoutOptionsTest, AnAnswerAfterThePageWasLeftReleasesItsButtonForTheNextVisit) {
    ThreadedSocial social;
    social.hold = true;
    social.error = true;
    SocialManager::setInstance(&social);
    show("Options");
    // Kept as a pointer because facebook() searches the current page, which is the menu when the
    // answer comes. It stays valid since the options page is cached, not destroyed, when it is
    // left.
    JCheckButton* button = facebook();
    tap("facebook");
    ASSERT_TRUE(button->isWaiting());
    show("Menu");
    social.finishHeldOnThread("facebook");
    frame();
    EXPECT_FALSE(button->isWaiting()) << "the cached page answered its button";
    EXPECT_FALSE(button->isOn());

    show("Options");
    ASSERT_EQ(facebook(), button);
    tap("facebook");
    EXPECT_TRUE(button->isWaiting()) << "the button takes a press again";
    // The first callback was cleared when it was answered, so a size of 1 means that this press
    // started exactly one new connection.
    EXPECT_EQ(social.held.size(), 1u);
}

TEST_F(LayoutOptionsTest, BonusControlsFollowTheRegistrationAndAFailedTokenAsksOnce) {
    show("Options");
    EXPECT_FALSE(visible("bonus"));
    EXPECT_FALSE(visible("bonus_on"));
    EXPECT_FALSE(visible("bonus_off"));

    // the device takes remote notifications but its flag is off: the manager starts off
    device.remoteNotifications = true;
    NotificationServicesModule::find(app)->createRemoteNotifications(app);
    RemoteNotificationManager* remote = NotificationServicesModule::find(app)->getRemoteNotifications();
    ASSERT_NE(remote, nullptr);
    // The manager was created while the page was already open, so the bonus controls appear after
    // a refresh.
    options()->setNeedsRefresh();
    frame();
    EXPECT_TRUE(visible("bonus"));
    EXPECT_TRUE(visible("bonus_off"));
    EXPECT_FALSE(visible("bonus_on"));

    // "Off" asks to switch on; yes switches, and the follow-up event refreshes the pair
    tap("bonus_off");
    answer(true);
    EXPECT_EQ(remote->getState(), 1);
    frame();
    EXPECT_TRUE(visible("bonus_on")) << "on while the push token is awaited";
    // The token is stored before the event is posted, because the manager looks at the setting
    // when the event arrives: with a token its state goes from 1 to 2, and with an empty one it
    // falls to 0 further down.
    config().setString("social_net_PushToken", "token");
    const std::string on = "on";
    EventDispatcher::instance().post("event_remote_notification_token_changed", nullptr, &on);
    EXPECT_EQ(remote->getState(), 2);
    frame();
    EXPECT_TRUE(visible("bonus_on"));
    EXPECT_EQ(shownBox(), nullptr);

    // the token said "on" but the registration is off: one box
    config().setString("social_net_PushToken", "");
    EventDispatcher::instance().post("event_remote_notification_token_changed", nullptr, &on);
    EXPECT_EQ(remote->getState(), 0);
    // This is the page's own note of what the event said, separate from the manager's state, which
    // is 0 here. The two disagreeing is what opens the box.
    EXPECT_EQ(options()->getTokenState(), 2);
    JMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), "MESSAGEBOX_FAIL_SET_BONUS");
    answer(true);
    options()->setNeedsRefresh();
    EXPECT_EQ(shownBox(), nullptr) << "the token state was used up";
    EXPECT_TRUE(visible("bonus_off"));

    // "On" asks to switch off; no leaves it
    config().setString("social_net_PushToken", "token");
    // No text goes with the event this time, and the state still returns to 2: the stored token
    // decides, not the word "on".
    EventDispatcher::instance().post("event_remote_notification_token_changed", nullptr);
    frame();
    tap("bonus_on");
    JMessageBox* question = shownBox();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTexts().at(0), "MESSAGEBOX_SET_BONUSES_OFF");
    // A no must leave both the manager's state and the visible button as they were before the
    // question.
    answer(false);
    frame();
    EXPECT_EQ(remote->getState(), 2);
    EXPECT_TRUE(visible("bonus_on"));
}

}  // namespace
