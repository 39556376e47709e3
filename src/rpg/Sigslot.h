#pragma once
// Change signals of the mini game's model values: synchronous and single-threaded. A signal
// calls its connected methods in connection order and returns when all have run. A
// connection is cut when either side is destroyed: the receiver (a has_slots) tells every
// signal it is connected to, the signal tells every receiver. A receiver or signal destroyed
// during an emission is safe: the emission skips connections cut meanwhile and stops when the
// signal itself is gone.
//
// Main thread only (the policy tag names the one kind there is).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace sigslot {

struct single_threaded {};

class signal_base;

class has_slots_base {
public:
    has_slots_base() = default;
    // A copy starts without connections.
    has_slots_base(const has_slots_base&) {}
    has_slots_base& operator=(const has_slots_base&) { return *this; }
    virtual ~has_slots_base() { disconnect_all(); }

    // Cuts every connection to this receiver.
    void disconnect_all();

    // For signals: note and forget a sender.
    void signal_connect(signal_base* sender) { senders_.insert(sender); }
    void signal_disconnect(signal_base* sender) { senders_.erase(sender); }

private:
    std::set<signal_base*> senders_;
};

template <class Policy = single_threaded>
class has_slots : public has_slots_base {};

class signal_base {
public:
    signal_base() = default;
    signal_base(const signal_base&) = delete;
    signal_base& operator=(const signal_base&) = delete;
    virtual ~signal_base() = default;
    // The receiver is going away: drop its connections without calling it back.
    virtual void slot_disconnect(has_slots_base* receiver) = 0;
};

inline void has_slots_base::disconnect_all() {
    const std::set<signal_base*> senders = senders_;
    senders_.clear();
    for (signal_base* sender : senders) sender->slot_disconnect(this);
}

template <class... Args>
class signal : public signal_base {
public:
    signal() = default;
    ~signal() override {
        *alive_ = false;
        for (Connection& connection : connections_) {
            *connection.live = false;
            connection.receiver->signal_disconnect(this);
        }
    }

    // Connects a method of a receiver; the same pair connected twice is called twice.
    template <class T>
    void connect(T* receiver, void (T::*method)(Args...)) {
        if (!receiver || !method) return;
        has_slots_base* base = receiver;
        connections_.push_back(Connection{base, [receiver, method](Args... args) { (receiver->*method)(args...); },
                                          std::make_shared<bool>(true)});
        base->signal_connect(this);
    }
    // Cuts every connection to the receiver.
    void disconnect(has_slots_base* receiver) {
        if (!receiver) return;
        slot_disconnect(receiver);
        receiver->signal_disconnect(this);
    }
    void disconnect_all() {
        std::vector<Connection> old;
        old.swap(connections_);
        for (Connection& connection : old) {
            *connection.live = false;
            connection.receiver->signal_disconnect(this);
        }
    }
    void slot_disconnect(has_slots_base* receiver) override {
        for (Connection& connection : connections_)
            if (connection.receiver == receiver) *connection.live = false;
        connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                          [receiver](const Connection& c) { return c.receiver == receiver; }),
                           connections_.end());
    }

    void emit(Args... args) {
        const std::shared_ptr<bool> alive = alive_;
        const std::vector<Connection> calls = connections_;
        for (const Connection& connection : calls) {
            if (!*alive) return;
            if (*connection.live) connection.call(args...);
        }
    }
    void operator()(Args... args) { emit(args...); }

    std::size_t connection_count() const { return connections_.size(); }

private:
    struct Connection {
        has_slots_base* receiver;
        std::function<void(Args...)> call;
        std::shared_ptr<bool> live;
    };
    std::vector<Connection> connections_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class Policy = single_threaded>
using signal0 = signal<>;
template <class A1, class A2, class Policy = single_threaded>
using signal2 = signal<A1, A2>;

}  // namespace sigslot
