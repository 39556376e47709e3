/*
 * Drives the image effectors, which change a widget at a constant speed or along a sine wave and
 * have no end of their own. Each test builds the effector in code, advances it with step() in
 * milliseconds and reads the rotation, position or scale back from the widget. The speed effectors
 * add to the widget's current state on each step, while the sine ones compute from a base value
 * and the time gone by.
 */
#include <gtest/gtest.h>

#include "../gui/EffectorTestSupport.h"
#include "effects/EffectorImage.h"
#include "gui/Widget.h"

TEST(EffectorImage, RotateSpeedTurnsByTheFrameTime) {
    Widget widget;
    widget.setRotation(350);
    EffectorImageRotateSpeed spin(&widget, 90);
    step(spin, 250);
    // 350 + 90 * 0.25 = 372.5, which wraps to 12.5.
    EXPECT_NEAR(widget.transform().getRotation(), 12.5f, 1e-4);
    // Elapsed time stays at zero because each step only needs its own frame time.
    EXPECT_EQ(spin.elapsed, 0.0);
    EXPECT_FALSE(spin.isFinished());

    EffectorImageRotateSpeed backwards(&widget, -90);
    step(backwards, 1000);
    // 12.5 - 90 = -77.5, which wraps to 282.5.
    EXPECT_NEAR(widget.transform().getRotation(), 282.5f, 1e-4);
}

TEST(EffectorImage, RotateSinRocksTheVisibleTargetAroundItsFirstRotation) {
    Widget widget;
    widget.setRotation(20);
    widget.setVisible(false);
    EffectorImageRotateSin rock(ofPoint(5, 6), &widget, 1, 10);
    step(rock, 100);
    EXPECT_FALSE(rock.baseRotation);   // nothing while hidden
    widget.setVisible(true);
    // The 100 ms spent hidden count too: 100 + 400 = 500 ms, so the angle is 20 + 10 * sin(pi *
    // 0.5) = 30.
    step(rock, 400);                   // s = 0.5
    ASSERT_TRUE(rock.baseRotation);
    EXPECT_EQ(*rock.baseRotation, 20.0f);
    EXPECT_NEAR(widget.transform().getRotation(), 30, 1e-4);
    EXPECT_EQ(widget.transform().getPivot(), ofPoint(5, 6));
    step(rock, 1000);                  // s = 1.5: -10 from the base
    EXPECT_NEAR(widget.transform().getRotation(), 10, 1e-4);

    Widget other;
    const ofPoint pivot = other.transform().getPivot();
    // A pivot with a negative x leaves the widget's own pivot as it was.
    EffectorImageRotateSin noPivot(ofPoint(-1, 0), &other, 1, 10);
    step(noPivot, 10);
    EXPECT_EQ(other.transform().getPivot(), pivot);
}

TEST(EffectorImage, MoveSpeedAndScaleSpeed) {
    Widget widget;
    widget.setFrame(ofRectangle(10, 20, 200, 100));
    EffectorImageMoveSpeed drift(ofPoint(100, -50), &widget);
    step(drift, 500);
    // Half a second of drift: 10 + 100 * 0.5 = 60 and 20 - 50 * 0.5 = -5.
    EXPECT_EQ(widget.getPosition(), ofPoint(60, -5));
    EXPECT_EQ(drift.elapsed, 0.0);

    EffectorImageScaleSpeed grow(&widget, 50);   // 50 units a second on a width of 200
    // The speed is divided by the width, 50 / 200 = 0.25 of scale a second, so two seconds take
    // the scale from 1 to 1.5.
    EXPECT_FLOAT_EQ(grow.rate, 0.25f);
    step(grow, 2000);
    EXPECT_FLOAT_EQ(widget.transform().getScale().x, 1.5f);
    EXPECT_FLOAT_EQ(widget.transform().getScale().y, 1.5f);

    Widget empty;
    EffectorImageScaleSpeed none(&empty, 50);
    // A widget without a frame gives a rate of zero instead of a division by its width.
    EXPECT_EQ(none.rate, 0.0f);
}

TEST(EffectorImage, ScaleSinPulsesAroundOne) {
    Widget widget;
    EffectorImageScaleSin pulse(&widget, 2, 0.1f);
    // Speed 2 for 0.25 s gives a phase of 0.5; the next step brings it to 1.5, the opposite peak.
    step(pulse, 250);   // sin(pi/2)
    EXPECT_FLOAT_EQ(widget.transform().getScale().x, 1.1f);
    step(pulse, 500);   // sin(3 pi/2)
    EXPECT_FLOAT_EQ(widget.transform().getScale().x, 0.9f);
    EXPECT_FALSE(pulse.isFinished());
}

TEST(EffectorImage, NoTargetChangesNothing) {
    EffectorImageRotateSpeed a(nullptr, 1);
    EffectorImageRotateSin b(ofPoint(0, 0), nullptr, 1, 1);
    EffectorImageMoveSpeed c(ofPoint(1, 1), nullptr);
    EffectorImageScaleSpeed d(nullptr, 1);
    EffectorImageScaleSin e(nullptr, 1, 1);
    // The casts give the braced list one element type, which the range loop needs to deduce it.
    for (Effector* effector : {static_cast<Effector*>(&a), static_cast<Effector*>(&b),
                               static_cast<Effector*>(&c), static_cast<Effector*>(&d),
                               static_cast<Effector*>(&e)}) {
        step(*effector, 100);
        EXPECT_FALSE(effector->isFinished());
    }
}
