#pragma once
// Readers the mini game applies to everything it takes from its data base, level files and
// save: numbers that are not finite (NaN, infinities, values beyond the float range) read as
// the caller's default, and file names from the data stay inside the resource folder.
#include <string>

#include "utils/json/JsonValue.h"

class TiXmlElement;

namespace rpg {

// The value as a number (an integer converted); the default when it is absent, not a number
// or not finite.
float jsonFloat(const JsonValue& value, float defaultValue);
// The attribute read as a real number ("%f"); the default when it is missing, does not
// parse or is not finite.
float xmlFloat(const TiXmlElement* element, const char* name, float defaultValue);
// `value` when it is finite, else the default.
float finiteOr(float value, float defaultValue);

// The normal form of a file name the data gives (relative to the resource folder). False for
// an empty name, and, with a log line naming `what` and the name, for one that leaves the
// resource folder: such a name counts as empty.
bool dataFileName(const std::string& what, const std::string& name, std::string& out);

}  // namespace rpg
