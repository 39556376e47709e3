/*
 * Checks the timing all effectors share: the delay, the progress handed to apply(), the single
 * finish notice, reset, and reading times, easing and name from XML. Milliseconds passed to step()
 * use up the delay first and then count as elapsed time; elapsed over duration, clamped and eased,
 * is what apply() receives. RecordingEffector keeps those values so the tests can compare them.
 * XML times are in seconds, the fields in milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <tinyxml.h>

#include "EffectorTestSupport.h"
#include "RecordingEffector.h"
#include "gui/Effector.h"
#include "base/Random.h"

namespace {

// Returns a copy because the document owns its root and deletes it on return. The text has to
// contain a root element, as the pointer is dereferenced unchecked.
TiXmlElement element(const char* xml) {
    TiXmlDocument doc;
    doc.Parse(xml);
    return *doc.RootElement();
}

}  // namespace

TEST(Effector, FirstApplyComesWhenTheDelayIsUsedUp) {
    RecordingEffector effector(1000);
    effector.delay = 500;
    step(effector, 400);
    EXPECT_TRUE(effector.applied.empty());
    EXPECT_EQ(effector.timeSinceStart(), 0.0);
    // Now 600 ms have passed, 500 of them delay, so 100 of 1000 ms count and the progress is 0.1.
    // The part of a frame beyond the delay is not lost.
    step(effector, 200);
    ASSERT_EQ(effector.applied.size(), 1u);
    EXPECT_FLOAT_EQ(effector.applied[0], 0.1f);
    EXPECT_FALSE(effector.isFinished());
    step(effector, 900);
    ASSERT_EQ(effector.applied.size(), 2u);
    EXPECT_EQ(effector.applied[1], 1.0f);
    EXPECT_TRUE(effector.isFinished());
}

TEST(Effector, ZeroDurationAppliesTheEndAtOnce) {
    RecordingEffector effector(0);
    effector.delay = 100;
    effector.easing = &easing::fullArc;
    step(effector, 99);
    EXPECT_TRUE(effector.applied.empty());
    // A delay used up exactly, 99 + 1 = 100, already lets the effector start. With no duration
    // there is nothing to divide by, so progress goes straight to 1.
    step(effector, 1);
    ASSERT_EQ(effector.applied.size(), 1u);
    EXPECT_EQ(effector.applied[0], 1.0f);
    EXPECT_TRUE(effector.isFinished());
}

TEST(Effector, ProgressIsClampedUnlessNoClamp) {
    RecordingEffector clamped(100);
    step(clamped, 250);
    EXPECT_EQ(clamped.applied.back(), 1.0f);

    RecordingEffector loose(100);
    // Lets progress run past the end: 250 / 100 gives 2.5 here, where the clamped effector stops
    // at 1.
    loose.noClamp = true;
    step(loose, 250);
    EXPECT_FLOAT_EQ(loose.applied.back(), 2.5f);
}

TEST(Effector, FinishNotifiesOnceAndLaterUpdatesChangeNothing) {
    CountingDelegate delegate;
    RecordingEffector effector(100);
    effector.delegate = &delegate;
    step(effector, 150);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.last, &effector);
    EXPECT_EQ(effector.finishHooks, 1);
    const double elapsed = effector.elapsed;
    // After the end an update is ignored altogether: time stands still, and neither the delegate
    // nor the finish hook is called a second time.
    step(effector, 50);
    EXPECT_EQ(effector.elapsed, elapsed);
    EXPECT_EQ(effector.applied.size(), 1u);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(effector.finishHooks, 1);
}

// The base class has no end of its own, neither by time nor by finish(); finishing is left to
// derived classes.
TEST(Effector, PlainEffectorNeverFinishes) {
    Effector effector(10);
    step(effector, 1000);
    effector.finish();
    EXPECT_FALSE(effector.isFinished());
}

TEST(Effector, FinishAppliesTheEndButTimedEffectorsWaitForTheirTime) {
    CountingDelegate delegate;
    RecordingEffector effector(1000);
    effector.delegate = &delegate;
    effector.easing = &easing::sinDiminish;
    step(effector, 100);
    // Applies the end value but leaves the elapsed time at 100 ms, so the effector is not finished
    // and the delegate hears nothing until the remaining 900 ms have passed.
    effector.finish();
    EXPECT_EQ(effector.applied.back(), 1.0f);
    EXPECT_FALSE(effector.isFinished());
    EXPECT_EQ(delegate.calls, 0);
    step(effector, 900);
    EXPECT_TRUE(effector.isFinished());
    EXPECT_EQ(delegate.calls, 1);
    effector.finish();   // already finished: nothing more
    // Three applies in all: the first step, the early finish() and the last step. The second
    // finish() adds none.
    EXPECT_EQ(effector.applied.size(), 3u);
    EXPECT_EQ(delegate.calls, 1);
}

TEST(Effector, ResetPlaysAgain) {
    RecordingEffector effector(100);
    step(effector, 100);
    ASSERT_TRUE(effector.isFinished());
    effector.reset();
    EXPECT_FALSE(effector.isFinished());
    EXPECT_EQ(effector.elapsed, 0.0);
    step(effector, 50);
    EXPECT_FLOAT_EQ(effector.applied.back(), 0.5f);
}

TEST(Effector, LoadReadsSecondsEasingAndName) {
    TiXmlElement xml = element(
        "<EfxAlpha delay='0.5' duration='0.3' modifier='BOUNCE' name='fade'/>");
    Effector effector;
    EXPECT_TRUE(effector.load(&xml));
    EXPECT_DOUBLE_EQ(effector.delay, 500.0);
    EXPECT_DOUBLE_EQ(effector.duration, 300.0);
    EXPECT_EQ(effector.easing, &easing::bounce);
    EXPECT_EQ(effector.name, "fade");

    TiXmlElement empty = element("<EfxAlpha modifier='elastic'/>");
    // load() overwrites the duration given to the constructor: with no attribute it becomes 0, not
    // 250.
    Effector defaults(250);
    defaults.load(&empty);
    EXPECT_EQ(defaults.delay, 0.0);
    EXPECT_EQ(defaults.duration, 0.0);
    EXPECT_EQ(defaults.easing, &easing::linear);
    EXPECT_EQ(defaults.name, "");
}

// Times that are not finite, or whose milliseconds overflow, read as 0: such an effector
// finishes on its first update instead of never, and hands on no NaN.
TEST(Effector, NonFiniteOrHugeTimesReadAsZero) {
    // The bounds are those of a float, about 3.4e38: 1e39 is too large even as seconds, while 3e38
    // overflows only when multiplied by 1000.
    const char* cases[] = {
        "<Efx delay='nan' duration='inf'/>",
        "<Efx delay='inf' duration='nan'/>",
        "<Efx delay='1e39' duration='-1e39'/>",
        "<Efx delay='3e38' duration='3e38'/>",    // finite seconds, infinite milliseconds
        "<Efx duration='nan inf'/>",
        "<Efx duration='-3.4e38 3.4e38'/>",       // a range between the float ends
    };
    for (const char* text : cases) {
        TiXmlElement xml = element(text);
        RecordingEffector effector;
        effector.load(&xml);
        EXPECT_TRUE(std::isfinite(effector.delay)) << text;
        EXPECT_TRUE(std::isfinite(effector.duration)) << text;
        EXPECT_EQ(effector.delay, 0.0) << text;
        // With the delay read as 0, this first step must already reach apply().
        step(effector, 16);
        ASSERT_FALSE(effector.applied.empty()) << text;
        EXPECT_TRUE(std::isfinite(effector.applied.back())) << text;
    }
}

TEST(Effector, ProgressStaysFiniteForTinyOrNegativeDurations) {
    for (double duration : {1e-300, -1e-300, -5.0}) {
        for (bool noClamp : {false, true}) {
            RecordingEffector effector(duration);
            effector.noClamp = noClamp;
            // A huge step over a tiny duration makes the plain quotient overflow, 1e300 / 1e-300,
            // and a negative duration turns its sign. The value handed on must be finite even
            // without clamping; the range 0 to 1 is promised only with it.
            step(effector, 1e300);
            ASSERT_FALSE(effector.applied.empty());
            EXPECT_TRUE(std::isfinite(effector.applied.back())) << duration << " " << noClamp;
            if (!noClamp) {
                EXPECT_GE(effector.applied.back(), 0.0f);
                EXPECT_LE(effector.applied.back(), 1.0f);
            }
        }
    }
}

// Two numbers, split by a space or a comma, form a range in seconds. The draw includes the lower
// end and excludes the upper: 1000 up to but not including 2000 ms.
TEST(Effector, LoadDrawsARandomDurationFromARange) {
    for (const char* xml : {"<E duration='1 2'/>", "<E duration='1,2'/>"}) {
        SCOPED_TRACE(xml);
        TiXmlElement e = element(xml);
        Effector effector;
        effector.load(&e);
        EXPECT_GE(effector.duration, 1000.0);
        EXPECT_LT(effector.duration, 2000.0);
    }
    // the draw is made once, at load
    TiXmlElement e = element("<E duration='1 2'/>");
    qzSrand(7);
    Effector a;
    a.load(&e);
    // Seeded again because the first load moved the generator on. Equal durations then show that
    // the draw comes from this generator and happens inside load().
    qzSrand(7);
    Effector b;
    b.load(&e);
    EXPECT_EQ(a.duration, b.duration);
}
