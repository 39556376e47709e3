/*
 * Steps the page switch transitions by hand and reads their effect from the alpha of the two
 * pages, without drawing anything. A test creates a transition by name through make, which
 * attaches the outgoing and incoming widgets, then feeds it milliseconds through advance and
 * checks alphaByte. The Application in the fixture registers the transitions, so it must exist
 * before make is called. Expected alphas are cut down to whole numbers: halfway is 0.5 * 255 =
 * 127.5, read as 127.
 */
#include "gui/LayoutSwitchAnimation.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "app/Application.h"
#include "effects/AnimationController.h"
#include "gui/EffectorGroup.h"
#include "gui/Layout.h"
#include "gui/Widget.h"

namespace {

// The dynamic type of the object (a named reference, so typeid evaluates no call).
template <class T>
const std::type_info& switchAnimationTypeOf(const T& object) {
    return typeid(object);
}

// Alpha is the top byte of the 32-bit colour, so the shift leaves 0 to 255.
uint32_t alphaByte(const Widget& w) { return w.getColor() >> 24; }

// Gives null for a name that creates no transition. Either widget may be null, and the caller
// keeps ownership of both.
std::unique_ptr<LayoutSwitchAnimation> make(const char* name, Widget* from, Widget* to) {
    std::unique_ptr<LayoutSwitchAnimation> a(createLayoutSwitchAnimation(name));
    if (a) {
        a->outgoingWidget = from;
        a->incomingWidget = to;
    }
    return a;
}

// Taking ms by value gives update a named variable to work on, so the tests can pass plain
// literals.
void advance(Effector& e, double ms) { e.update(ms); }

class LayoutSwitchAnimationTest : public ::testing::Test {
protected:
    Application app;  // registers the transitions
    Widget from, to;
};

}  // namespace

TEST_F(LayoutSwitchAnimationTest, RegisteredNamesAndDurations) {
    struct Case {
        const char* name;
        const std::type_info& type;
        double duration;
    };
    // "CrossFade2" is written in lower case in the other tests; both spellings must create a
    // transition.
    const Case cases[] = {
        {"none", typeid(LayoutSwitchAnimationInstant), 0},
        {"crossfade", typeid(LayoutSwitchAnimationCrossFade), 500},
        {"CrossFade2", typeid(LayoutSwitchAnimationCrossFade2), 500},
        {"crossfade_revavi", typeid(LayoutSwitchAnimationCrossFadeRevavi), 100},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LayoutSwitchAnimation> a = make(c.name, nullptr, nullptr);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(switchAnimationTypeOf(*a), c.type) << c.name;
        EXPECT_EQ(a->duration, c.duration) << c.name;
    }
    // With a duration of 0 it counts as finished before any update.
    EXPECT_TRUE(make("none", nullptr, nullptr)->isFinished());
    EXPECT_EQ(createLayoutSwitchAnimation(""), nullptr);
    EXPECT_EQ(createLayoutSwitchAnimation("fade_sideways"), nullptr);
    EXPECT_EQ(createLayoutSwitchAnimation("Widget"), nullptr);  // registered, not a transition
}

TEST_F(LayoutSwitchAnimationTest, CrossFade2HalfwayAndEnd) {
    std::unique_ptr<LayoutSwitchAnimation> a = make("crossfade2", &from, &to);
    // A step of 0 ms already applies progress 0, which hides the incoming page before any time has
    // passed.
    advance(*a, 0);
    EXPECT_EQ(alphaByte(from), 255u);
    EXPECT_EQ(alphaByte(to), 0u);
    advance(*a, 250);
    EXPECT_EQ(alphaByte(from), 127u);
    EXPECT_EQ(alphaByte(to), 127u);
    EXPECT_FALSE(a->isFinished());
    advance(*a, 250);
    EXPECT_TRUE(a->isFinished());
    // The outgoing page gets its full alpha back at the end instead of staying faded out.
    EXPECT_EQ(alphaByte(from), 255u);
    EXPECT_EQ(alphaByte(to), 255u);
}

TEST_F(LayoutSwitchAnimationTest, CrossFadeLeavesTheOldPageAndWorksWithoutOne) {
    std::unique_ptr<LayoutSwitchAnimation> a = make("crossfade", &from, &to);
    advance(*a, 100);
    EXPECT_EQ(alphaByte(from), 255u);
    // 100 of 500 ms is a progress of 0.2, and 0.2 * 255 = 51. Only the incoming page fades here;
    // the old one stays opaque beneath it.
    EXPECT_EQ(alphaByte(to), 51u);

    Widget alone;
    std::unique_ptr<LayoutSwitchAnimation> b = make("crossfade", nullptr, &alone);
    advance(*b, 250);
    EXPECT_EQ(alphaByte(alone), 127u);
    // The total of 550 ms overshoots the 500, and the alpha still ends at exactly 255.
    advance(*b, 300);
    EXPECT_TRUE(b->isFinished());
    EXPECT_EQ(alphaByte(alone), 255u);
}

TEST_F(LayoutSwitchAnimationTest, AFrameLongerThanTheDurationFinishesAtOnce) {
    for (const char* name : {"crossfade", "crossfade2", "crossfade_revavi"}) {
        Widget f, t;
        std::unique_ptr<LayoutSwitchAnimation> a = make(name, &f, &t);
        advance(*a, 2000);
        EXPECT_TRUE(a->isFinished()) << name;
        EXPECT_EQ(alphaByte(f), 255u) << name;
        EXPECT_EQ(alphaByte(t), 255u) << name;
    }
}

TEST_F(LayoutSwitchAnimationTest, RevaviFadesBothWaysIn100Ms) {
    std::unique_ptr<LayoutSwitchAnimation> a = make("crossfade_revavi", &from, &to);
    auto* revavi = static_cast<LayoutSwitchAnimationCrossFadeRevavi*>(a.get());
    advance(*a, 0);
    // The flag is set although neither widget holds a scene: it records that the first frame has
    // run, and it is cleared again when the transition finishes.
    EXPECT_TRUE(revavi->sceneStarted);
    advance(*a, 50);
    EXPECT_EQ(alphaByte(from), 127u);
    EXPECT_EQ(alphaByte(to), 127u);
    advance(*a, 50);
    EXPECT_TRUE(a->isFinished());
    EXPECT_FALSE(revavi->sceneStarted);
    EXPECT_EQ(alphaByte(from), 255u);
}

TEST_F(LayoutSwitchAnimationTest, AGroupDropsAnInstantTransitionWithoutTouchingThePages) {
    from.setAlpha(0.25f);
    EffectorGroup group;
    // release() gives up the test's pointer, so the test no longer deletes the transition once the
    // group has it.
    group.add(make("none", &from, &to).release(), true);
    double none = 0;
    group.update(none);
    EXPECT_TRUE(group.empty());
    // 0.25 * 255 = 63.75, read as 63. A transition that restored the page at its end, as the
    // crossfades do, would show 255 here.
    EXPECT_EQ(alphaByte(from), 63u);
    EXPECT_EQ(alphaByte(to), 255u);
}

TEST_F(LayoutSwitchAnimationTest, RevaviStartsTheGroupsSceneOnceAtItsFirstFrame) {
    for (const char* pageName : {"Groups", "Options"}) {
        Layout page;
        page.setLayoutName(pageName);
        Widget* holder = new Widget("holder");
        holder->setOwned(true);
        // The scene is put inside holder, not directly under the page, so the transition has to
        // look below the page's own children to find it.
        page.addChild(holder, 0, true);
        AnimationController* scene = new AnimationController("show_scene");
        scene->setOwned(true);
        holder->addChild(scene, 0, true);

        std::unique_ptr<LayoutSwitchAnimation> a = make("crossfade_revavi", &from, &page);
        advance(*a, 0);
        // Both pages have the same tree and differ only in layout name; the scene starts for
        // "Groups" and stays still for "Options".
        EXPECT_EQ(scene->isPlaying(), std::string(pageName) == "Groups") << pageName;
        // Stopped by hand, so if it plays after the next step, that step must have started it a
        // second time.
        scene->stop();
        advance(*a, 50);
        EXPECT_FALSE(scene->isPlaying()) << pageName << ": started again";
        advance(*a, 50);
        EXPECT_TRUE(a->isFinished());
    }
}
