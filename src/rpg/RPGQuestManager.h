#pragma once
// The mini game's quests, read from the "Quests" section of the data base. Quests are not
// part of the game yet: reading keeps nothing, the save holds no quest, updating does
// nothing and none is completed.
#include "rpg/IRPGSerialize.h"

namespace rpg {

class RPGQuestManager : public IRPGSerialize {
public:
    // Reads the quests, stages and goals of the section (null: none).
    void load(TiXmlElement* quests);
    bool serialize(TiXmlElement* element) override { return element != nullptr; }
    bool deserialize(TiXmlElement* element) override { return element != nullptr; }
    // One frame of the running quests (frame time in milliseconds).
    void update(double frameTime) {}
    // The number of quests completed.
    unsigned countCompleted() const { return 0; }
};

}  // namespace rpg
