/*
 * Plays the animations of a small two-bone skeleton and checks the resulting pose, the track times
 * and the notifications. The fixture loads the skeleton data, builds the mix data, skeleton and
 * state from it, and installs a listener that turns notifications into log lines. Tests start or
 * queue animations, move time forward with step, then compare bone values or the log. The expected
 * angles rest on "swing" turning the arm from 90 to 180 degrees in one second.
 */
#include "Spine/AnimationState.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SpineFixtures.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonJson.h"

using namespace spine;

namespace {

// The data members are declared in order of dependence, so on destruction the state goes before
// the skeleton and the mix data, and the skeleton data they were built from goes last.
class AnimationStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setYDown(false);
        SkeletonJson json(nullptr);
        data = json.read(spinetest::kTwoBones);
        // A fatal failure here leaves SetUp, and gtest then skips the test body, so no test runs
        // with null pointers.
        ASSERT_NE(data, nullptr) << json.error();
        stateData.reset(new AnimationStateData(*data));
        skeleton.reset(new Skeleton(*data));
        state.reset(new AnimationState(*stateData));
        state->setListener([this](const Notification& n) {
            // An event line also carries the event's name and string value, as in "event step
            // thud=boom"; with an empty string it ends at the equals sign, as in "event step
            // plain=".
            log.push_back(typeName(n.type) + " " + n.animation +
                          (n.type == EventType::Event ? " " + n.event.data->name + "=" + n.event.stringValue : ""));
        });
    }

    static std::string typeName(EventType type) {
        switch (type) {
        case EventType::Start: return "start";
        case EventType::Interrupt: return "interrupt";
        case EventType::End: return "end";
        case EventType::Complete: return "complete";
        case EventType::Dispose: return "dispose";
        case EventType::Event: return "event";
        }
        return "?";
    }

    // One frame: time advances first, apply then poses the bones for that time, and the world
    // transforms follow from the new pose. After apply only the skeleton is used, so a listener
    // may destroy the state during that call.
    void step(float seconds) {
        state->update(seconds);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    float armRotation() { return skeleton->bones()[1].rotation; }
    float rootX() { return skeleton->bones()[0].x; }

    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<AnimationStateData> stateData;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(AnimationStateFixture, LoopingKeepsPlayingAndAOnceEntryHoldsItsEnd) {
    state->setAnimation(0, "swing", true);
    step(0.25f);
    EXPECT_NEAR(armRotation(), 90 + 22.5f, 1e-3);
    step(1.0f);  // 1.25 s: a quarter into the second pass
    EXPECT_NEAR(armRotation(), 90 + 22.5f, 1e-3);
    // The track time is not wrapped by looping: the pose is that of 0.25 s, yet the time stays
    // 1.25.
    EXPECT_NEAR(state->getCurrent(0)->trackTime, 1.25f, 1e-5);

    state->setAnimation(0, "swing", false);
    step(0.5f);
    step(2.0f);
    // At 2.5 s, well past the one-second length, the arm stays at 90 + 90 degrees.
    EXPECT_NEAR(armRotation(), 180, 1e-3);
    EXPECT_NEAR(rootX(), 20, 1e-4);
}

TEST_F(AnimationStateFixture, QueuedEntryStartsAfterItsDelay) {
    state->setAnimation(0, "swing", true);
    state->addAnimation(0, "step", false, 1.0f);
    step(0.9f);
    EXPECT_EQ(state->getCurrent(0)->animation->name, "swing");
    step(0.2f);  // 1.1 s: "step" has run for 0.1 s
    ASSERT_EQ(state->getCurrent(0)->animation->name, "step");
    // The time beyond the delay is handed on: 0.9 + 0.2 - 1.0 leaves 0.1 s for the new entry.
    EXPECT_NEAR(state->getCurrent(0)->trackTime, 0.1f, 1e-5);
    EXPECT_NEAR(skeleton->bones()[0].y, 20 + 10, 1e-3);
}

TEST_F(AnimationStateFixture, DelayOfZeroOrLessCountsFromTheEndOfTheLastEntry) {
    const struct {
        // "still" lasts 2 s, so a delay of 0 becomes 2 and -0.5 becomes 1.5; -5 would give -3 and
        // is raised to 0. A positive delay is kept as given.
        float delay, expected;
    } cases[] = {{0, 2}, {-0.5f, 1.5f}, {-5, 0}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        state->setAnimation(0, "still", false);
        TrackEntry* entry = state->addAnimation(0, "swing", false, c.delay);
        ASSERT_NE(entry, nullptr);
        EXPECT_FLOAT_EQ(entry->delay, c.expected) << c.delay;
    }
    // on an empty track the entry waits its delay
    state->clearTrack(0);
    state->addAnimation(0, "swing", false, 0.5f);
    step(0.4f);
    EXPECT_NEAR(armRotation(), 90, 1e-4);
    // 0.75 s in total minus the delay of 0.5 leaves 0.25 s of "swing", a turn of 22.5 degrees.
    step(0.35f);
    EXPECT_NEAR(armRotation(), 90 + 22.5f, 1e-3);
}

TEST_F(AnimationStateFixture, UnknownNamesAndBadTracksChangeNothing) {
    EXPECT_EQ(state->setAnimation(0, "nothing", true), nullptr);
    EXPECT_EQ(state->addAnimation(0, "nothing", true, 0), nullptr);
    EXPECT_EQ(state->setAnimation(-1, "swing", true), nullptr);
    EXPECT_EQ(state->setAnimation(AnimationState::kMaxTracks, "swing", true), nullptr);
    EXPECT_EQ(state->getCurrent(0), nullptr);
    // Track 7 never held an entry; clearing it must not notify anyone.
    state->clearTrack(7);
    step(1.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(AnimationStateFixture, EventsAndNotificationsArriveInOrder) {
    state->setAnimation(0, "step", true);
    step(0.6f);
    step(0.6f);  // past 0.9 and the end of the pass
    step(0.4f);  // 1.6 s: the second pass's event at 0.5
    state->setAnimation(0, "swing", false);
    // Comparing the whole log also rules out extra notifications. The replaced entry gets its
    // interrupt, end and dispose before the new one starts.
    const std::vector<std::string> expected = {
        "start step", "event step thud=boom", "event step plain=", "complete step",
        "event step thud=boom", "interrupt step", "end step", "dispose step", "start swing"};
    EXPECT_EQ(log, expected);
}

TEST_F(AnimationStateFixture, MixFadesTheNextEntryIn) {
    // The mix must be set before "swing" is started, as it belongs to the change from one entry to
    // the other.
    stateData->setMix("still", "swing", 1.0f);
    state->setAnimation(0, "still", true);
    step(0.1f);
    state->setAnimation(0, "swing", true);
    step(0.5f);
    // "still" holds the setup angle 90; "swing" at 0.5 s wants 135; mixed half way
    EXPECT_NEAR(armRotation(), 112.5f, 1e-3);
    // 1.1 s exceeds the mix time of 1 s, so the old entry has to be released.
    step(0.6f);
    EXPECT_EQ(state->getCurrent(0)->mixingFrom, nullptr);
    // A zero step applies the pose again without moving time.
    step(0.0f);
    EXPECT_NEAR(armRotation(), 90 + 9, 1e-3);  // swing alone at 1.1 s
}

TEST_F(AnimationStateFixture, TimeScaleMultipliesAndBadDeltasCountAsZero) {
    state->setAnimation(0, "swing", true);
    state->timeScale = 2;
    step(0.25f);
    EXPECT_NEAR(state->getCurrent(0)->trackTime, 0.5f, 1e-6);
    // The scaled 0.5 s from the first step must survive a negative, NaN or infinite delta.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        step(bad);
        EXPECT_NEAR(state->getCurrent(0)->trackTime, 0.5f, 1e-6) << bad;
    }
}

TEST_F(AnimationStateFixture, ListenerMayChangeOrDestroyTheState) {
    state->setAnimation(0, "step", false);
    // on the event: replace the animation from inside the listener, then destroy the state
    state->setListener([this](const Notification& n) {
        log.push_back(typeName(n.type));
        if (n.type == EventType::Event && n.event.data->name == "thud") state->setAnimation(0, "swing", true);
        // The reset comes last in the listener because the state must not be used after it;
        // "start" is already logged by then.
        if (n.type == EventType::Start && n.animation == "swing") state.reset();
    });
    step(0.6f);
    EXPECT_EQ(state, nullptr);
    // Nothing may be notified after the destruction, so "start" remains the final entry.
    EXPECT_EQ(log.back(), "start");
}
