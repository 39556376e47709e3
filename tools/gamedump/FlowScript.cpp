/*
 * Runs script lines against a game flow and records what each one caused. For a line that is not
 * skipped, the runner empties the event log, counts the notifications, lets the command act on the
 * flow, and then puts the events, the added notifications and the flow's state into a JSON step.
 * The flow keeps its state from line to line, so their order matters. Events arrive through a
 * listener that lives for the whole run.
 */
#include "FlowScript.h"

#include <cstdlib>
#include <memory>
#include <set>

#include "GameDump.h"
#include "GamePlay.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "game/Notifications.h"
#include "utils/StringUtils.h"

namespace {

// The events of the game model and its flow a script may want to see.
const char* const kGameEvents[] = {
    "event_element_opened", "e_group_opened",    "event_element_reaction", "event_game_reset",
    "e_game_unlocked",      "event_teaser_shown", "game_status_change",    "promote_game",
    "e_change_flag_new",    "event_game_complete", "event_check_achievement", "mana_subtracted",
};

class EventLog : public EventListener {
public:
    EventLog() {
        for (const char* name : kGameEvents) EventDispatcher::instance().addListener(name, this);
    }
    // Stops listening while names still exists, since members are destroyed after this body.
    ~EventLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        // Stores the name at once; the event itself is not kept.
        if (event) names.push_back(event->name());
        return false;
    }
    std::vector<std::string> names;
};

// Runs one line; false for what the flow cannot do.
bool runLine(GameFlow& flow, const std::string& verb, const std::string& rest, std::string& extra) {
    if (verb == "game") {
        // An unknown name is turned away before the switch, so the current game stays as it was.
        if (!flow.getGame(rest)) return false;
        flow.setCurrentGame(rest);
        return true;
    }
    if (verb == "react") {
        Game* game = flow.getCurrentGame();
        const std::vector<std::string> names = parseScriptLine(rest);
        if (!game || names.empty()) return false;
        ReactionSource sources;
        for (const std::string& name : names) sources.add(name);
        // Looked up before anything is applied: a result without names fails the line and no
        // reaction takes place.
        const ReactionResult result = game->findReactionResult(sources);
        if (result.names.empty()) return false;
        flow.applyReaction(sources, result);
        return true;
    }
    if (verb == "update") {
        double ms = 16;
        if (!rest.empty()) {
            char* end = nullptr;
            ms = std::strtod(rest.c_str(), &end);
            // Text after the number fails, as in "16ms", and so does a value outside 0 to 3600000
            // ms, one hour. The negated form also refuses NaN, for which the comparisons are
            // false.
            if (*end || !(ms >= 0 && ms <= 3.6e6)) return false;
        }
        flow.update(ms);
        return true;
    }
    if (verb == "confirm") {
        if (!flow.getPendingCommand()) return false;
        flow.confirmPendingCommand();
        return true;
    }
    if (verb == "unlock") return flow.unlockGame(rest, false) != nullptr;
    if (verb == "reset") {
        if (!flow.getGame(rest)) return false;
        flow.resetGame(rest);
        return true;
    }
    if (verb == "continue") {
        // Starts with its own comma because the runner puts it behind the step's last field.
        extra = ", \"continue\": " + jsonString(flow.getGameToContinue());
        return true;
    }
    // An unknown verb ends here too and fails; print succeeds without touching the flow.
    return verb == "print";
}

}  // namespace

std::string runFlowScript(GameFlow& flow, const std::vector<std::string>& lines) {
    EventLog events;
    std::string out = "{\"steps\": [";
    bool first = true;
    for (const std::string& raw : lines) {
        const std::string line = trimString(raw);
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find_first_of(" \t");
        const std::string verb = line.substr(0, blank);
        // Without a blank the whole line is the verb, and substr() must not be called, since it
        // throws for npos. "update  32" gives "update" and "32".
        const std::string rest = blank == std::string::npos ? std::string() : trimString(line.substr(blank));
        NotificationMng* manager = NotificationMng::instance();
        const size_t notificationsBefore = manager ? manager->getNotifications().size() : 0;
        // Without this, a step would repeat the events of earlier lines.
        events.names.clear();
        std::string extra;
        const bool ok = runLine(flow, verb, rest, extra);
        std::vector<std::string> added;
        if (manager) {
            const auto& list = manager->getNotifications();
            // With 3 notifications before and 5 after, entries 3 and 4 are reported. This relies
            // on new ones being put at the end.
            for (size_t i = notificationsBefore; i < list.size(); ++i) added.push_back(list[i]->toString());
        }
        // Read after the command, so the step shows the state it left behind, even when it failed.
        Command* waiting = flow.getPendingCommand();
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"line\": " + jsonString(line) + ", \"ok\": " + (ok ? "true" : "false") +
               ", \"game\": " + jsonString(flow.getCurrentGameName()) +
               ", \"pendingLayout\": " + jsonString(flow.getPendingLayout()) +
               ", \"pendingParam\": " + jsonString(flow.getPendingLayoutParam()) +
               ", \"waiting\": " + (waiting ? jsonString(waiting->name) : std::string("null")) +
               ", \"events\": " + stringArray(events.names) + ", \"notifications\": " + stringArray(added) + extra +
               "}";
    }
    out += "],\n \"game\": " + jsonString(flow.getCurrentGameName()) +
           ", \"pendingLayout\": " + jsonString(flow.getPendingLayout()) +
           ", \"available\": " + stringArray(flow.getAvailableGames()) + "}\n";
    return out;
}
