/*
 * Picks a number out of a JSON value by its node type, so a text or a missing member yields the
 * caller's default.
 */
#include "rpg/RPGJson.h"

#include <cmath>

#include "rpg/RPGSaveValues.h"

namespace rpg {

double jsonNumber(const JsonValue& value, double defaultValue) {
    const JsonNode* node = value.getNode();
    if (!node) return defaultValue;
    if (node->type == JSON_INT) return node->intValue;
    if (node->type == JSON_FLOAT) return std::isfinite(node->floatValue) ? node->floatValue : 0.0;
    return defaultValue;
}

int jsonInt(const JsonValue& value, int defaultValue) {
    const JsonNode* node = value.getNode();
    if (node && node->type == JSON_INT) return node->intValue;
    // The fraction is cut, not rounded: 2.9 gives 2.
    if (node && node->type == JSON_FLOAT) return realToInt(node->floatValue);
    return defaultValue;
}

}  // namespace rpg
