#pragma once
// A real-number value of the mini game that saves itself (the base of the bottle stocks):
// the attribute "val" holds the value truncated toward zero; reading takes "val" as a real
// (0 when absent, not a number or not finite), stores it as it is and announces it once with
// equal new and old values.
#include <string>

#include "rpg/IRPGSerialize.h"
#include "rpg/TTValue.h"

namespace rpg {

class RPGValue : public TTValue<double>, public IRPGSerialize {
public:
    // The value truncated toward zero, in decimal.
    virtual std::string toString() const;
    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;
};

}  // namespace rpg
