#pragma once
// The role-playing mini game's main object, one per process. The mini game itself (world,
// actors, items, quests, screens) is not built yet; what the rest of the game reads of it is
// here: the number of items the hero holds, which the mini game keeps in the configuration
// value "rpg_hero_items".
//
// Main thread.
#include <cstdint>

namespace rpg {

class RPGGame {
public:
    // The mini game's object, made on the first call and kept until the process ends.
    static RPGGame& instance();
    // Whether the first call has been made.
    static bool exists();

    RPGGame(const RPGGame&) = delete;
    RPGGame& operator=(const RPGGame&) = delete;

    // The number of items the hero holds.
    uint32_t getHeroItemsCount() const;

private:
    RPGGame() = default;
    ~RPGGame() = default;
};

}  // namespace rpg

// Registers the mini game's widget, layer and object classes with the class factory.
void registerRpgClasses();
// Registers the mini game's tutorial steps with the class factory (none while the mini game
// is not built).
void registerRpgTutorialClasses();
