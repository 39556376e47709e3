/*
 * Tests a fixed table of rules against the opened elements, completed games, hero's items and
 * checked text, and unlocks the achievements whose rules hold. The table is built once, on first
 * use, and each rule in it fills in one kind of condition. check takes the first kind it finds
 * filled in, gathers the identifiers that hold and hands them to the manager after the pass. It
 * keeps no record of earlier unlocks, so a rule that still holds is reported again at the next
 * check.
 */
#include "rpg/AchievementsCheckerTesselHalvern.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "rpg/RPGGame.h"
#include "utils/CsvParser.h"

namespace {

// A missing game flow or an unknown game counts as not completed.
bool isCompleted(const std::string& name) {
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
    // Refuses text without digits, trailing characters as in "4a", and numbers too large for a
    // long. strtol itself accepts leading blanks and a sign, so "-3" gives -3.
    if (end == field.c_str() || *end != '\0' || errno == ERANGE) return 0;
    return value;
}

}  // namespace

const std::vector<AchievementsCheckerTesselHalvern::Rule>& AchievementsCheckerTesselHalvern::rules() {
    static const std::vector<Rule> table = [] {
        std::vector<Rule> out;
        // Each of these helpers sets one condition and leaves the others at their defaults, which
        // check reads as absent. A rule with an empty list, level 0 or count 0 would therefore
        // never be earned.
        auto elements = [&out](const char* id, std::vector<std::string> names) {
            Rule rule;
            rule.id = id;
            rule.elements = std::move(names);
            out.push_back(rule);
        };
        auto games = [&out](const char* id, std::vector<std::string> names, bool any) {
            Rule rule;
            rule.id = id;
            rule.games = std::move(names);
            rule.anyGame = any;
            out.push_back(rule);
        };
        auto level = [&out](const char* id, long value) {
            Rule rule;
            rule.id = id;
            rule.level = value;
            out.push_back(rule);
        };
        auto items = [&out](const char* id, uint32_t count) {
            Rule rule;
            rule.id = id;
            rule.items = count;
            out.push_back(rule);
        };
        auto word = [&out](const char* id, const char* text) {
            Rule rule;
            rule.id = id;
            rule.word = text;
            out.push_back(rule);
        };
        elements("801422", {"Earthquake", "Collapse", "Avalanche", "Lava", "Volcano", "Flying island", "Thunder",
                            "Fire", "Magic", "Life"});
        elements("801372", {"Parchment", "Scroll", "Spellbook", "Lightning bolt", "Fire storm", "Resurrection",
                            "Necronomicon", "Poison cloud", "Summon"});
        elements("801382", {"Golem", "Dragon", "Phoenix", "Ent", "Fire elemental", "Thunderbird", "Pegasus", "Unicorn"});
        elements("801432", {"Elven town", "Dwarven town", "Town"});
        games("801322", {"main_game_1"}, false);
        games("801362", {"quest_prince", "quest_warlock", "quest_dragons"}, true);
        games("801312", {"quest_prince", "quest_warlock", "quest_dragons"}, false);
        // Listed by rising level rather than by identifier, so a jump over several levels earns
        // the lowest first.
        level("801342", 1);
        level("801352", 4);
        level("801412", 10);
        level("801392", 16);
        level("801332", 21);
        items("801302", 5);
        items("801402", 14);
        word("801292", "Follower");
        word("899252", "Reviewer");
        return out;
    }();
    return table;
}

void AchievementsCheckerTesselHalvern::check(AchievementsMng& manager, const std::string& text,
                                             const std::set<std::string>& opened, const std::set<std::string>&) {
    CSVReader csv(',', '"');
    csv.parseString(text);
    const std::string first = csv.getCell(0, 0);
    const std::string second = csv.getCell(0, 1);
    // a level change from old (second) to new (first) passes every level between them
    const long newLevel = wholeNumber(first), oldLevel = wholeNumber(second);
    // Read whatever the text says: item, element and game rules are tested on every call, not only
    // after a level change.
    const uint32_t items = rpg::RPGGame::instance().getHeroItemsCount();

    std::vector<std::string> earned;
    for (const Rule& rule : rules()) {
        bool holds = false;
        // The emptiness test also matters for all_of, which would hold for an empty list.
        if (!rule.elements.empty()) {
            holds = std::all_of(rule.elements.begin(), rule.elements.end(),
                                [&opened](const std::string& name) { return opened.count(name) != 0; });
        } else if (!rule.games.empty()) {
            const auto completed = [](const std::string& name) { return isCompleted(name); };
            holds = rule.anyGame ? std::any_of(rule.games.begin(), rule.games.end(), completed)
                                 : std::all_of(rule.games.begin(), rule.games.end(), completed);
        } else if (rule.level != 0) {
            // Both ends count. "10,3" earns levels 4 and 10 but not 1, while a fall such as "3,10"
            // earns nothing. A word gives 0 as the new level, which is below every level in the
            // table.
            holds = oldLevel <= newLevel && oldLevel <= rule.level && rule.level <= newLevel;
        } else if (rule.items != 0) {
            holds = items >= rule.items;
        } else if (rule.word == "Reviewer") {
            // earned a minute later, by the manager's timer
            if (first == rule.word) {
                Achievement* review = manager.find(rule.id);
                // holds stays false, so this pass does not unlock it. While it is not done, the
                // same text sets the delay back to 60.
                if (review && !review->done) review->delay = 60;
            }
        } else if (!rule.word.empty()) {
            holds = first == rule.word;
        }
        if (holds) earned.push_back(rule.id);
    }
    // Unlocking waits until all rules are tested, so its effects cannot change the outcome of a
    // later rule in the same pass.
    for (const std::string& id : earned) manager.unlock(id, 0);
}
