/*
 * Writes a hero's experience into the save tree together with the level that rpg::Experience
 * derives from it, then reports both values and the success of the write.
 */
#include "HeroSave.h"

#include <tinyxml.h>

#include "rpg/Experience.h"
#include "rpg/RPGLevelControl.h"
#include "rpg/RPGSaveInfo.h"
#include "utils/XmlUtils.h"

namespace {

// Reusing a child that exists keeps its other attributes and avoids a second element of the same
// name.
TiXmlElement* childOf(TiXmlElement* parent, const char* name) {
    TiXmlElement* child = parent->FirstChildElement(name);
    return child ? child : addXmlChild(name, parent);
}

}  // namespace

std::string writeHeroExperience(int experience) {
    rpg::Experience value;
    value.store(experience);
    const int level = value.getLevel();

    rpg::RPGSaveInfo save;
    if (!save.load()) {
        // a new game starts in the forest
        save.clear();
        save.lvl = rpg::RPGLevelControl::kForest;
    }
    TiXmlElement* hero = childOf(childOf(save.root(), "game"), "heroLogic");
    childOf(hero, "level")->SetAttribute("val", level);
    childOf(hero, "experience")->SetAttribute("val", experience);
    const bool written = save.save();
    // main.cpp searches this text for "written": true to choose its exit status, so the spelling
    // and spacing matter.
    return "{\"experience\": " + std::to_string(experience) + ", \"level\": " + std::to_string(level) +
           ", \"written\": " + (written ? "true" : "false") + "}\n";
}
