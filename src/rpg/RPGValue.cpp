/*
 * Turns the number into text and XML and back; a save followed by a load loses the fraction, so
 * 2.7 comes back as 2.
 */
#include "rpg/RPGValue.h"

#include <tinyxml.h>

#include "rpg/RPGSaveValues.h"

namespace rpg {

std::string RPGValue::toString() const { return std::to_string(realToInt(getValue())); }

bool RPGValue::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetAttribute("val", realToInt(getValue()));
    return true;
}

bool RPGValue::deserialize(TiXmlElement* element) {
    if (!element) return false;
    value_ = savedAttributeReal(element, "val", 0.0);
    onChange(value_, value_);
    return true;
}

}  // namespace rpg
