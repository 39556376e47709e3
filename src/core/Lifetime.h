#pragma once
// Liveness tokens: the one rule by which the widget and event layer survives callbacks that
// destroy what called them (see docs/lifetimes.md).
//
// An object that may die inside a callback it started (a widget, a dialog, a listener) holds a
// Lifetime. Whoever calls out and still wants to touch an object afterwards takes a Watch (or a
// Ref, a pointer with its watch) before the call and checks it after: once the object's
// destruction has begun the watch answers false and the caller stops or skips it.
//
// The token is marked dead at the start of the holder's destruction (Lifetime::end) or at the
// latest when the Lifetime member itself is destroyed. Watches are cheap to copy (one shared
// counter); a watch taken from a dead object, or a default one, answers false. Checking a watch
// is safe on any thread; the objects themselves keep their own threading rules.
#include <atomic>
#include <memory>

class Watch {
public:
    Watch() = default;
    // True while the watched object lives.
    bool alive() const { return flag_ && flag_->load(std::memory_order_acquire); }
    explicit operator bool() const { return alive(); }
    // True when the watch was taken from an object (alive or not).
    bool watching() const { return static_cast<bool>(flag_); }

private:
    friend class Lifetime;
    explicit Watch(std::shared_ptr<const std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<const std::atomic<bool>> flag_;
};

class Lifetime {
public:
    Lifetime() : flag_(std::make_shared<std::atomic<bool>>(true)) {}
    ~Lifetime() { end(); }
    // A copied or moved object is a new object with a token of its own.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

    Watch watch() const { return Watch(flag_); }
    // Marks the holder dead; watches answer false from now on.
    void end() { flag_->store(false, std::memory_order_release); }
    // A fresh token for a holder that lives on after end(): watches taken before stay dead,
    // watches taken from now on answer true.
    void renew() { flag_ = std::make_shared<std::atomic<bool>>(true); }
    bool alive() const { return flag_->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

// A non-owning pointer that turns null once its object began to die. With one argument T
// must offer `Watch watch() const`; the two-argument form watches another view of the same
// object (an interface of a widget, through the widget's watch).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object), watch_(object ? object->watch() : Watch()) {}  // NOLINT
    Ref(T* object, Watch watch) : object_(object), watch_(object ? std::move(watch) : Watch()) {}
    // The object, or null when it died (or none was given).
    T* get() const { return watch_.alive() ? object_ : nullptr; }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }  // NOLINT: reads as the pointer it stands for
    // True when an object was given and has died since.
    bool died() const { return object_ && !watch_.alive(); }
    // The pointer as given, dead or alive: for comparisons only, never to be followed.
    const void* address() const { return object_; }

private:
    T* object_ = nullptr;
    Watch watch_;
};
