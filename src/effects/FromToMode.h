#pragma once
// The mode letters shared by the effects that run between two points taken partly from their
// target (the scale and the move): no "f" -> from = current; no "t" -> to = current; "o" ->
// to is an offset from from; "x" -> the y values stay at the current y; "y" -> the x values
// stay at the current x.
#include <string>

#include "ofTypes.h"

// Fills from and to as the mode says. offset and offsetKept hold the "o" offset given in `to`
// at the first resolution, so that a replay goes by the same offset again.
void resolveFromToMode(const std::string& mode, const ofPoint& current, ofPoint& from, ofPoint& to,
                       ofPoint& offset, bool& offsetKept);
