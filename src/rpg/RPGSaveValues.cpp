/*
 * Converts numbers between save-file text and values. Every reader passes its text through
 * readSavedReal, so a missing element, attribute or text gives the caller's default, while text
 * that is present but unreadable gives 0.
 */
#include "rpg/RPGSaveValues.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rpg {

double readSavedReal(const char* text, double defaultValue) {
    if (!text) return defaultValue;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod leaves end at text when it finds no number; trailing characters are accepted, so
    // "12abc" reads as 12.
    if (end == text || !std::isfinite(value)) return 0.0;
    return value;
}

int realToInt(double value) {
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    // The limits come before the cast because casting an out-of-range double to int is undefined:
    // 3e9 becomes INT_MAX.
    if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(whole);
}

double savedAttributeReal(const TiXmlElement* element, const char* name, double defaultValue) {
    return readSavedReal(element ? element->Attribute(name) : nullptr, defaultValue);
}

int savedAttributeInt(const TiXmlElement* element, const char* name, int defaultValue) {
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? realToInt(readSavedReal(text, 0.0)) : defaultValue;
}

double savedTextReal(const TiXmlElement* element, double defaultValue) {
    return readSavedReal(element ? element->GetText() : nullptr, defaultValue);
}

double savedChildReal(const TiXmlElement* element, const char* child, double defaultValue) {
    const TiXmlElement* node = element ? element->FirstChildElement(child) : nullptr;
    return node ? savedTextReal(node, defaultValue) : defaultValue;
}

std::string formatSavedReal(double value) {
    // The largest double takes 309 digits, a point, six decimals and perhaps a sign, so 400
    // characters hold any finite value.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", std::isfinite(value) ? value : 0.0);
    return buffer;
}

}  // namespace rpg
