#include "rpg/AchievementsCheckerTesselHalvern.h"

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "rpg/RPGGame.h"
#include "utils/CsvParser.h"

namespace {

bool allOpened(const std::set<std::string>& opened, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!opened.count(name)) return false;
    return true;
}

bool isCompleted(const char* name) {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getGame(name) : nullptr;
    return game && game->isCompleted();
}

// A field wholly made of a decimal whole number, else 0.
long wholeNumber(const std::string& field) {
    if (field.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(field.c_str(), &end, 10);
    if (end == field.c_str() || *end != '\0' || errno == ERANGE) return 0;
    return value;
}

}  // namespace

void AchievementsCheckerTesselHalvern::check(AchievementsMng& manager, const std::string& text,
                                             const std::set<std::string>& opened, const std::set<std::string>&) {
    CSVReader csv(',', '"');
    csv.parseString(text);
    const std::string first = csv.getCell(0, 0);
    const std::string second = csv.getCell(0, 1);

    std::vector<const char*> earned;
    if (allOpened(opened, {"Earthquake", "Collapse", "Avalanche", "Lava", "Volcano", "Flying island", "Thunder", "Fire",
                           "Magic", "Life"}))
        earned.push_back("801422");
    if (allOpened(opened, {"Parchment", "Scroll", "Spellbook", "Lightning bolt", "Fire storm", "Resurrection",
                           "Necronomicon", "Poison cloud", "Summon"}))
        earned.push_back("801372");
    if (allOpened(opened, {"Golem", "Dragon", "Phoenix", "Ent", "Fire elemental", "Thunderbird", "Pegasus", "Unicorn"}))
        earned.push_back("801382");
    if (allOpened(opened, {"Elven town", "Dwarven town", "Town"})) earned.push_back("801432");
    if (isCompleted("main_game_1")) earned.push_back("801322");
    const bool prince = isCompleted("quest_prince"), warlock = isCompleted("quest_warlock"),
               dragons = isCompleted("quest_dragons");
    if (prince || warlock || dragons) earned.push_back("801362");
    if (prince && warlock && dragons) earned.push_back("801312");

    // a level change from old (second) to new (first) passes every level between them
    const long newLevel = wholeNumber(first), oldLevel = wholeNumber(second);
    if (oldLevel <= newLevel) {
        const struct {
            long level;
            const char* id;
        } levels[] = {{1, "801342"}, {4, "801352"}, {10, "801412"}, {16, "801392"}, {21, "801332"}};
        for (const auto& step : levels)
            if (oldLevel <= step.level && step.level <= newLevel) earned.push_back(step.id);
    }

    const uint32_t items = rpg::RPGGame::instance().getHeroItemsCount();
    if (items > 4) earned.push_back("801302");
    if (items >= 14) earned.push_back("801402");
    if (first == "Follower") earned.push_back("801292");

    if (first == "Reviewer") {
        Achievement* review = manager.find("899252");
        if (review && !review->done) review->delay = 60;
    }
    for (const char* id : earned) manager.unlock(id, 0);
}
