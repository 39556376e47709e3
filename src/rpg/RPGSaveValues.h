#pragma once
// Numbers of the mini game's save file, read safely: a missing attribute or text gives the
// default, a text that is no number gives 0, and non-finite numbers read as 0. Whole numbers
// are read as reals, truncated toward zero and limited to the int range.
#include <string>

class TiXmlElement;

namespace rpg {

double readSavedReal(const char* text, double defaultValue);
int realToInt(double value);
double savedAttributeReal(const TiXmlElement* element, const char* name, double defaultValue);
int savedAttributeInt(const TiXmlElement* element, const char* name, int defaultValue);
// The element's text (its first child when that is text).
double savedTextReal(const TiXmlElement* element, double defaultValue);
// The named child's text.
double savedChildReal(const TiXmlElement* element, const char* child, double defaultValue);
// A finite number as "%f" writes it ("0.000000" for anything else).
std::string formatSavedReal(double value);

}  // namespace rpg
