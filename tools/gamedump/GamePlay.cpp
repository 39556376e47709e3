/*
 * Turns text lines into source names, plays them as reactions on a Game and writes the outcome as
 * JSON. Names from parseScriptLine feed playReaction, and the PlayStep it returns records what was
 * asked, whether it was applied and what came out. gameStateJson prints the collected steps
 * followed by the game's state at the moment of the call, so it belongs after the last reaction.
 * Steps hold copied values, so a count in an early step can be lower than the one in the final
 * state.
 */
#include "GamePlay.h"

#include <set>

#include "GameDump.h"
#include "game/Game.h"
#include "utils/StringUtils.h"

// Cuts the trimmed line at commas and drops empty pieces, so " fire,, water" gives fire and water.
// A name written twice is returned twice.
std::vector<std::string> parseScriptLine(const std::string& line) {
    std::vector<std::string> names;
    const std::string text = trimString(line);
    if (text.empty() || text[0] == '#') return names;
    size_t start = 0;
    // The bound is inclusive: for "a," the second round starts at 2, equal to the size, where
    // substr still gives an empty piece; start then becomes 3 and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string name = trimString(text.substr(start, comma - start));
        if (!name.empty()) names.push_back(name);
        start = comma + 1;
    }
    return names;
}

PlayStep playReaction(Game& game, const std::vector<std::string>& sources) {
    PlayStep step;
    step.sources = sources;
    ReactionSource set;
    for (const std::string& name : sources) set.add(name);
    const ReactionResult result = game.findReactionResult(set);
    // Without results the step goes back with applied false, but its sources are filled in, so the
    // attempt still shows in the output.
    if (result.names.empty()) return step;
    // The names must be copied before applyReaction, since afterwards the list may already hold
    // the results and nothing would count as new.
    std::set<std::string> before;
    for (const auto& entry : game.getAllOpenedElements()) before.insert(entry.first);
    // an available reaction with results is always applied
    game.applyReaction(set);
    step.applied = true;
    for (const std::string& name : result.names) {
        PlayStep::Result entry;
        entry.name = name;
        // New means closed before and open now; a result that the reaction did not open gives
        // false.
        entry.isNew = before.count(name) == 0 && game.getAllOpenedElements().count(name) != 0;
        const Game::ElementInfo* element = game.findElement(name);
        // Read after the reaction; a name without an element is reported with 0.
        entry.count = element ? element->count : 0;
        step.results.push_back(entry);
    }
    return step;
}

std::string gameStateJson(Game& game, const std::vector<PlayStep>& steps) {
    std::string out = "{\"package\": " + jsonString(game.getPackageName()) + ", \"type\": " +
                      jsonString(game.getType()) + ",\n \"steps\": [";
    bool first = true;
    for (const PlayStep& step : steps) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"sources\": " + stringArray(step.sources) + ", \"applied\": " + boolText(step.applied) +
               ", \"results\": [";
        bool firstResult = true;
        for (const PlayStep::Result& r : step.results) {
            if (!firstResult) out += ", ";
            firstResult = false;
            out += "{\"name\": " + jsonString(r.name) + ", \"new\": " + boolText(r.isNew) +
                   ", \"count\": " + std::to_string(r.count) + "}";
        }
        out += "]}";
    }
    out += "],\n \"opened\": [";
    first = true;
    for (const auto& entry : game.getOpenedElements()) {
        const Game::ElementInfo& e = *entry.second;
        out += first ? "\n  " : ",\n  ";
        first = false;
        // Only an initial value of exactly 1 prints as true.
        out += "{\"name\": " + jsonString(e.name) + ", \"group\": " + jsonString(e.group) +
               ", \"count\": " + std::to_string(e.count) + ", \"initial\": " + boolText(e.initial == 1) +
               ", \"discovered\": " + boolText(e.discovered) + ", \"final\": " + boolText(e.isFinal) +
               ", \"hasPair\": " + boolText(e.hasPair) + ", \"ghostTime\": " + std::to_string(e.ghostTime) + "}";
    }
    std::vector<std::string> groups;
    for (const auto& entry : game.getOpenedGroups()) groups.push_back(entry.first);
    out += "],\n \"openedGroups\": " + stringArray(groups) + ",\n \"reactionsDone\": [";
    first = true;
    for (const Game::ReactionInfo& r : game.getReactionsDone()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"sources\": " + stringArray(r.sources.names) + ", \"results\": " + stringArray(r.result.names) +
               ", \"count\": " + std::to_string(r.count) + "}";
    }
    out += "],\n \"lastReactions\": [";
    first = true;
    for (const LogicReactionInfo& r : game.getLastReactions()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"sources\": " + stringArray(r.sources.names) + ", \"results\": " + stringArray(r.result.names) +
               ", \"time\": " + std::to_string(r.getTime()) + "}";
    }
    const auto progress = game.getProgress(false, false, false);
    out += "],\n \"remembered\": " + jsonString(game.getRememberedElement()) + ", \"progress\": [" +
           std::to_string(progress.first) + ", " + std::to_string(progress.second) +
           "], \"completed\": " + boolText(game.isCompleted()) + "}\n";
    return out;
}
