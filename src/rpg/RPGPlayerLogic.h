#pragma once
// The hero's logic: an entity logic with the quest the hero follows. His parameters and
// behaviours are not part of the game yet (addBehaviours adds none).
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGPlayerLogic : public RPGEntityLogic {
public:
    virtual void addBehaviours() {}
    int quest() const { return quest_; }
    void setQuest(int quest) { quest_ = quest; }

private:
    int quest_ = 0;
};

}  // namespace rpg
