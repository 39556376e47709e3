#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"

namespace {

// Records its calls into a shared log and runs an optional action during a call.
class Recorder : public EventListener {
public:
    Recorder(std::string id, std::vector<std::string>* log, bool consume = false)
        : id(std::move(id)), log(log), consume(consume) {}

    bool onEvent(Event* event) override {
        if (log) log->push_back(id + ":" + event->name());
        if (action) action(event);
        return consume;
    }

    std::string id;
    std::vector<std::string>* log;
    bool consume;
    std::function<void(Event*)> action;
};

EventDispatcher& bus() { return EventDispatcher::instance(); }

}  // namespace

TEST(EventDispatcher, CallsListenersInOrderUntilOneConsumes) {
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log), c("c", &log);
    bus().addListener("t_order", &a);
    bus().addListener("t_order", &b);
    bus().addListener("t_order", &c);
    bus().addListener("t_order_other", &c);

    EXPECT_FALSE(bus().post("t_order", nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"a:t_order", "b:t_order", "c:t_order"}));

    log.clear();
    b.consume = true;
    EXPECT_TRUE(bus().post("t_order", nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"a:t_order", "b:t_order"}));

    log.clear();
    a.consume = true;
    EXPECT_TRUE(bus().post("t_order", nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"a:t_order"}));

    // Names are exact.
    log.clear();
    EXPECT_FALSE(bus().post("T_ORDER", nullptr, nullptr));
    EXPECT_FALSE(bus().post("t_orde", nullptr, nullptr));
    EXPECT_TRUE(log.empty());
}

TEST(EventDispatcher, SubscriptionRules) {
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log);

    bus().addListener("t_subs", &a);
    bus().addListener("t_subs", &b);
    bus().addListener("t_subs", &a);  // no-op: a keeps its first place
    EXPECT_EQ(bus().listenerCount("t_subs"), 2u);
    bus().post("t_subs", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:t_subs", "b:t_subs"}));

    // Subscribing again after removal moves it to the end.
    log.clear();
    bus().removeListenerFrom("t_subs", &a);
    bus().addListener("t_subs", &a);
    bus().post("t_subs", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b:t_subs", "a:t_subs"}));

    // One removal removes it completely; removing from a name never subscribed changes nothing.
    bus().removeListenerFrom("t_subs", &a);
    bus().removeListenerFrom("t_subs_never", &b);
    bus().removeListenerFrom("t_subs", &a);
    EXPECT_EQ(bus().listenerCount("t_subs"), 1u);

    // Null listeners, empty names and null events are ignored.
    bus().addListener("", &a);
    bus().addListener("t_subs", nullptr);
    EXPECT_EQ(bus().listenerCount(""), 0u);
    EXPECT_EQ(bus().listenerCount("t_subs"), 1u);
    EXPECT_FALSE(bus().dispatch(nullptr));

    // removeListener takes it off every name; an empty list answers false.
    bus().addListener("t_subs_2", &b);
    bus().removeListener(&b);
    EXPECT_EQ(bus().listenerCount("t_subs"), 0u);
    EXPECT_EQ(bus().listenerCount("t_subs_2"), 0u);
    log.clear();
    EXPECT_FALSE(bus().post("t_subs", nullptr, nullptr));
    EXPECT_TRUE(log.empty());
}

TEST(EventDispatcher, EventCarriesSenderAndDataAndCanBeDispatchedAgain) {
    int sender = 0;
    const std::string payload = "p";
    std::vector<const void*> seen;
    Recorder r("r", nullptr);
    r.action = [&](Event* e) {
        seen.push_back(e->sender());
        seen.push_back(e->data());
    };
    bus().addListener("t_payload", &r);
    Event event("t_payload", &sender, &payload);
    bus().dispatch(&event);
    bus().dispatch(&event);
    EXPECT_EQ(seen, (std::vector<const void*>{&sender, &payload, &sender, &payload}));
}

TEST(EventDispatcher, ChangesDuringADispatchFollowTheSnapshot) {
    std::vector<std::string> log;
    Recorder first("first", &log), later("later", &log), added("added", &log);
    bus().addListener("t_reent", &first);
    bus().addListener("t_reent", &later);

    // first subscribes a new listener and removes the later one while the event runs:
    // the new one is not called now, the removed one still is.
    first.action = [&](Event*) {
        bus().addListener("t_reent", &added);
        bus().removeListenerFrom("t_reent", &later);
    };
    bus().post("t_reent", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:t_reent", "later:t_reent"}));

    log.clear();
    first.action = nullptr;
    bus().post("t_reent", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:t_reent", "added:t_reent"}));
}

TEST(EventDispatcher, NestedDispatchRunsToCompletionFirst) {
    std::vector<std::string> log;
    Recorder outer("outer", &log), inner("inner", &log), tail("tail", &log);
    bus().addListener("t_outer", &outer);
    bus().addListener("t_outer", &tail);
    bus().addListener("t_inner", &inner);
    outer.action = [&](Event*) { bus().post("t_inner", nullptr, nullptr); };
    bus().post("t_outer", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"outer:t_outer", "inner:t_inner", "tail:t_outer"}));
}

TEST(EventDispatcher, ListenerDestroyedDuringADispatchIsNotCalled) {
    std::vector<std::string> log;
    Recorder killer("killer", &log);
    auto victim = std::make_unique<Recorder>("victim", &log);
    Recorder last("last", &log);
    bus().addListener("t_destroy", &killer);
    bus().addListener("t_destroy", victim.get());
    bus().addListener("t_destroy", &last);
    bus().addListener("t_destroy_other", victim.get());

    killer.action = [&](Event*) { victim.reset(); };
    bus().post("t_destroy", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"killer:t_destroy", "last:t_destroy"}));
    EXPECT_EQ(bus().listenerCount("t_destroy"), 2u);
    EXPECT_EQ(bus().listenerCount("t_destroy_other"), 0u);
}

TEST(EventDispatcher, PostsFromAThreadWhileTheMainThreadSubscribes) {
    // Meant for the ThreadSanitizer build: the lists and snapshots are shared between the
    // posting thread and the subscribing one. Listeners the poster can reach stay alive until
    // it has stopped; the ones destroyed meanwhile are subscribed to names it does not post.
    std::atomic<int> heard(0);
    std::atomic<bool> stop(false);
    auto count = [&](Event*) { heard.fetch_add(1); };

    Recorder steady("steady", nullptr);
    steady.action = count;
    bus().addListener("t_thread", &steady);
    std::vector<std::unique_ptr<Recorder>> pool;
    for (int i = 0; i < 8; ++i) {
        pool.push_back(std::make_unique<Recorder>("pool", nullptr));
        pool.back()->action = count;
    }

    std::thread poster([&] {
        int posts = 0;
        while (!stop.load() || posts < 1000) {
            bus().post("t_thread", nullptr, nullptr);
            ++posts;
        }
    });

    for (int i = 0; i < 2000; ++i) {
        Recorder* r = pool[i % pool.size()].get();
        if (i % 3 == 2)
            bus().removeListener(r);
        else
            bus().addListener("t_thread", r);
        auto transient = std::make_unique<Recorder>("transient", nullptr);
        bus().addListener("t_thread_quiet_" + std::to_string(i % 7), transient.get());
        bus().addListener("t_thread_quiet", transient.get());
        // destroyed while still subscribed
    }
    stop.store(true);
    poster.join();
    for (auto& r : pool) bus().removeListener(r.get());

    EXPECT_GE(heard.load(), 1000);
    EXPECT_EQ(bus().listenerCount("t_thread"), 1u);
    EXPECT_EQ(bus().listenerCount("t_thread_quiet"), 0u);
}

namespace {

// A listener that stops listening first thing in its destructor, as every listener class
// does, and counts the calls that reach it once its destruction began. Its calls may run on
// several threads at once (they guard its text with a lock); a call racing the destruction
// also touches freed memory, which the sanitizer builds report. On `deleteOn` it deletes
// itself from inside its own call.
class GuardedListener : public EventListener {
public:
    explicit GuardedListener(std::atomic<int>* late, std::string deleteOn = std::string())
        : late_(late), deleteOn_(std::move(deleteOn)) {}
    ~GuardedListener() override {
        stopListening();
        dying_.store(true);
        std::lock_guard<std::mutex> guard(lock_);
        text_.clear();
    }
    bool onEvent(Event* event) override {
        if (dying_.load()) late_->fetch_add(1);
        if (!deleteOn_.empty() && event->name() == deleteOn_) {
            delete this;
            return false;
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            text_ += 'x';
            if (text_.size() > 32) text_.clear();
        }
        // a call takes a little while, so a destruction that does not wait for it begins
        // in its middle
        for (int i = 0; i < 3; ++i) std::this_thread::yield();
        if (dying_.load()) late_->fetch_add(1);
        return false;
    }

private:
    std::atomic<int>* late_;
    std::string deleteOn_;
    std::atomic<bool> dying_{false};
    std::mutex lock_;
    std::string text_;
};

}  // namespace

// Two threads post exactly the events the main thread's listeners are subscribed to while
// the main thread destroys those listeners: no call reaches a listener whose destruction has
// begun. Meant for the ThreadSanitizer build too.
TEST(EventDispatcher, AListenerDestroyedWhileAnotherThreadPostsItsEventIsNeverCalledAgain) {
    std::atomic<int> late(0), heard(0);
    std::atomic<bool> stop(false);
    Recorder witness("witness", nullptr);
    witness.action = [&](Event*) { heard.fetch_add(1); };
    bus().addListener("t_race", &witness);

    auto post = [&] {
        while (!stop.load()) {
            bus().post("t_race", nullptr);
            bus().post("t_race_2", nullptr);
        }
    };
    std::thread first(post), second(post);
    while (heard.load() < 10) std::this_thread::yield();
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<GuardedListener> listeners[3];
        for (auto& listener : listeners) {
            listener.reset(new GuardedListener(&late));
            bus().addListener("t_race", listener.get());
            bus().addListener("t_race_2", listener.get());
        }
        std::this_thread::yield();
        for (auto& listener : listeners) listener.reset();  // destroyed while subscribed
    }
    stop.store(true);
    first.join();
    second.join();

    EXPECT_EQ(late.load(), 0);
    EXPECT_EQ(bus().listenerCount("t_race"), 1u);
    EXPECT_EQ(bus().listenerCount("t_race_2"), 0u);
    bus().removeListener(&witness);
}

// A listener that destroys itself inside its own call while another thread posts its other
// event: its own call is not waited for (no deadlock), the other thread's calls are.
TEST(EventDispatcher, AListenerMayDestroyItselfInItsCallWhileAnotherThreadPosts) {
    std::atomic<int> late(0);
    std::atomic<bool> stop(false);
    std::thread poster([&] {
        while (!stop.load()) bus().post("t_self_race", nullptr);
    });
    for (int i = 0; i < 60; ++i) {
        GuardedListener* listener = new GuardedListener(&late, "t_self_destroy");
        bus().addListener("t_self_race", listener);
        bus().addListener("t_self_destroy", listener);
        std::this_thread::yield();
        bus().post("t_self_destroy", nullptr);
        EXPECT_EQ(bus().listenerCount("t_self_destroy"), 0u);
    }
    stop.store(true);
    poster.join();
    EXPECT_EQ(late.load(), 0);
    EXPECT_EQ(bus().listenerCount("t_self_race"), 0u);
}

// Dispatches nested past the bound are refused; the bus answers normally afterwards.
TEST(EventDispatcher, NestingIsBoundedAndALoopEnds) {
    Recorder echo("echo", nullptr);
    int calls = 0;
    echo.action = [&](Event*) {
        ++calls;
        bus().post("t_echo", nullptr);
        bus().post("t_echo", nullptr);
    };
    bus().addListener("t_echo", &echo);
    EXPECT_FALSE(bus().post("t_echo", nullptr));
    EXPECT_EQ(calls, EventDispatcher::kMaxDepth);
    calls = 0;
    echo.action = [&](Event*) { ++calls; };
    bus().post("t_echo", nullptr);
    EXPECT_EQ(calls, 1);
}
