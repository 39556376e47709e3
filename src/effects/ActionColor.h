#pragma once
// Blends the target's colour ("EfxColor") from `from` to `to` (0xAARRGGBB), each 8-bit
// channel a + (b - a) * eased, truncated; once its time has passed it sets `to` and
// finishes. XML: "from", "to" (hexadecimal, 0).
#include <cstdint>

#include "effects/Action.h"

class ActionColor : public ActionTarget<IColor> {
public:
    ActionColor() = default;

    void apply(float eased) override;
    bool load(TiXmlElement* element) override;

    uint32_t from = 0;
    uint32_t to = 0;
};
