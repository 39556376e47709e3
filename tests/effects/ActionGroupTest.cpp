/*
 * Checks how groups update their children together and chains update them one after another, and
 * how both hand a target down to them. Recording actions keep the time steps and progress they
 * receive, so the tests can see which child ran in which frame. Loading or setChildren fills the
 * list, bind sets the targets, and reset or finish acts on the whole list.
 */
#include "effects/ActionGroup.h"

#include <gtest/gtest.h>

#include "ActionTestSupport.h"

namespace {

// Gives a borrowed pointer, as the group owns its children. It is null for a child of another
// class, and at() throws for a bad index.
RecordingAction* recorder(ActionGroup& group, std::size_t i) {
    return dynamic_cast<RecordingAction*>(group.children.at(i));
}

const char* kThreeTenths =
    "<RecordingAction duration=\"0.1\"/><RecordingAction duration=\"0.1\"/>"
    "<RecordingAction duration=\"0.1\"/>";

}  // namespace

TEST(ActionGroup, EveryChildGetsTheSameTimeAndTheGroupsDelayHoldsNoneBack) {
    registerRecordingAction();
    auto group = actionFromXml<ActionGroup>(
        "<ActionGroup delay=\"1\"><RecordingAction duration=\"0.1\"/>"
        "<Unknown/><RecordingAction duration=\"0.04\"/></ActionGroup>");
    ASSERT_TRUE(group);
    // The element of an unknown class is dropped, so the second recorder is at index 1.
    ASSERT_EQ(group->children.size(), 2u);
    runFrames(*group, 3, 20);
    EXPECT_EQ(recorder(*group, 0)->deltas, (std::vector<double>{20, 20, 20}));
    // This child needs only 40 ms but still gets the third step: a group goes on updating finished
    // children until all are done.
    EXPECT_EQ(recorder(*group, 1)->deltas, (std::vector<double>{20, 20, 20}));
    EXPECT_TRUE(recorder(*group, 1)->isFinished());
    EXPECT_FALSE(group->isFinished());
    // 60 of the longer child's 100 ms have passed, so two more frames of 20 ms end it.
    EXPECT_EQ(framesUntilFinished(*group, 20), 2);
}

TEST(ActionGroup, WithoutChildrenItIsFinishedAtOnce) {
    auto group = actionFromXml<ActionGroup>("<ActionGroup duration=\"5\"/>");
    ASSERT_TRUE(group);
    // The group's own duration of 5 s does not keep it running; only children could.
    EXPECT_TRUE(group->isFinished());
    auto chain = actionFromXml<ActionChain>("<ActionChain/>");
    ASSERT_TRUE(chain);
    EXPECT_TRUE(chain->isFinished());
    runFrames(*chain, 1, 20);
}

TEST(ActionChain, TheNextChildStartsOneFrameAfterThePreviousEnds) {
    registerRecordingAction();
    auto chain = actionFromXml<ActionChain>(std::string("<ActionChain>") + kThreeTenths + "</ActionChain>");
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->children.size(), 3u);

    runFrames(*chain, 5, 20);   // the first child has had its 100 ms
    EXPECT_TRUE(recorder(*chain, 0)->isFinished());
    EXPECT_EQ(chain->current, 1u);
    EXPECT_TRUE(recorder(*chain, 1)->deltas.empty());

    runFrames(*chain, 1, 20);
    EXPECT_EQ(recorder(*chain, 1)->deltas, (std::vector<double>{20}));
    // The second child starts from its own zero: 20 of 100 ms is 0.2, with no time carried over
    // from the first.
    EXPECT_FLOAT_EQ(recorder(*chain, 1)->applied.front(), 0.2f);
    EXPECT_FALSE(chain->isFinished());

    EXPECT_EQ(framesUntilFinished(*chain, 20), 9);   // four more for the second, five for the third
    EXPECT_TRUE(recorder(*chain, 2)->isFinished());
    EXPECT_EQ(recorder(*chain, 0)->deltas.size(), 5u);   // never updated again
}

TEST(ActionChain, ResetAndFinishCoverEveryChild) {
    registerRecordingAction();
    auto chain = actionFromXml<ActionChain>(std::string("<ActionChain>") + kThreeTenths + "</ActionChain>");
    ASSERT_TRUE(chain);
    // Five frames end the first child and two go into the second, so reset has both a finished and
    // a half-run child to restore.
    runFrames(*chain, 7, 20);
    chain->reset();
    EXPECT_EQ(chain->current, 0u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(recorder(*chain, i)->isFinished()) << i;
    // Three children of 100 ms at 20 ms a frame need 3 x 5 = 15 frames.
    EXPECT_EQ(framesUntilFinished(*chain, 20), 15);

    chain->reset();
    chain->finish();
    EXPECT_TRUE(chain->isFinished());
    // One past the last index marks a finished chain. Each child was brought to progress 1
    // although none had run since the reset.
    EXPECT_EQ(chain->current, 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(recorder(*chain, i)->applied.back(), 1.0f) << i;
}

TEST(ActionGroup, ChildrenWithoutAPathActOnTheGroupsTarget) {
    Widget parent("parent");
    Widget* controller = new Widget("controller");
    Widget* sibling = new Widget("sibling");
    parent.addChild(controller, 0, true);
    parent.addChild(sibling, 0, true);

    auto group = actionFromXml<ActionGroup>(
        "<ActionGroup><EfxWait/><EfxWait path=\"../sibling\"/><EfxWait path=\"../missing\"/></ActionGroup>");
    ASSERT_TRUE(group);
    // Paths are resolved from the controller, the first argument; the second is the fallback for a
    // child with no path or one that leads nowhere.
    EXPECT_EQ(group->bind(controller, &parent), &parent);
    EXPECT_EQ(group->children[0]->target, &parent);
    EXPECT_EQ(group->children[1]->target, sibling);
    EXPECT_EQ(group->children[2]->target, &parent);

    // a group with its own path hands its target down as the fallback
    auto pathed = actionFromXml<ActionChain>("<ActionChain path=\"../sibling\"><EfxWait/></ActionChain>");
    ASSERT_TRUE(pathed);
    EXPECT_EQ(pathed->bind(controller, &parent), sibling);
    EXPECT_EQ(pathed->children[0]->target, sibling);

    // Both widgets are detached before they are deleted, so the parent, which lives longer, keeps
    // no pointer to them.
    parent.removeChild(controller);
    parent.removeChild(sibling);
    delete controller;
    delete sibling;
}

TEST(ActionGroup, SetChildrenReplacesAndOwnsTheList) {
    registerRecordingAction();
    auto chain = actionFromXml<ActionChain>(std::string("<ActionChain>") + kThreeTenths + "</ActionChain>");
    ASSERT_TRUE(chain);
    // Six frames move the chain on to index 1, which would lie past the end of the new one-item
    // list if setChildren did not go back to 0.
    runFrames(*chain, 6, 20);
    chain->setChildren({new RecordingAction()});
    EXPECT_EQ(chain->current, 0u);
    EXPECT_EQ(chain->children.size(), 1u);
    EXPECT_EQ(framesUntilFinished(*chain, 20), 1);
}
