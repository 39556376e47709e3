#pragma once
// The hero's actor in the mini game's world: a graphic world object that the world finds
// among its children and saves as "hero". His logic, body and behaviours are not part of the
// game yet (the class is not registered, so level files that name it run without a hero).
#include "rpg/RPGGraphObject.h"

namespace rpg {

class RPGPlayer : public RPGGraphObject {
public:
    RPGPlayer() = default;
};

}  // namespace rpg
