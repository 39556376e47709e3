/*
 * Computes the easing curves used by effectors and finds them by lower-cased name.
 */
#include "gui/Easing.h"

#include <cmath>
#include <map>

#include "utils/StringUtils.h"

namespace easing {

namespace {
const double kPi = 3.141592653589793;

// Products with pi are formed in double and rounded to float before the float functions.
inline float toFloat(double v) { return static_cast<float>(v); }
}  // namespace

float linear(float t) { return t; }

float sinExpand(float t) { return 1.0f - std::cos(toFloat(t * (kPi / 2))); }

float fullArc(float t) { return (1.0f - std::cos(toFloat(t * kPi))) * 0.5f; }

float sinDiminish(float t) { return std::sin(toFloat(t * (kPi / 2))); }

float bounce(float t) {
    // Both pieces give 1 at t = 0.1, so the curve has no jump there.
    if (t <= 0.1f) return std::sqrt(t / 0.1f);
    const float a = (t - 0.1f) / 0.9f;
    // At t = 0.2125, a is 0.125 and the sine is 1, giving 1 + 0.875 * 0.3 = 1.2625, an overshoot.
    return 1.0f + (1.0f - a) * std::sin(toFloat(4 * kPi * a)) * 0.3f;
}

EasingFunction byName(const std::string& name) {
    typedef std::map<std::string, EasingFunction> Table;
    static const Table* table = new Table{
        {"linear", &linear},
        {"sinexpand", &sinExpand},
        {"fullarc", &fullArc},
        {"sindiminish", &sinDiminish},
        {"bounce", &bounce},
    };
    Table::const_iterator it = table->find(toLower(name));
    // Callers get a usable function even for a misspelt name.
    return it == table->end() ? &linear : it->second;
}

}  // namespace easing
