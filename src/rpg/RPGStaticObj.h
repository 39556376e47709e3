#pragma once
// A decoration of the mini game's world (trees, stones, houses): a graphic world object that
// adds nothing (factory name "RPGStaticObj").
#include "rpg/RPGGraphObject.h"

namespace rpg {

class RPGStaticObj : public RPGGraphObject {
public:
    RPGStaticObj() = default;
};

}  // namespace rpg
