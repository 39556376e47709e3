/*
 * Reads numbers and file names from data files, falling back to the caller's default when a number
 * is missing, of the wrong type or not finite.
 */
#include "rpg/RPGData.h"

#include <cmath>
#include <cstdio>

#include <tinyxml.h>

#include "ofLog.h"
#include "utils/ResourcePath.h"

namespace rpg {

float finiteOr(float value, float defaultValue) { return std::isfinite(value) ? value : defaultValue; }

float jsonFloat(const JsonValue& value, float defaultValue) {
    const int type = value.getType();
    // A number written as a JSON string, such as "5", also gives the default.
    if (type != JSON_INT && type != JSON_FLOAT) return defaultValue;
    return finiteOr(value.asFloat(), defaultValue);
}

float xmlFloat(const TiXmlElement* element, const char* name, float defaultValue) {
    const char* text = element && name ? element->Attribute(name) : nullptr;
    if (!text) return defaultValue;
    float value = 0;
    // Only the start must be a number: "12px" gives 12.
    if (std::sscanf(text, "%f", &value) != 1) return defaultValue;
    return finiteOr(value, defaultValue);
}

bool dataFileName(const std::string& what, const std::string& name, std::string& out) {
    // An empty name fails without a log entry and leaves out untouched.
    if (name.empty()) return false;
    if (normalizeResourcePath(name, out)) return true;
    ofLogString(OF_ERROR, "rpg: " + what + " \"" + name + "\" leaves the resource folder; ignored");
    return false;
}

}  // namespace rpg
