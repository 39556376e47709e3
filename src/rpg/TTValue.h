#pragma once
// A counted value of the mini game (experience, level, skill points as whole numbers; the
// bottle stocks as reals) with two hooks: clamp runs after a new value is stored, onChange
// after that when the requested value differs from the old one (so a value clamped back to
// what it was still notifies). add and sub move the value by the absolute amount in their own
// direction only. Whole-number sums saturate at the int range instead of overflowing.
#include <climits>
#include <cmath>

namespace rpg {

template <class T>
class TTValue {
public:
    virtual ~TTValue() = default;

    virtual T getValue() const { return value_; }
    virtual void setValue(T v) {
        const T old = value_;
        value_ = v;
        clamp();
        if (v != old) onChange(value_, old);
    }
    virtual void add(T a) { setValue(sum(getValue(), magnitude(a))); }
    virtual void sub(T a) { setValue(sum(getValue(), -magnitude(a))); }
    virtual void clamp() {}
    virtual void onChange(T newValue, T oldValue) {}

protected:
    T value_{};

private:
    static T magnitude(T a) { return a < 0 ? (a == minimum() ? maximum() : -a) : a; }
    static T sum(T a, T b);
    static constexpr T minimum();
    static constexpr T maximum();
};

template <>
inline int TTValue<int>::sum(int a, int b) {
    const long long total = static_cast<long long>(a) + b;
    return total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : static_cast<int>(total));
}
template <>
inline double TTValue<double>::sum(double a, double b) {
    return a + b;
}
template <>
constexpr int TTValue<int>::minimum() {
    return INT_MIN;
}
template <>
constexpr int TTValue<int>::maximum() {
    return INT_MAX;
}
template <>
constexpr double TTValue<double>::minimum() {
    return -HUGE_VAL;
}
template <>
constexpr double TTValue<double>::maximum() {
    return HUGE_VAL;
}

}  // namespace rpg
