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
#include "game/Achievements.h"

class AchievementsCheckerTesselHalvern : public IAchievementsChecker {
public:
    void check(AchievementsMng& manager, const std::string& text, const std::set<std::string>& openedElements,
               const std::set<std::string>& openedGroups) override;
};
