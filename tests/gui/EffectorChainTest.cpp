/*
 * Checks that a chain runs its effectors strictly one after another, owns them and deletes them as
 * they finish or when it is cleared or destroyed. The tests count deletions through a shared
 * counter that RecordingEffector is given, and read its applied values to see which member was
 * updated and with what progress. A pointer to a member is valid only until that member finishes,
 * so the tests stop reading it after that.
 */
#include <gtest/gtest.h>

#include "EffectorTestSupport.h"
#include "RecordingEffector.h"
#include "gui/EffectorChain.h"

namespace {

// Clears the chain it is told about from inside its own update.
class ClearingEffector : public RecordingEffector {
public:
    ClearingEffector(EffectorChain* chain, int* destroyed) : RecordingEffector(0, destroyed), chain_(chain) {}
    void apply(float eased) override {
        // Recorded before the clear, since clear() may delete this very object; nothing after it
        // touches a member.
        RecordingEffector::apply(eased);
        chain_->clear();
    }

private:
    EffectorChain* chain_;
};

}  // namespace

TEST(EffectorChain, EmptyChainIsFinished) {
    EffectorChain chain;
    EXPECT_TRUE(chain.isFinished());
    step(chain, 10);
    EXPECT_TRUE(chain.isFinished());
}

// The first member has run 60 + 60 = 120 ms of its 100 when it ends. The 20 ms left over are
// dropped, so the second member still needs its full 100 ms afterwards.
TEST(EffectorChain, RunsOneAfterAnotherWithTheNextStartingAtZero) {
    int destroyed = 0;
    EffectorChain chain;
    RecordingEffector* first = new RecordingEffector(100, &destroyed);
    RecordingEffector* second = new RecordingEffector(100, &destroyed);
    chain.add(first);
    chain.add(second);

    step(chain, 60);
    EXPECT_EQ(first->applied.size(), 1u);
    EXPECT_TRUE(second->applied.empty());
    EXPECT_FALSE(chain.isFinished());

    // the first ends; the second gets the frame with a time of 0, not the rest of it
    step(chain, 60);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(second->applied.size(), 1u);
    EXPECT_EQ(second->applied[0], 0.0f);
    EXPECT_EQ(second->elapsed, 0.0);

    step(chain, 100);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(chain.empty());
    EXPECT_TRUE(chain.isFinished());
}

// A finished member hands over within the same update, so three zero-length ones don't cost three
// frames. The last member is started in that update too, but with 0 ms and not the 16 that were
// passed in.
TEST(EffectorChain, ZeroLengthMembersAllCompleteInOneUpdate) {
    int destroyed = 0;
    EffectorChain chain;
    RecordingEffector* members[3];
    for (RecordingEffector*& m : members) {
        m = new RecordingEffector(0, &destroyed);
        chain.add(m);
    }
    RecordingEffector* last = new RecordingEffector(1000, &destroyed);
    chain.add(last);
    step(chain, 16);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_EQ(last->applied.size(), 1u);
    EXPECT_EQ(last->elapsed, 0.0);
}

TEST(EffectorChain, NullMemberCountsAsFinished) {
    int destroyed = 0;
    EffectorChain chain;
    chain.add(nullptr);
    RecordingEffector* member = new RecordingEffector(10, &destroyed);
    chain.add(member);
    // The null entry alone would count as finished, but the real member behind it keeps the chain
    // running. One update drops the null and reaches that member.
    EXPECT_FALSE(chain.isFinished());
    step(chain, 5);
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_EQ(member->applied.size(), 1u);
}

// Members behind the front one have not started yet, so drawing them would show effects ahead of
// their turn.
TEST(EffectorChain, DrawsOnlyTheFront) {
    struct Drawing : RecordingEffector {
        int* draws;
        explicit Drawing(int* d) : RecordingEffector(100), draws(d) {}
        void draw() override { ++*draws; }
    };
    int a = 0, b = 0;
    EffectorChain chain;
    chain.add(new Drawing(&a));
    chain.add(new Drawing(&b));
    chain.draw();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(EffectorChain, ClearAndDestructionDeleteTheMembers) {
    int destroyed = 0;
    {
        EffectorChain chain;
        chain.add(new RecordingEffector(100, &destroyed));
        chain.add(new RecordingEffector(100, &destroyed));
        chain.clear();
        EXPECT_EQ(destroyed, 2);
        EXPECT_TRUE(chain.isFinished());
        // A cleared chain can be filled again. These two are still in it at the end of the block,
        // one started and one waiting, and the destructor deletes both: 2 + 2 = 4.
        chain.add(new RecordingEffector(100, &destroyed));
        chain.add(new RecordingEffector(100, &destroyed));
        step(chain, 10);
    }
    EXPECT_EQ(destroyed, 4);
}

TEST(EffectorChain, ClearFromInsideAMemberUpdate) {
    int destroyed = 0;
    EffectorChain chain;
    chain.add(new ClearingEffector(&chain, &destroyed));
    chain.add(new RecordingEffector(100, &destroyed));
    step(chain, 10);
    // Both members are gone, including the one whose update was still running when it cleared the
    // chain. The update must not go on to the second member or leave an entry behind.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(chain.entries.empty());
    EXPECT_TRUE(chain.isFinished());
}
