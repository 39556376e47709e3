// The dust cloud over a fight: its four phases driven by "e_dust_set" and by the end of its
// skeleton's animations, the billowing event at every update, and the phases without a cloud.
#include "rpg/RPGCloudDust.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Spine/AnimationState.h"
#include "TempDir.h"
#include "effects/SkeletonWidget.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "GameWorld.h"

namespace {

using rpg::RPGCloudDust;

// The lengths matter to the tests below: "start" and "end" last 0.3 s and "idle" 1 s, so a frame
// of 100 ms leaves the first two running and 400 ms in total carries them past their end.
const char* const kDustSkeleton = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "puff", "bone": "root", "attachment": "puff"}],
  "skins": {"default": {"puff": {"puff": {"width": 40, "height": 30}}}},
  "animations": {
    "start": {"bones": {"root": {"scale": [{"time": 0, "x": 0.2, "y": 0.2}, {"time": 0.3, "x": 1, "y": 1}]}}},
    "idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}}},
    "end": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.3, "x": 0.2, "y": 0.2}]}}}}
})";

class RPGCloudDustFixture : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(nullptr);
        dir.write("dust.atlas", "dust.png\nsize: 64, 64\npuff\n  xy: 0, 0\n  size: 40, 30\n");
        dir.write("dust.json", kDustSkeleton);
    }
    // The cloud dust is dropped while the world still stands; left to the member's own destructor,
    // it would outlive the base class's TearDown().
    void TearDown() override {
        dust_.reset();
        gametest::GameWorldTest::TearDown();
    }
    // Replaces the dust of an earlier call. The children are hung in before prepare(), so the
    // subtree is complete when the widget is made ready; without a cloud it is prepared with no
    // child.
    RPGCloudDust& dust(bool withCloud) {
        dust_.reset(new RPGCloudDust());
        if (withCloud) {
            // below a plain child: the cloud is searched in the whole subtree
            auto* holder = new Widget("holder");
            holder->setOwned(true);
            dust_->addChild(holder, 0, true);
            SkeletonWidget* cloud = SkeletonWidget::create(dir.file("dust.json"), dir.file("dust.atlas"), "cloud");
            cloud->setOwned(true);
            holder->addChild(cloud, 0, true);
        }
        dust_->prepare();
        return *dust_;
    }
    // The event lives on the stack and is gone when this returns, so listeners must handle it
    // during dispatch(). That is why the tests can read the new phase on the next line, with no
    // frame between.
    static void set(const char* json) {
        JEvent event("e_dust_set", nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }
    void frame(double ms) {
        double e = ms;
        dust_->update(e);
    }
    // Reads track 0 and gives "" when there is no cloud, no animation state or no running entry,
    // so an empty name also stands for a cloud that plays nothing.
    std::string playing() const {
        SkeletonWidget* cloud = dust_->getCloud();
        const spine::TrackEntry* entry =
            cloud && cloud->getAnimationState() ? cloud->getAnimationState()->getCurrent(0) : nullptr;
        return entry && entry->animation ? entry->animation->name : std::string();
    }

    std::unique_ptr<RPGCloudDust> dust_;
};

TEST_F(RPGCloudDustFixture, TheCloudRisesBillowsAndSettlesWithTheFight) {
    RPGCloudDust& d = dust(true);
    ASSERT_NE(d.getCloud(), nullptr);
    gametest::EventCounter idle({"e_dust_on_idle"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kGone);
    set(R"({"state": "hide"})");
    // A "hide" with no cloud showing must not start the settling phase.
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kGone);

    set(R"({"state": "show"})");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kRising);
    EXPECT_EQ(playing(), "start");
    frame(100);
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kRising) << "still rising";
    // 100 + 300 = 400 ms is past the 0.3 s of "start", and its end moves the phase on.
    frame(300);
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kBillowing);
    EXPECT_EQ(playing(), "idle");
    // The update that ends the rise posts no billowing event yet; counting starts with the next
    // one, so the five frames below give exactly 5.
    EXPECT_EQ(idle.counts["e_dust_on_idle"], 0);
    for (int i = 0; i < 5; ++i) frame(500);
    EXPECT_EQ(idle.counts["e_dust_on_idle"], 5) << "every update while billowing";
    // 5 x 500 = 2500 ms is more than two rounds of the 1 s animation.
    EXPECT_EQ(playing(), "idle") << "looping";

    // what changes nothing while billowing
    for (const char* nothing : {R"({"state": "show"})", "{}", R"({"other": "hide"})", R"({"state": "still"})"}) {
        set(nothing);
        // A repeated "show", a missing state, a foreign key and an unknown state must all leave
        // the phase alone.
        EXPECT_EQ(d.getPhase(), RPGCloudDust::kBillowing) << nothing;
    }

    set(R"({"state": "hide"})");
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kSettling);
    EXPECT_EQ(playing(), "end");
    frame(100);
    EXPECT_EQ(idle.counts["e_dust_on_idle"], 5) << "settling is quiet";
    // shown again while settling: it rises at once
    set(R"({"state": "show"})");
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kRising);
    EXPECT_EQ(playing(), "start");
    // hidden while rising: it settles at once, and is gone when "end" is over
    set(R"({"state": "hide"})");
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kSettling);
    // One update of 400 ms outlasts the 0.3 s of "end", which was started afresh by the "hide"
    // above.
    frame(400);
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kGone);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(playing(), "");
}

TEST_F(RPGCloudDustFixture, WithoutACloudThePhasesStillAdvance) {
    RPGCloudDust& d = dust(false);
    EXPECT_EQ(d.getCloud(), nullptr);
    gametest::EventCounter idle({"e_dust_on_idle"});
    set(R"({"state": "show"})");
    EXPECT_TRUE(d.isVisible());
    // With no animation to wait for, one update is enough to end the rise; the event follows on
    // the second.
    frame(16);
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kBillowing);
    frame(16);
    EXPECT_EQ(idle.counts["e_dust_on_idle"], 1);
    set(R"({"state": "hide"})");
    // Hiding does not blank the widget by itself: it stays visible until the next update finishes
    // the settling.
    EXPECT_TRUE(d.isVisible());
    frame(16);
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kGone);
    EXPECT_FALSE(d.isVisible());
    // unloaded, it hears nothing more
    d.unload();
    set(R"({"state": "show"})");
    EXPECT_EQ(d.getPhase(), RPGCloudDust::kGone);
}

}  // namespace
