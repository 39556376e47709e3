#pragma once
// The vocabulary of class names the data may use (layouts, layout lists, condition lists,
// commodities, page switches, game kinds), each with the family of object its class must
// create, and the names whose classes are not in the engine yet. The class-names test keeps
// the table equal to what the class factory registers; other tests walk it to reach every
// registered class.
#include <set>
#include <string>
#include <vector>

#include "core/FactoryObject.h"

namespace classnames {

enum class Family {
    Widget,     // a Widget subclass used as a layout tag
    Page,       // a Layout subclass named by the layouts list
    Dialog,     // a Dialog
    AnimFrame,  // a keyframe of the keyframe-animation reader
    AnimTarget,
    Anim,
    Effector,
    Switch,  // a layout-switch animation
    Game,
    Commodity,
    Condition,
    Shader,
    TitleGame,     // this title's game object
    Achievements,  // this title's achievement rules
    RpgPrototype,  // a prototype of the mini game's data base
    RpgLayer,      // an object layer of the mini game's world
    Social,        // a social network's request handler
    RemoteNotification,  // a kind of remote notification
    BonusHandler,        // the handler of a free shop bonus
    Other,  // families whose base class is not in the engine yet (only pending names)
};

struct Name {
    const char* name;
    Family family;
};

// True when the object belongs to the family.
bool isOfFamily(im::FactoryObject* object, Family family);

// The names in their registration groups.
extern const std::vector<Name> kWidgets, kPages, kEffectors, kSwitches, kGames, kCommodities,
    kConditions, kTutorialConditions, kRemoteNotifications, kSocialHandlers, kTitle, kRpg,
    kRpgTutorial, kShaders, kSingles;

// Names whose classes are not in the engine yet. A name leaves this list in the change that
// registers it.
extern const std::set<std::string> kPending;

std::vector<const std::vector<Name>*> allGroups();

// Registers every class of the program, in the order of its start-up.
void registerEverything();

}  // namespace classnames
