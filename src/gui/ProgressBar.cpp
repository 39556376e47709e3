/*
 * Keeps a value inside a range and reports requests that differ from the stored number through the
 * virtual valueChanged.
 */
#include "gui/ProgressBar.h"

#include <cmath>

void ProgressBar::clampValue() {
    if (value_ < min_) value_ = min_;
    if (value_ > max_) value_ = max_;
}

void ProgressBar::setValue(double x) {
    if (!std::isfinite(x)) x = value_;
    const double previous = value_;
    value_ = x < min_ ? min_ : (x > max_ ? max_ : x);
    if (x != previous) valueChanged();
}

void ProgressBar::setMax(double x) {
    if (!std::isfinite(x)) x = max_;
    const double previous = max_;
    max_ = x;
    // A limit moved past the other drags it along before the value is clamped: for 2..10 at 5,
    // setMax(1) leaves all three at 1.
    if (min_ > max_) min_ = max_;
    clampValue();
    if (x != previous) valueChanged();
}

void ProgressBar::setMin(double x) {
    if (!std::isfinite(x)) x = min_;
    const double previous = min_;
    min_ = x;
    if (max_ < min_) max_ = min_;
    clampValue();
    if (x != previous) valueChanged();
}

double ProgressBar::percent() const {
    if (max_ > min_ && min_ <= value_ && value_ <= max_) return 100.0 / (max_ - min_) * (value_ - min_);
    return 0;
}
