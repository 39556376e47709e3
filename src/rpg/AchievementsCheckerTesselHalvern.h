#pragma once
// This title's achievement rules (class-factory name "achievements_checker"). The checked
// text is read as comma-separated values; its first two fields carry a mini-game level change
// ("new,old") or a word ("Follower", "Reviewer"). Identifiers are collected in a fixed order
// and earned in that order:
//   801422, 801372, 801382, 801432  sets of opened elements
//   801322                          "main_game_1" completed
//   801362 / 801312                 one / all of the three quests completed
//   801342, 801352, 801412, 801392, 801332   mini-game levels 1, 4, 10, 16, 21 reached
//   801302 / 801402                 the mini-game hero holds more than 4 / 14 or more items
//   801292                          "Follower"
// "Reviewer" earns 899252 a minute later.
//
// rules() lists them, with what each needs, in that order: a data set's achievements can be
// held against the content it has.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Achievements.h"

class AchievementsCheckerTesselHalvern : public IAchievementsChecker {
public:
    // One achievement's rule; only the fields it sets count.
    struct Rule {
        std::string id;
        std::vector<std::string> elements;  // all opened in the current game
        std::vector<std::string> games;     // completed: all of them, or (anyGame) at least one
        bool anyGame = false;
        long level = 0;                     // a mini-game level change passing it
        uint32_t items = 0;                 // the mini-game hero holds at least this many items
        std::string word;                   // the checked text's first field (an outside action)
    };
    // The rules in the order of earning, 899252 ("Reviewer", earned by the delay) last.
    static const std::vector<Rule>& rules();

    void check(AchievementsMng& manager, const std::string& text, const std::set<std::string>& openedElements,
               const std::set<std::string>& openedGroups) override;
};
