/*
 * Checks a queue of member-function steps against a clock that moves only when a step runs, so
 * time budgets can be tested to the millisecond. Each step goes through Owner::run, which notes
 * its name and advances g_now, the counter the queue reads through fakeClock. The counter is
 * shared by all tests, so those that depend on time set it before building an Owner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/SetupQueue.h"

namespace {

unsigned g_now = 0;
unsigned fakeClock() { return g_now; }

// An owner whose steps record themselves and take 10 ms of the fake clock each.
class Owner : public SetupQueue<Owner> {
public:
    Owner() { setClock(&fakeClock); }

    void a() { run("a"); }
    void b() { run("b"); }
    void c() { run("c"); }
    void d() { run("d"); }
    void e() { run("e"); }
    void addsLate() {
        run("addsLate");
        addStep(&Owner::late);
    }
    void late() { run("late"); }

    std::vector<std::string> ran;
    // Steps write through this pointer, so a test can redirect the record to a vector that
    // outlives the owner.
    std::vector<std::string>* sink = &ran;
    unsigned stepMs = 10;

private:
    void run(const char* name) {
        sink->push_back(name);
        g_now += stepMs;
    }
};


}  // namespace

TEST(SetupQueue, BudgetZeroRunsEverything) {
    g_now = 1000;
    Owner owner;
    for (auto step : {&Owner::a, &Owner::b, &Owner::c, &Owner::d, &Owner::e}) owner.addStep(step);
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_EQ(owner.ran, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(owner.isEmpty());
}

TEST(SetupQueue, BudgetDecidesOnlyWhetherAFurtherStepStarts) {
    g_now = 1000;
    Owner owner;
    for (auto step : {&Owner::a, &Owner::b, &Owner::c, &Owner::d, &Owner::e}) owner.addStep(step);
    // 14 ms with 10 ms steps: the second starts at 10 ms, the third would start at 20 ms.
    EXPECT_TRUE(owner.runPending(14));
    EXPECT_EQ(owner.ran, (std::vector<std::string>{"a", "b"}));
    // The budget counts afresh for each call: c and d run here, and true says that e is still
    // waiting.
    EXPECT_TRUE(owner.runPending(14));
    EXPECT_EQ(owner.ran.size(), 4u);
    EXPECT_FALSE(owner.runPending(14));
    EXPECT_EQ(owner.ran.back(), "e");

    // The first step runs even when it alone is longer than the budget.
    owner.ran.clear();
    owner.stepMs = 50;
    owner.addStep(&Owner::a);
    owner.addStep(&Owner::b);
    EXPECT_TRUE(owner.runPending(1));
    EXPECT_EQ(owner.ran, (std::vector<std::string>{"a"}));
}

TEST(SetupQueue, BudgetSurvivesTheTimerWrapping) {
    g_now = 1000;
    Owner owner;
    // The clock starts at 0xFFFFFFFA and the first step takes it past zero to 4. Unsigned
    // subtraction still gives 10 ms elapsed, so a second step starts; after it 20 ms have passed
    // and the third must wait.
    g_now = 0xFFFFFFFFu - 5;
    for (auto step : {&Owner::a, &Owner::b, &Owner::c}) owner.addStep(step);
    EXPECT_TRUE(owner.runPending(14));
    EXPECT_EQ(owner.ran.size(), 2u);
}

TEST(SetupQueue, EmptyQueueRunsNothing) {
    g_now = 1000;
    Owner owner;
    unsigned before = g_now;
    EXPECT_FALSE(owner.runPending(14));
    EXPECT_TRUE(owner.ran.empty());
    EXPECT_EQ(g_now, before);
}

TEST(SetupQueue, StepAddedDuringARunGoesBehind) {
    g_now = 1000;
    Owner owner;
    owner.addStep(&Owner::addsLate);
    owner.addStep(&Owner::a);
    owner.addStep(&Owner::b);
    // The late step runs in this same call, since a budget of 0 goes on until the queue is empty.
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_EQ(owner.ran, (std::vector<std::string>{"addsLate", "a", "b", "late"}));
}

TEST(SetupQueue, RunNowRunsAtOnce) {
    g_now = 1000;
    Owner owner;
    owner.setRunNow(true);
    owner.addStep(&Owner::a);
    EXPECT_EQ(owner.ran, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(owner.isEmpty());

    owner.setRunNow(false);
    owner.addStep(&Owner::b);
    EXPECT_EQ(owner.ran.size(), 1u);
    EXPECT_FALSE(owner.isEmpty());
}

TEST(SetupQueue, DestroyingDiscardsPendingSteps) {
    std::vector<std::string> ran;
    {
        Owner doomed;
        doomed.sink = &ran;
        doomed.addStep(&Owner::a);
        doomed.addStep(&Owner::b);
    }
    EXPECT_TRUE(ran.empty());
}

TEST(SetupQueue, StepsQueuedByAnotherThreadRunOnTheCaller) {
    g_now = 1000;
    Owner owner;
    // Meant for the ThreadSanitizer build: the loading thread queues while the main one runs.
    const int total = 500;
    std::atomic<bool> done(false);
    std::thread loader([&] {
        // run() touches ran and g_now without a lock, so the steps must run on the main thread
        // only. Run-now mode is therefore switched on after the last addStep, and done is set
        // last: once the loop sees it, an empty queue stays empty.
        for (int i = 0; i < total; ++i) owner.addStep(&Owner::a);
        owner.setRunNow(true);  // what the loading thread does when its phase has returned
        done.store(true);
    });
    while (!done.load() || !owner.isEmpty()) owner.runPending(14);
    loader.join();
    EXPECT_EQ(owner.ran.size(), static_cast<std::size_t>(total));
    EXPECT_TRUE(owner.isRunNow());
}
