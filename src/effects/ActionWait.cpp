/*
 * Lets time pass without touching a target; a usable range replaces the delay at load.
 */
#include "effects/ActionWait.h"

#include <cmath>

#include "ofUtils.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

void ActionWait::apply(float) {
    if (timeSinceStart() >= duration) finished = true;
}

bool ActionWait::load(TiXmlElement* element) {
    Action::load(element);
    float range[2] = {0, 0};
    parseFloatPair(getXmlAttribute(element, "range", "-1 0"), range);
    const float a = range[0];
    const float b = range[1];
    if (a >= 0) {
        if (std::fabs(a) + b > 0)
            delay = ofRandom(0.0f, std::fabs(b)) * 1000.0;
        else
            delay = 0;
    }
    return true;
}
