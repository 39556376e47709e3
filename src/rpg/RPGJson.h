#pragma once
// Numbers of the data base's info JSON as the mini game reads them: an integer as it is, a
// real as it is (non-finite reals as 0), anything else the default.
#include "utils/json/JsonValue.h"

namespace rpg {

double jsonNumber(const JsonValue& value, double defaultValue);
// The number truncated toward zero and limited to the int range.
int jsonInt(const JsonValue& value, int defaultValue);

}  // namespace rpg
