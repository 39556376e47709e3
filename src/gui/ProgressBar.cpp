#include "gui/ProgressBar.h"

#include <cmath>

void ProgressBar::clampValue() {
    if (value < min) value = min;
    if (value > max) value = max;
}

void ProgressBar::setValue(double x) {
    if (!std::isfinite(x)) x = value;
    const double previous = value;
    value = x < min ? min : (x > max ? max : x);
    if (x != previous) valueChanged();
}

void ProgressBar::setMax(double x) {
    if (!std::isfinite(x)) x = max;
    const double previous = max;
    max = x;
    if (min > max) min = max;
    clampValue();
    if (x != previous) valueChanged();
}

void ProgressBar::setMin(double x) {
    if (!std::isfinite(x)) x = min;
    const double previous = min;
    min = x;
    if (max < min) max = min;
    clampValue();
    if (x != previous) valueChanged();
}

double ProgressBar::percent() const {
    if (max > min && min <= value && value <= max) return 100.0 / (max - min) * (value - min);
    return 0;
}
