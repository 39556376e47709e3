/*
 * Steps the widget alpha effectors by fixed amounts of time and compares the alpha the widget ends
 * up with. Each effector gets its widget from the constructor or, after loading from XML, through
 * setTarget, which has to come before the first step.
 */
#include <gtest/gtest.h>

#include "EffectorTestSupport.h"
#include "gui/EffectorChain.h"
#include "gui/EffectorWidgetAlpha.h"
#include "gui/Widget.h"

namespace {
const float kByte = 1.0f / 255;   // alpha is kept in one byte
}

TEST(EffectorWidgetAlpha, FadesBetweenItsEnds) {
    Widget widget;
    EffectorWidgetAlpha fade(&widget, 0.1f, 0.2f, 0.0f, 1.0f);
    EXPECT_EQ(fade.delay, 100.0);
    EXPECT_EQ(fade.duration, 200.0);
    // 150 ms less the 100 ms delay leaves 50 of 200 ms, a quarter of the way from 0 to 1.
    step(fade, 150);
    EXPECT_NEAR(widget.getAlpha(), 0.25f, kByte);
    step(fade, 150);
    EXPECT_EQ(widget.getAlpha(), 1.0f);
    EXPECT_TRUE(fade.isFinished());

    fade.reverse();
    fade.reset();
    // The delay counts again after the reset: 200 - 100 leaves 100 of 200 ms, half way.
    step(fade, 200);
    EXPECT_NEAR(widget.getAlpha(), 0.5f, kByte);
}

TEST(EffectorWidgetAlpha, XmlDefaultsFadeFromOneToOne) {
    Widget widget;
    // Differs from 1, so the check below can only pass if the effector wrote the alpha.
    widget.setAlpha(0.2f);
    EffectorWidgetAlpha fade;
    EXPECT_EQ(fade.from, 0.0f);
    loadFromXml(fade, "<EfxAlpha duration='0.5'/>");
    EXPECT_EQ(fade.from, 1.0f);
    EXPECT_EQ(fade.to, 1.0f);
    fade.setTarget(&widget);
    step(fade, 100);
    EXPECT_EQ(widget.getAlpha(), 1.0f);
    EXPECT_FALSE(fade.isFinished());
    step(fade, 400);
    EXPECT_TRUE(fade.isFinished());
}

TEST(EffectorWidgetAlpha, ValuesOutsideTheUnitAreClamped) {
    Widget widget;
    EffectorWidgetAlpha fade(&widget, 0, 1, -1.0f, 3.0f);
    step(fade, 100);   // -1 + 4 * 0.1 = -0.6
    EXPECT_EQ(widget.getAlpha(), 0.0f);
    step(fade, 900);
    EXPECT_EQ(widget.getAlpha(), 1.0f);
}

TEST(EffectorWidgetAlphaAmp, DipsByTheAmplitudeAtMidDuration) {
    Widget widget;
    EffectorWidgetAlphaAmp pulse;
    loadFromXml(pulse, "<EfxAlphaAmp duration='1' from='1' amp='0.5'/>");
    pulse.setTarget(&widget);
    step(pulse, 250);
    // The dip follows half a sine wave: at a quarter of the duration sin(45 degrees) = 0.7071,
    // giving about 0.646.
    EXPECT_NEAR(widget.getAlpha(), 1 - 0.5f * 0.70710677f, kByte);
    step(pulse, 250);
    EXPECT_NEAR(widget.getAlpha(), 0.5f, kByte);
    step(pulse, 500);
    EXPECT_EQ(widget.getAlpha(), 1.0f);
    EXPECT_TRUE(pulse.isFinished());
}

TEST(EffectorWidgetAlpha, ThreeInstantFadesInAChainFinishInOneUpdate) {
    Widget widget;
    EffectorChain chain;
    chain.add(new EffectorWidgetAlpha(&widget, 0, 0, 1.0f, 0.0f));
    chain.add(new EffectorWidgetAlpha(&widget, 0, 0, 0.0f, 1.0f));
    chain.add(new EffectorWidgetAlpha(&widget, 0, 0, 1.0f, 0.25f));
    // Finished entries leave the chain within the same update, so the last fade's end, 0.25,
    // remains.
    step(chain, 16);
    EXPECT_TRUE(chain.isFinished());
    EXPECT_TRUE(chain.entries.empty());
    EXPECT_NEAR(widget.getAlpha(), 0.25f, kByte);
}
