// The demo advertisement that stands in for the rewarded video: one answer per box, success
// when its countdown ran out, failure when it was closed first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/EventDispatcher.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "online/DemoVideoAd.h"

namespace {

int64_t demoAdClock() { return 1700000000; }

class DemoVideoAdTest : public gametest::GameWorldTest {
protected:
    void SetUp() override { setUpWorld(&demoAdClock); }
    // The box the player queued on "event_ad_chest_clicked" (still owned by the application).
    MessageBoxDemoAd* clickChest(DemoVideoAd& player) {
        EventDispatcher::instance().post("event_ad_chest_clicked", nullptr, "");
        std::unique_ptr<DialogEntry> entry(player.getQueue().takeNext());
        return entry ? dynamic_cast<MessageBoxDemoAd*>(entry->dialog.get()) : nullptr;
    }
};

TEST_F(DemoVideoAdTest, TheCountdownEndsInSuccessAndClosingFirstInFailure) {
    // the application's own player is asked too; this one is looked at
    DemoVideoAd player(app);
    struct Case {
        const char* what;
        double runMs;  // time shown before the player acts
        bool close;
        std::vector<std::string> answers;
    };
    const std::vector<Case> cases = {
        {"watched to the end", 5200, false, {"event_ad_chest_result_ok"}},
        {"closed at once", 0, true, {"event_ad_chest_result_fail"}},
        {"closed half-way", 2500, true, {"event_ad_chest_result_fail"}},
        {"not acted on", 3000, false, {}},
    };
    for (const Case& c : cases) {
        gametest::EventCounter answers({"event_ad_chest_result_ok", "event_ad_chest_result_fail"});
        MessageBoxDemoAd* box = clickChest(player);
        ASSERT_NE(box, nullptr) << c.what;
        Label* countdown = new Label("countdown");
        countdown->setOwned(true);
        box->addChild(countdown, 0, true);
        box->prepare();
        EXPECT_EQ(countdown->getText(), std::to_string(DemoVideoAd::kDefaultSeconds)) << c.what;
        for (double shown = 0; shown < c.runMs; shown += 100) {
            double ms = 100;
            box->update(ms);
        }
        if (c.close) {
            JButton close("close");
            box->onButtonClick(&close);
            box->onButtonClick(&close);  // a second press says nothing more
        }
        double ms = 3000;  // a late frame changes nothing once answered
        if (!answers.seen.empty()) box->update(ms);
        EXPECT_EQ(answers.seen, c.answers) << c.what;
        box->unload();
    }
}

}  // namespace
