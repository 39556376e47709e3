#pragma once
// The mini game's quests, read from the "Quests" section of the data base. Quests are not
// part of the game yet: reading keeps nothing.
class TiXmlElement;

namespace rpg {

class RPGQuestManager {
public:
    // Reads the quests, stages and goals of the section (null: none).
    void load(TiXmlElement* quests);
};

}  // namespace rpg
