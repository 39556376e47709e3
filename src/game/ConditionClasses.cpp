/*
 * Decides whether conditions on the player's progress hold, and gives several of them a short
 * progress text. The load methods take settings from XML attributes and then pass the element on
 * to LogicCondition. The check methods keep no results: they ask the current game or the game flow
 * afresh at each call, so answers follow the game's state. With no game to ask, the element and
 * reaction checks fail and their texts are empty. Load a condition before checking it, since the
 * checks rely on the loaded settings.
 */
#include "game/ConditionClasses.h"

#include <cstdlib>
#include <tinyxml.h>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "utils/CsvParser.h"

namespace Conditions {
namespace {

// Null when there is no game flow or it has no current game, so callers test the result before
// use.
Game* currentGame() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getCurrentGame() : nullptr;
}

// Leading optional sign and digits, as the text-to-number helper reads them; 0 otherwise.
int32_t toInt(const char* text) {
    // "12abc" gives 12 and "abc" gives 0. The limits matter where long is 64 bits wide:
    // 99999999999 becomes INT32_MAX instead of losing its upper bits.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

std::string pair(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

// The check and the progress text both come from this pair, so they cannot disagree about which
// elements count.
struct ElementTally {
    int counted = 0;
    int available = 0;
};

ElementTally tally(Game& game, const std::vector<std::string>& names) {
    ElementTally out;
    for (const std::string& name : names) {
        Game::ElementInfo* record = game.findElement(name);
        // Unknown and hidden names drop out of both numbers, so they neither block a condition nor
        // show in its text. A name listed twice counts twice.
        if (!record || !game.isVisible(*record)) continue;
        ++out.counted;
        if (game.isElementAvailable(name)) ++out.available;
    }
    return out;
}

}  // namespace

void ElementListCondition::load(const TiXmlElement* element) {
    if (element) {
        // Without the attribute the present list stays; with it the list is replaced, not
        // extended.
        if (const char* text = element->Attribute("elements")) {
            CSVReader reader(',', '"');
            reader.parseString(text);
            elements.clear();
            // Only the first row is read. The row count is tested first so that row 0 is not asked
            // for when the text gave no rows. Quotes let a name contain a comma.
            for (int i = 0; reader.getRowCount() > 0 && i < reader.getFieldCount(0); ++i)
                elements.push_back(reader.getCell(0, i));
        }
    }
    LogicCondition::load(element);
}

bool CheckElements::check() {
    Game* game = currentGame();
    if (!game) return false;
    const ElementTally t = tally(*game, elements);
    // If no listed name counts, this compares 0 with 0 and the condition holds.
    return t.available == t.counted;
}

std::string CheckElements::progressText() {
    Game* game = currentGame();
    if (!game) return std::string();
    const ElementTally t = tally(*game, elements);
    return pair(t.available, t.counted);
}

// Treats the listed elements together as the sources of one reaction and asks whether that
// reaction was done, not whether the elements are available.
bool CheckReaction::check() {
    Game* game = currentGame();
    if (!game) return false;
    ReactionSource sources;
    for (const std::string& name : elements) sources.add(name);
    return game->isReactionDone(LogicReactionInfo::fromSources(sources));
}

void CountElements::load(const TiXmlElement* element) {
    if (element && element->Attribute("count")) count = toInt(element->Attribute("count"));
    LogicCondition::load(element);
}

bool CountElements::check() {
    Game* game = currentGame();
    // A count of 0 or less never holds. The sign test must come before the cast, which would turn
    // a negative count into a huge one.
    return game && count > 0 && game->getOpenedElements().size() >= size_t(count);
}

// Gives only the number opened, without the target count.
std::string CountElements::progressText() {
    Game* game = currentGame();
    return game ? std::to_string(game->getOpenedElements().size()) : std::string();
}

bool AllElements::check() {
    Game* game = currentGame();
    // Compares the two sizes only and does not match the elements one by one.
    return game && game->getOpenedElements().size() == game->getVisibleElements().size();
}

// Holds as well when no visible element is marked as a quest, where progressText gives "0/0".
bool QuestElements::check() {
    Game* game = currentGame();
    if (!game) return false;
    for (const auto& entry : game->getVisibleElements())
        if (entry.second->quest && !game->isElementAvailable(entry.first)) return false;
    return true;
}

std::string QuestElements::progressText() {
    Game* game = currentGame();
    if (!game) return std::string();
    int all = 0, available = 0;
    for (const auto& entry : game->getVisibleElements()) {
        if (!entry.second->quest) continue;
        ++all;
        if (game->isElementAvailable(entry.first)) ++available;
    }
    return pair(available, all);
}

// One available element is enough, and an empty list never holds.
bool AnyElement::check() {
    Game* game = currentGame();
    if (!game) return false;
    for (const std::string& name : elements)
        if (game->isElementAvailable(name)) return true;
    return false;
}

bool AnyElementReaction::check() {
    Game* game = currentGame();
    if (!game) return false;
    for (const std::string& name : elements) {
        Game::ElementInfo* record = game->findElement(name);
        // Looks at the record's count and not at visibility, so a hidden element can satisfy this
        // too.
        if (record && record->count != 0) return true;
    }
    return false;
}

void ProgressPercents::load(const TiXmlElement* element) {
    if (element) {
        if (element->Attribute("percents")) percents = toInt(element->Attribute("percents"));
        if (const char* text = element->Attribute("game")) game = text;
    }
    LogicCondition::load(element);
}

// Uses the named game if one is set, otherwise the totals over the games. An unknown name or a
// total of 0 gives 0.
uint32_t ProgressPercents::percentage() {
    GameFlow* flow = GameFlow::instance();
    if (!flow) return 0;
    uint32_t found = 0, total = 0;
    if (!game.empty()) {
        Game* named = flow->getGame(game);
        if (!named) return 0;
        const std::pair<int32_t, int32_t> progress = named->getProgress(false, false, false);
        found = uint32_t(progress.first);
        total = uint32_t(progress.second);
    } else {
        const GameFlow::ElementCounts counts = flow->countElementsOverGames("", true);
        found = counts.first;
        total = counts.second;
    }
    // Multiplying in 64 bits avoids overflow for large counts. The division rounds down, so 199 of
    // 200 gives 99 and 100 is reached only when everything is found.
    return total == 0 ? 0u : uint32_t(uint64_t(found) * 100u / total);
}

// The first test keeps an unset or negative target from holding or being cast to a huge number.
bool ProgressPercents::check() { return percents > 0 && percentage() >= uint32_t(percents); }

std::string ProgressPercents::progressText() {
    const uint32_t value = percentage();
    // Pads to two digits, so 7 shows as "07".
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

void CheckReactionPropertyValue::load(const TiXmlElement* element) {
    if (element) {
        if (const char* text = element->Attribute("property")) property = text;
        if (const char* text = element->Attribute("conditionOperator")) conditionOperator = text;
        if (const char* text = element->Attribute("value")) value = text;
    }
    LogicCondition::load(element);
}

bool CheckReactionPropertyValue::check() {
    const int64_t left = GameFlow::sumReactionProperty(property);
    // A leading '$' makes the right side another property: "$abc" compares with the sum of "abc".
    // Other text is read as a number, and text without leading digits counts as 0.
    const int64_t right = (!value.empty() && value[0] == '$') ? GameFlow::sumReactionProperty(value.substr(1))
                                                               : int64_t(toInt(value.c_str()));
    if (conditionOperator == "<") return left < right;
    if (conditionOperator == ">") return left > right;
    if (conditionOperator == "==") return left == right;
    if (conditionOperator == ">=") return left >= right;
    if (conditionOperator == "<=") return left <= right;
    // An unknown or empty operator never holds.
    return false;
}

}  // namespace Conditions
