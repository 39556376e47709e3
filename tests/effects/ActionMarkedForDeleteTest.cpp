/*
 * Checks that the action flags its target only once its delay has passed, and that the parent's
 * next update is what takes the flagged child out of its list.
 */
#include "effects/ActionMarkedForDelete.h"

#include <gtest/gtest.h>

#include "ActionTestSupport.h"

TEST(ActionMarkedForDelete, TheParentRemovesTheTargetInItsNextUpdate) {
    auto mark = actionFromXml<ActionMarkedForDelete>("<EfxMarkedForDelete delay=\"0.1\"/>");
    ASSERT_TRUE(mark);
    Widget parent("parent");
    Widget* child = new Widget("child");
    child->setOwned(true);
    parent.addChild(child, 0, true);
    mark->bind(nullptr, child);

    // 50 ms is half of the 0.1 s delay, so the flag must still be down; the second frame reaches
    // 100 ms.
    runFrames(*mark, 1, 50);
    EXPECT_FALSE(child->isRemoveLater());
    runFrames(*mark, 1, 50);
    EXPECT_TRUE(mark->isFinished());
    EXPECT_TRUE(child->isRemoveLater());
    double frame = 16;
    parent.update(frame);
    EXPECT_TRUE(parent.children().empty());

    // without a target it only finishes
    auto lone = actionFromXml<ActionMarkedForDelete>("<EfxMarkedForDelete/>");
    ASSERT_TRUE(lone);
    runFrames(*lone, 1, 16);
    EXPECT_TRUE(lone->isFinished());
}
