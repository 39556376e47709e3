#include "rpg/RPGQuestManager.h"

namespace rpg {

void RPGQuestManager::load(TiXmlElement* quests) {}

}  // namespace rpg
