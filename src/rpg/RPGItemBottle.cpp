/*
 * Keeps a bottle stock in range and announces its changes; subclasses supply the prototype and
 * event names.
 */
#include "rpg/RPGItemBottle.h"

#include <cmath>

#include "rpg/RPGDatabase.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGSoundManager.h"

namespace rpg {

void RPGItemBottle::clamp() {
    // NaN fails every comparison, hence its own test; it becomes 0, as -1 does, while 120 becomes
    // 99.
    if (std::isnan(value_) || value_ < 0.0) value_ = 0.0;
    if (value_ > getMaximum()) value_ = getMaximum();
}

void RPGItemBottle::onChange(double newValue, double oldValue) {
    postJson(changeEvent(), this, "{\"val\":" + jsonString(toString()) + "}");
}

void RPGItemBottle::drink() {
    if (getValue() == 0.0) return;
    sub(1.0);
    RPGSoundManager::instance().playSound(false, "drinking");
    postJson(drinkEvent(), this, "{\"val\":" + jsonString(toString()) + "}");
}

RPGObjectInfo* RPGItemBottle::getPrototype() const { return RPGDatabase::instance().getObject(prototypeId()); }

}  // namespace rpg
