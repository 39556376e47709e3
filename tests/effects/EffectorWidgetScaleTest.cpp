/*
 * Tests two scaling effectors that work on different properties. EffectorWidgetScale resizes the
 * widget's frame and leaves its transform alone, while EffectorWidgetScaleAmp changes the
 * transform's scale.
 */
#include <gtest/gtest.h>

#include "../gui/EffectorTestSupport.h"
#include "effects/EffectorWidgetScale.h"
#include "gui/Widget.h"

TEST(EffectorWidgetScale, ResizesAboutTheCentreOfTheCapturedFrame) {
    Widget widget;
    widget.setFrame(ofRectangle(0, 0, 100, 40));
    EffectorWidgetScale scale;
    loadFromXml(scale, "<EfxScale duration='1' from='0.5' to='1'/>");
    scale.setTarget(&widget);
    step(scale, 0);
    // Half of 100 x 40 is 50 x 20; keeping the centre (50, 20) puts the corner at (25, 10).
    EXPECT_EQ(widget.getFrame(), ofRectangle(25, 10, 50, 20));
    EXPECT_EQ(scale.baseFrame, ofRectangle(0, 0, 100, 40));
    EXPECT_EQ(widget.transform().getScale(), ofPoint(1, 1, 0));
    step(scale, 500);
    // At half time the factor is 0.75: 75 x 30, with the corner at 12.5 and 5.
    EXPECT_EQ(widget.getFrame(), ofRectangle(12.5f, 5, 75, 30));
    step(scale, 500);
    EXPECT_EQ(widget.getFrame(), ofRectangle(0, 0, 100, 40));
    EXPECT_TRUE(scale.isFinished());

    // the captured frame is kept across a reset
    scale.reverse();
    scale.reset();
    step(scale, 1000);
    EXPECT_EQ(widget.getFrame(), ofRectangle(25, 10, 50, 20));
}

TEST(EffectorWidgetScale, CodeAndXmlDefaults) {
    EffectorWidgetScale scale;
    EXPECT_EQ(scale.duration, 250.0);
    loadFromXml(scale, "<EfxScale/>");
    // Loading replaces the 250 ms of the constructor with zero when the attribute is absent.
    EXPECT_EQ(scale.duration, 0.0);
    EXPECT_EQ(scale.from, 1.0f);
    EXPECT_EQ(scale.to, 1.0f);
}

TEST(EffectorWidgetScaleAmp, PulsesTheUniformScale) {
    Widget widget;
    EffectorWidgetScaleAmp pulse;
    loadFromXml(pulse, "<EfxScaleAmp duration='1' from='1' to='0.75' amp='0.4'/>");
    pulse.setTarget(&widget);
    step(pulse, 500);
    // The pulse goes beyond both ends, below 0.75 as well as 1, before it settles exactly on the
    // end value.
    EXPECT_FLOAT_EQ(widget.transform().getScale().x, 0.6f);
    EXPECT_FLOAT_EQ(widget.transform().getScale().y, 0.6f);
    step(pulse, 500);
    EXPECT_EQ(widget.transform().getScale(), ofPoint(0.75f, 0.75f, 0));
    EXPECT_TRUE(pulse.isFinished());
}
