/*
 * Checks the easing curves, which map a progress from 0 to 1 to an eased value, both against fixed
 * points and as shapes, and checks how a name is turned into a curve. The curves are reached
 * through easing::byName, directly, or through Effector::easingByName.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/Easing.h"
#include "gui/Effector.h"

namespace {

struct EasingCase {
    const char* name;
    float t;
    float expected;
};

}  // namespace

TEST(Easing, TableValues) {
    const EasingCase cases[] = {
        {"linear", 0.0f, 0.0f},
        {"linear", 0.3f, 0.3f},
        {"linear", 1.0f, 1.0f},
        {"sinexpand", 0.0f, 0.0f},
        {"sinexpand", 0.5f, 0.29289323f},    // 1 - cos(pi/4)
        {"sinexpand", 1.0f, 1.0f},
        {"fullarc", 0.0f, 0.0f},
        {"fullarc", 0.25f, 0.14644662f},     // (1 - cos(pi/4)) / 2
        {"fullarc", 0.5f, 0.5f},
        {"fullarc", 1.0f, 1.0f},
        {"sindiminish", 0.0f, 0.0f},
        {"sindiminish", 0.5f, 0.70710677f},  // sin(pi/4)
        {"sindiminish", 1.0f, 1.0f},
        {"bounce", 0.0f, 0.0f},
        {"bounce", 0.025f, 0.5f},
        {"bounce", 0.1f, 1.0f},
        // a = 0.5: sin(2 pi) vanishes, the swing crosses 1 half-way
        {"bounce", 0.55f, 1.0f},
        // a = 0.125: 1 + 0.875 * sin(pi/2) * 0.3
        {"bounce", 0.2125f, 1.2625f},
        // a = 0.375: 1 + 0.625 * sin(3 pi/2) * 0.3
        {"bounce", 0.4375f, 0.8125f},
        {"bounce", 1.0f, 1.0f},
    };
    for (const EasingCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
        // The small tolerance absorbs float rounding in the sines and cosines; the end point gets
        // an exact check in the next test.
        EXPECT_NEAR(easing::byName(c.name)(c.t), c.expected, 2e-6f);
    }
}

TEST(Easing, EndsAtExactlyOne) {
    for (const char* name : {"linear", "sinexpand", "fullarc", "sindiminish", "bounce"}) {
        SCOPED_TRACE(name);
        // Exact equality on purpose: a finished animation has to land on its target, not a
        // rounding error beside it.
        EXPECT_EQ(easing::byName(name)(1.0f), 1.0f);
    }
}

TEST(Easing, BounceRisesThenSwingsInsideTheFallingEnvelope) {
    float previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const float t = i / 1000.0f;
        const float v = easing::bounce(t);
        EXPECT_GE(v, previous) << t;
        previous = v;
    }
    for (int i = 101; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        // Progress within the swing, which starts at t = 0.1. At t = 0.55, a is 0.5, so the value
        // may stray from 1 by at most 0.3 * 0.5 = 0.15, and at t = 1 by nothing beyond rounding.
        const float a = (t - 0.1f) / 0.9f;
        EXPECT_LE(std::fabs(easing::bounce(t) - 1.0f), 0.3f * (1.0f - a) + 1e-6f) << t;
    }
}

TEST(Easing, NamesIgnoreCaseAndUnknownNamesAreLinear) {
    EXPECT_EQ(Effector::easingByName("BOUNCE"), &easing::bounce);
    EXPECT_EQ(Effector::easingByName("SinExpand"), &easing::sinExpand);
    EXPECT_EQ(Effector::easingByName("fullArc"), &easing::fullArc);
    EXPECT_EQ(Effector::easingByName("sindiminish"), &easing::sinDiminish);
    EXPECT_EQ(Effector::easingByName("elastic"), &easing::linear);
    EXPECT_EQ(Effector::easingByName(""), &easing::linear);
    // Names are not trimmed, so the leading space makes this an unknown name.
    EXPECT_EQ(Effector::easingByName(" bounce"), &easing::linear);
}
