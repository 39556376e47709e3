/*
 * Stores whole-number values as an XML attribute and derives a level from the experience total by
 * comparing it with growing thresholds.
 */
#include "rpg/Experience.h"

#include <tinyxml.h>

#include <cmath>

#include "rpg/RPGSaveValues.h"

namespace rpg {

bool RPGIntValue::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetAttribute("val", getValue());
    return true;
}

bool RPGIntValue::deserialize(TiXmlElement* element) {
    if (!element) return false;
    value_ = savedAttributeInt(element, "val", 0);
    onChange(value_, value_);
    return true;
}

namespace {
int fib(int n) { return n <= 2 ? 1 : fib(n - 2) + fib(n - 1); }
}  // namespace

Experience::Experience() : steps_() {
    steps_[0] = 1;
    // Gives the Fibonacci-like steps 1, 2, 3, 5, 8 and so on.
    for (int i = 1; i < kSteps; ++i) steps_[i] = fib(i + 1) + fib(i);
}

void Experience::addExperience(double x) {
    if (!std::isfinite(x)) return;
    add(realToInt(std::fabs(x)));
}

int Experience::getThreshold(int i) const {
    if (i < 0) return 0;
    if (i >= kSteps) i = kSteps - 1;
    int total = 0;
    // For i = 2 the steps 1 + 2 + 3 give a threshold of 600.
    for (int k = 0; k <= i; ++k) total += steps_[k];
    return 100 * total;
}

int Experience::getLevel() const {
    for (int i = 0; i < kMaxLevel; ++i)
        if (getValue() < getThreshold(i)) return i;
    return kMaxLevel;
}

}  // namespace rpg
