/*
 * Tests the popup effector, which runs a fade and a scaling together on one widget. The popup
 * passes its target, duration and easing to these two parts when it is bound or given a target, so
 * the values have to be set before that. Further tests place it in an EffectorChain and count how
 * often its delegate is told about the end.
 */
#include <gtest/gtest.h>

#include "../gui/EffectorTestSupport.h"
#include "../gui/RecordingEffector.h"
#include "gui/EffectorChain.h"
#include "effects/EffectorWidgetPopup.h"
#include "gui/Widget.h"

namespace {
// An alpha of 0.5 lies between 127/255 and 128/255, so the half-way check allows one such step.
const float kByte = 1.0f / 255;
}

TEST(EffectorWidgetPopup, FadesInAndGrowsOverItsDuration) {
    Widget root("root"), box("box");
    root.addChild(&box, 0, true);
    EffectorWidgetPopup popup;
    loadFromXml(popup, "<EfxPopup duration='0.3' delay='5' modifier='sindiminish' path='box'/>");
    EXPECT_EQ(popup.bind(&root, nullptr), &box);
    EXPECT_EQ(popup.fade->duration, 300.0);
    EXPECT_EQ(popup.grow->duration, 300.0);
    // The popup's delay is not handed to its parts, and the steps below show it playing from the
    // first update.
    EXPECT_EQ(popup.fade->delay, 0.0);
    EXPECT_EQ(popup.fade->easing, &easing::sinDiminish);

    popup.easing = &easing::linear;
    popup.setTarget(&box);   // hands the easing on again
    step(popup, 0);
    EXPECT_EQ(box.getAlpha(), 0.0f);
    EXPECT_EQ(box.transform().getScale(), ofPoint(0.5f, 0.5f, 0));
    step(popup, 150);
    EXPECT_NEAR(box.getAlpha(), 0.5f, kByte);
    EXPECT_FLOAT_EQ(box.transform().getScale().x, 0.75f);
    EXPECT_FALSE(popup.isFinished());
    step(popup, 150);
    EXPECT_EQ(box.getAlpha(), 1.0f);
    EXPECT_EQ(box.transform().getScale(), ofPoint(1, 1, 0));
    EXPECT_TRUE(popup.isFinished());

    // reversed after it finished: shrinks and fades out
    popup.reverse();
    // reverse() swaps the ends, and reset() is then needed to make the finished popup run again,
    // from full size and alpha down to 0.5 and 0.
    popup.reset();
    EXPECT_FALSE(popup.isFinished());
    step(popup, 300);
    EXPECT_EQ(box.getAlpha(), 0.0f);
    EXPECT_EQ(box.transform().getScale(), ofPoint(0.5f, 0.5f, 0));
    EXPECT_TRUE(popup.isFinished());
}

TEST(EffectorWidgetPopup, AFallbackTargetIsHandedToTheParts) {
    Widget widget;
    EffectorWidgetPopup popup;
    // Set before bind(), which copies it to the parts.
    popup.duration = 100;
    EXPECT_EQ(popup.bind(nullptr, &widget), &widget);
    EXPECT_EQ(popup.fade->target, &widget);
    EXPECT_EQ(popup.grow->typedTarget, &widget);
    EXPECT_EQ(popup.grow->duration, 100.0);
}

TEST(EffectorWidgetPopup, FinishesInAChainAndTellsItsDelegateOnce) {
    // The box and the delegate are declared before the chain, so they are destroyed after it and
    // its members never outlive them.
    Widget box("box");
    CountingDelegate delegate;
    EffectorChain chain;
    EffectorWidgetPopup* popup = new EffectorWidgetPopup();
    popup->duration = 100;
    popup->setTarget(&box);
    popup->delegate = &delegate;
    RecordingEffector* next = new RecordingEffector(50);
    chain.add(popup);
    chain.add(next);

    step(chain, 60);
    EXPECT_EQ(delegate.calls, 0);
    EXPECT_TRUE(next->applied.empty());

    // the popup ends: it is told once and the next member starts in the same frame
    step(chain, 60);
    // 60 + 60 = 120 ms passes the popup's 100 ms in the second step.
    EXPECT_EQ(delegate.calls, 1);
    ASSERT_EQ(next->applied.size(), 1u);
    EXPECT_EQ(box.getAlpha(), 1.0f);

    step(chain, 50);
    EXPECT_TRUE(chain.isFinished());
    EXPECT_EQ(delegate.calls, 1);
}

TEST(EffectorWidgetPopup, SetsItsFinishedFlagOnceAndAgainAfterAReset) {
    Widget box("box");
    CountingDelegate delegate;
    EffectorWidgetPopup popup;
    popup.duration = 100;
    popup.setTarget(&box);
    popup.delegate = &delegate;

    step(popup, 100);
    EXPECT_TRUE(popup.finished);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.last, &popup);
    step(popup, 100);
    EXPECT_EQ(delegate.calls, 1) << "an update after the end tells nobody again";

    popup.reverse();
    popup.reset();
    // reset() clears the flag, which lets the second run report its end as well, so the count
    // rises to two.
    EXPECT_FALSE(popup.finished);
    step(popup, 100);
    EXPECT_EQ(box.getAlpha(), 0.0f);
    EXPECT_EQ(delegate.calls, 2);
}
