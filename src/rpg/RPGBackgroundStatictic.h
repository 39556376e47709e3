#pragma once
// What happened while the game was closed and its time away was replayed: counters the
// statistics dialog shows. All 0 until a replay counts.
namespace rpg {

class RPGBackgroundStatictic {
public:
    void reset() { *this = RPGBackgroundStatictic(); }

    int enemiesKilled = 0;
    int bossesKilled = 0;
    int deaths = 0;
    int gold = 0;
    int experience = 0;
    int bottlesUsed = 0;
    int chests = 0;
    int mistresses = 0;
    int taverns = 0;
};

}  // namespace rpg
