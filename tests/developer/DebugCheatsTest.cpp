// The developer code panel: how entered values become a code, when an entry runs its action,
// and what the actions do to the application.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PromoServer.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/SharedSecret.h"
#include "gui/DialogManager.h"
#include "developer/DebugCheats.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/JMessageBox.h"
#include "gui/MessageBoxDebugCheat.h"
#include "online/FullscreenPromoOperator.h"
#include "online/PromoManager.h"

namespace {

// Counts the events dispatched under one name. It registers itself on construction, and onEvent
// returns false after counting, as the other listener here does.
class EventCount : public EventListener {
public:
    explicit EventCount(const char* name) { EventDispatcher::instance().addListener(name, this); }
    bool onEvent(Event*) override {
        ++count;
        return false;
    }
    int count = 0;
};

class DebugCheatsTest : public ::testing::Test {
protected:
    // The defaults are written before the move, since the local pointer is empty afterwards. The
    // request callback only counts, so a test can tell how often an action asked for the remote
    // configuration. Publishing the fixture's object last lets the static tryCode reach the same
    // cheats that run() is called on directly.
    void SetUp() override {
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        app.setConfig(std::move(config));
        app.setRemoteConfigRequest([this] { ++remoteRequests; });
        DebugCheats::setInstance(&cheats);
    }
    // This runs before the fixture's members are destroyed, so the static instance pointer is
    // cleared while the object it names still exists.
    void TearDown() override { DebugCheats::setInstance(nullptr); }

    const std::vector<int>& confirm() { return DebugCheats::confirmationValues(); }

    // Declaration order matters: cheats is built from a reference to app, so app must come first,
    // and reverse destruction then ends cheats before app.
    ScopedScreen screen{1366, 768};
    Application app;
    DebugCheats cheats{app};
    int remoteRequests = 0;
};

}  // namespace

TEST(DebugCheatsCode, PacksFirstFourthThirdSecondAsValuesPlusOne) {
    // From the highest byte down: 1+1=02, then the fourth value 4+1=05, the third 3+1=04 and the
    // second 2+1=03. The added one keeps four zeros apart from 0, which is the result for fewer
    // than four values.
    EXPECT_EQ(DebugCheats::makeCode({1, 2, 3, 4}), 0x02050403u);
    EXPECT_EQ(DebugCheats::makeCode({0, 0, 0, 0}), 0x01010101u);
    EXPECT_EQ(DebugCheats::makeCode({9, 9, 9, 9, 5}), 0x0A0A0A0Au) << "values after the fourth are ignored";
    EXPECT_EQ(DebugCheats::makeCode({1, 2, 3}), 0u);
    EXPECT_EQ(DebugCheats::makeCode({}), 0u);
}

TEST_F(DebugCheatsTest, HoldsOneDistinctCodePerCheatAndIgnoresBadRegistrations) {
    const std::size_t count = DebugCheats::CheatCount;
    // Since a repeated code adds nothing, as shown below, a size equal to CheatCount also means
    // that no two cheats share a code.
    EXPECT_EQ(cheats.size(), count);
    // Three refused registrations: the code 0 that makeCode gives for a short entry, a code
    // already taken by GrantMana, and a new code without an action.
    cheats.add(0, [] {});
    cheats.add(DebugCheats::makeCode(DebugCheats::cheatValues(DebugCheats::GrantMana)), [] {});
    cheats.add(12345, nullptr);
    EXPECT_EQ(cheats.size(), count);
}

TEST_F(DebugCheatsTest, OnlyAKnownEntryWithTheConfirmationCodeRuns) {
    EventCount events("event_ad_show_debug");
    const std::vector<int> ad = DebugCheats::cheatValues(DebugCheats::AdDebugEvent);
    struct Case {
        std::vector<int> entry;
        std::vector<int> confirmation;
        bool runs;
    };
    const Case cases[] = {
        {ad, confirm(), true},
        {ad, {1, 1, 1, 1}, false},      // wrong confirmation
        {ad, {7, 3, 1}, false},         // confirmation too short
        {{4, 4, 4, 4}, confirm(), false},  // no such code
        {confirm(), confirm(), false},  // entry equal to the confirmation
        {{8, 0, 8}, confirm(), false},  // entry too short
    };
    // Each case goes through both run(), which reports its result, and the static tryCode(), which
    // uses the published instance. The one valid case therefore adds 2 events, and the total must
    // stay at 2 through the five refused ones.
    int expected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(cheats.run(c.entry, c.confirmation), c.runs);
        DebugCheats::tryCode(c.entry, c.confirmation);
        expected += c.runs ? 2 : 0;
        EXPECT_EQ(events.count, expected);
    }
    EXPECT_EQ(app.getDialogManager().waitingCount(), 0u) << "nothing is shown for a wrong code";
}

TEST_F(DebugCheatsTest, AdvancedConfigurationSwitchesBackAfterTwoEntries) {
    const std::vector<int> code = DebugCheats::cheatValues(DebugCheats::AdvancedConfiguration);
    Config& config = *app.getConfig();
    // The starting value is read, not assumed, so the test holds whichever way the defaults set
    // this flag.
    const bool before = config.getBool("internal_advanced_configuration");
    ASSERT_TRUE(cheats.run(code, confirm()));
    EXPECT_NE(config.getBool("internal_advanced_configuration"), before);
    ASSERT_TRUE(cheats.run(code, confirm()));
    EXPECT_EQ(config.getBool("internal_advanced_configuration"), before);
    // One remote request for each switch, in both directions. The two dialogs are still waiting
    // because nothing here takes them from the queue.
    EXPECT_EQ(remoteRequests, 2);
    EXPECT_EQ(app.getDialogManager().waitingCount(), 2u) << "each switch says its new state";
}

TEST_F(DebugCheatsTest, GrantManaAddsToTheFreeAmountAndSaysSo) {
    Config& config = *app.getConfig();
    // Starting from 7 and not 0 tells adding from overwriting: 7 + 10000 = 10007.
    config.setInt("initgame_params_mana", 7);
    ASSERT_TRUE(cheats.run(DebugCheats::cheatValues(DebugCheats::GrantMana), confirm()));
    EXPECT_EQ(config.getInt("initgame_params_mana"), 10007);
    EXPECT_EQ(app.getDialogManager().waitingCount(), 1u);
}

TEST_F(DebugCheatsTest, ShowBankActionAsksThePlayScreensForTheBankBox) {
    // Keeps the text of each event it hears. It is a local object while the dispatcher lives on,
    // so its destructor stops listening before the object is gone.
    struct ActionText : EventListener {
        ~ActionText() override { stopListening(); }
        bool onEvent(Event* event) override {
            // An event without text gives a null pointer and is not recorded, so the comparison
            // below would then find an empty list.
            if (const std::string* text = event->text()) payloads.push_back(*text);
            return false;
        }
        std::vector<std::string> payloads;
    } heard;
    EventDispatcher::instance().addListener("e_show_action", &heard);
    ASSERT_TRUE(cheats.run(DebugCheats::cheatValues(DebugCheats::ShowBankAction), confirm()));
    // The whole list is compared, so exactly one event must arrive, and its text must match to the
    // character, including key order and the absence of spaces.
    EXPECT_EQ(heard.payloads,
              std::vector<std::string>{R"({"kind":"bank","name":"hint1","description":{"hint1":-25}})"});
}

TEST_F(DebugCheatsTest, DebugMessageBoxQueuesTheConfigurationList) {
    ASSERT_TRUE(cheats.run(DebugCheats::cheatValues(DebugCheats::DebugMessageBox), confirm()));
    ASSERT_EQ(app.getDialogManager().waitingCount(), 1u);
    // takeNext removes the entry from the queue and the caller owns it from then on, hence the
    // unique_ptr.
    std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->dialog.get(), nullptr);
    // the list itself, not a plain box of its layout
    EXPECT_NE(dynamic_cast<MessageBoxDebugCheat*>(entry->dialog.get()), nullptr);
    // a second entry opens a second list
    ASSERT_TRUE(cheats.run(DebugCheats::cheatValues(DebugCheats::DebugMessageBox), confirm()));
    std::unique_ptr<DialogEntry> second(app.getDialogManager().takeNext());
    ASSERT_NE(second, nullptr);
    // The first entry is still held here, so the two dialogs are alive together and different
    // addresses really mean different objects.
    EXPECT_NE(second->dialog.get(), entry->dialog.get());
}

// The process-wide promotion client and full-screen operator are made here, once for this
// program: the saved answer names one full-screen campaign whose pictures are in the cache,
// and the promotion server is the loopback one.
TEST_F(DebugCheatsTest, ThePromotionActionsAskTheServerAgainAndShowTheBox) {
    // The secret, document root, server address, saved answer and cached pictures are all set up
    // before the first PromoManager::instance() call, because the promotion client is made by that
    // call and kept for the rest of the process.
    const char* const secret = "Qz7!panel-Secret";
    ::setenv(kSharedSecretVariable, secret, 1);
    testpeer::TestPeer peer;
    testpeer::PromoServer server(peer, secret);
    TempDir dir;
    app.setDocumentRoot(dir.path());
    Application::setInstance(&app);
    app.getConfig()->setString(PromoManager::kServerKey, server.address());
    const std::string path = "https://127.0.0.1:1/c/";
    dir.write(PromoManager::kSettingsFile,
              "{\"promo\":[{\"id\":4,\"promo_type\":\"fullscreen\",\"content\":["
              "{\"type\":\"file\",\"name\":\"fullscreen_promo_background_image\",\"path\":\"" + path +
                  "\",\"filename\":\"bg.png\",\"version\":1},"
              "{\"type\":\"file\",\"name\":\"fullscreen_promo_logo_image\",\"path\":\"" + path +
                  "\",\"filename\":\"logo.png\",\"version\":1}]}]}");
    // The folders 4 and 1 match the campaign's id and the version of its content in the saved
    // answer above.
    dir.write("promo_resources/4/1/bg.png", "png");
    dir.write("promo_resources/4/1/logo.png", "png");
    PromoManager& promotions = PromoManager::instance();
    // The result is not needed: the call makes the operator before the cheat that shows its box is
    // run.
    FullscreenPromoOperator::instance();
    ASSERT_EQ(promotions.getPromos("fullscreen").size(), 1u);
    // Waiting for the start-up request first makes the second request below attributable to the
    // reload action.
    ASSERT_TRUE(peer.waitForRequests(1, std::chrono::seconds(10)));

    ASSERT_TRUE(cheats.run(DebugCheats::cheatValues(DebugCheats::ReloadPromotions), confirm()));
    EXPECT_TRUE(peer.waitForRequests(2, std::chrono::seconds(10)));
    ASSERT_EQ(server.calls().size(), 2u);
    // Index 1 is the reload's request. The server was given the same secret as the environment
    // variable, so it can check the signature.
    EXPECT_TRUE(server.calls()[1].signatureValid);

    ASSERT_TRUE(cheats.run(DebugCheats::cheatValues(DebugCheats::FullscreenPromotion), confirm()));
    ASSERT_EQ(app.getDialogManager().waitingCount(), 1u);
    std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
    ASSERT_NE(entry, nullptr);
    const auto* box = dynamic_cast<const JMessageBox*>(entry->dialog.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLayoutFile(), FullscreenPromoOperator::kLayout);
    // TearDown clears only the cheats instance, so the application pointer set in this test is
    // cleared here, before app is destroyed.
    Application::setInstance(nullptr);
    ::unsetenv(kSharedSecretVariable);
}
