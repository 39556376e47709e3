#pragma once
// The easing table of the effectors: plain functions that map a progress value to an eased
// value, looked up by name. All of them give 1 at t = 1 and work in single precision.
#include <string>

typedef float (*EasingFunction)(float t);

namespace easing {

float linear(float t);        // "linear": t
float sinExpand(float t);     // "sinexpand": 1 - cos(t * pi/2)
float fullArc(float t);       // "fullarc": (1 - cos(t * pi)) * 0.5
float sinDiminish(float t);   // "sindiminish": sin(t * pi/2)
// "bounce": sqrt(t / 0.1) up to t = 0.1, then two sine periods around 1 whose height falls
// linearly from 0.3 to 0.
float bounce(float t);

// The function registered under the name, matched after ASCII lower-casing; "linear" for
// an unknown or empty name. The table is built on first use (main thread only).
EasingFunction byName(const std::string& name);

}  // namespace easing
