/*
 * Checks that a group updates and draws its members together, drops each one as it finishes, and
 * deletes only those added with ownership. Members added with a name are also kept in an index,
 * namedEffectors, which has to stay in step with the entries on every way out: finishing, removal
 * by name, erase and clear. The hardest case is a member that removes others, or itself, while the
 * group is walking its entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "EffectorTestSupport.h"
#include "RecordingEffector.h"
#include "gui/EffectorGroup.h"

namespace {

// Removes members of a name from the group while the group walks its members.
class RemovingEffector : public RecordingEffector {
public:
    RemovingEffector(EffectorGroup* group, std::string name, int* destroyed)
        : RecordingEffector(1000, destroyed), group_(group), name_(std::move(name)) {}
    // Runs during the group's own update, so removeByName changes the members in the middle of the
    // walk. When the name is this member's own, the call may delete it, so nothing follows.
    void apply(float eased) override {
        RecordingEffector::apply(eased);
        group_->removeByName(name_);
    }

private:
    EffectorGroup* group_;
    std::string name_;
};

}  // namespace

TEST(EffectorGroup, EmptyGroupIsFinished) {
    EffectorGroup group;
    EXPECT_TRUE(group.isFinished());
}

TEST(EffectorGroup, MembersRunTogetherAndFinishedOnesLeaveAtOnce) {
    int destroyed = 0;
    EffectorGroup group;
    RecordingEffector* shortOne = new RecordingEffector(50, &destroyed);
    RecordingEffector* longOne = new RecordingEffector(200, &destroyed);
    // Lives on the stack and is added with false below, so the group must let go of it without
    // deleting it.
    RecordingEffector borrowed(10);
    group.add(shortOne, true);
    group.add(&borrowed, false);
    group.add(longOne, true);

    // Ends the 50 ms and the 10 ms member, but only the owned one is counted as destroyed. The
    // long one stands at 60 / 200 = 0.3, which shows that dropping entries in front of it did not
    // skip its turn.
    step(group, 60);
    // both finished members left in this update; the one behind them was still updated
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(borrowed.isFinished());
    EXPECT_EQ(group.size(), 1u);
    ASSERT_EQ(longOne->applied.size(), 1u);
    EXPECT_FLOAT_EQ(longOne->applied[0], 0.3f);
    EXPECT_FALSE(group.isFinished());

    step(group, 140);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(group.isFinished());
}

TEST(EffectorGroup, NamesFindAndRemove) {
    int destroyed = 0;
    EffectorGroup group;
    RecordingEffector* a = new RecordingEffector(100, &destroyed);
    RecordingEffector* b = new RecordingEffector(100, &destroyed);
    RecordingEffector* c = new RecordingEffector(100, &destroyed);
    RecordingEffector kept(100);
    group.addNamed(a, "fade", true);
    group.addNamed(c, "grow", true);
    group.addNamed(b, "fade", true);
    group.addNamed(&kept, "", false);

    // Two members share this name and the one added first is found. The match is exact, including
    // case.
    EXPECT_EQ(group.findByName("fade"), a);
    EXPECT_EQ(group.findByName("grow"), c);
    EXPECT_EQ(group.findByName("Fade"), nullptr);
    EXPECT_EQ(group.findByName("spin"), nullptr);
    // A member added with an empty name is in the group but not in the index, so it can't be found
    // this way.
    EXPECT_EQ(group.findByName(""), nullptr);

    // Removes both members of the name, not just the one findByName returns. That leaves c and the
    // borrowed one in the group, and only "grow" in the index.
    group.removeByName("fade");
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(group.size(), 2u);
    EXPECT_EQ(group.findByName("fade"), nullptr);
    EXPECT_EQ(group.findByName("grow"), c);
    EXPECT_EQ(group.namedEffectors.size(), 1u);

    group.removeByName("nothing");
    EXPECT_EQ(group.size(), 2u);
}

TEST(EffectorGroup, EraseDropsOneIndexEntry) {
    int destroyed = 0;
    EffectorGroup group;
    RecordingEffector* a = new RecordingEffector(10, &destroyed);
    group.addNamed(a, "x", true);
    group.addNamed(new RecordingEffector(100, &destroyed), "y", true);
    step(group, 20);   // a finishes and is erased
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(group.findByName("x"), nullptr);
    EXPECT_NE(group.findByName("y"), nullptr);
    // Erasing an entry directly must also delete an owned member and take its name out of the
    // index, or findByName would return a dangling pointer.
    group.erase(group.entries.begin());
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(group.namedEffectors.empty());
}

TEST(EffectorGroup, RemovalDuringTheWalk) {
    int destroyed = 0;
    EffectorGroup group;
    RecordingEffector before(1000), after(1000);
    group.addNamed(&before, "victim", false);
    group.addNamed(new RemovingEffector(&group, "victim", &destroyed), "remover", true);
    group.addNamed(&after, "victim", false);
    group.addNamed(new RecordingEffector(1000, &destroyed), "victim", true);
    group.addNamed(new RemovingEffector(&group, "self", &destroyed), "self", true);

    // The first member gets its turn, then the remover takes out all three victims, so the two
    // behind it are never updated. The last member removes itself, which leaves only the remover.
    step(group, 10);
    EXPECT_EQ(before.applied.size(), 1u);
    EXPECT_TRUE(after.applied.empty());   // removed before its turn
    EXPECT_EQ(destroyed, 2);              // the owned victim and the self-removing member
    EXPECT_EQ(group.size(), 1u);
    EXPECT_EQ(group.findByName("victim"), nullptr);
    EXPECT_EQ(group.findByName("self"), nullptr);
    // Looks at the stored entries as well as size(), so that no emptied slot of a removed member
    // stays behind after the walk.
    EXPECT_EQ(group.entries.size(), 1u);
}

TEST(EffectorGroup, ClearAndDestructionDeleteOwnedMembersOnly) {
    int destroyed = 0;
    // Shares the counter with the owned members, so a wrong deletion by the group would show in
    // the count. It is declared outside the block and outlives the group.
    RecordingEffector borrowed(100, &destroyed);
    {
        EffectorGroup group;
        group.add(new RecordingEffector(100, &destroyed), true);
        group.addNamed(&borrowed, "b", false);
        group.clear();
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(group.namedEffectors.empty());
        group.add(new RecordingEffector(100, &destroyed), true);
        group.addNamed(new RecordingEffector(100, &destroyed), "n", true);
        group.add(&borrowed, false);
    }
    // One from the clear and two from the destructor; the borrowed effector adds nothing.
    EXPECT_EQ(destroyed, 3);
}

TEST(EffectorGroup, DrawsEveryMemberInOrder) {
    struct Drawing : RecordingEffector {
        std::string* log;
        char tag;
        Drawing(std::string* l, char t) : RecordingEffector(100), log(l), tag(t) {}
        void draw() override { *log += tag; }
    };
    std::string log;
    EffectorGroup group;
    group.add(new Drawing(&log, 'a'), true);
    // A null member is allowed and draws nothing, without stopping the members after it.
    group.add(nullptr, false);
    group.add(new Drawing(&log, 'b'), true);
    group.draw();
    EXPECT_EQ(log, "ab");
}
