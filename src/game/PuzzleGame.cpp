/*
 * Runs a game in which elements exist in limited numbers: a reaction adds its results and uses up
 * its sources. applyReaction and undoLastReaction are the two ways the stock changes; both keep
 * the reaction counts and the list of recent reactions in step, let the solver work out the
 * position again, and save. The solver, created by reset(), supplies the progress and the hint, so
 * before the first reset there are none.
 */
#include "game/PuzzleGame.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "game/GameFlow.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

PuzzleGame::PuzzleGame() { set("showStatusBar", "1"); }

PuzzleGame::~PuzzleGame() = default;

// The base class resets first so that the solver starts from the fresh state. The old solver is
// released before the new one is built, so two never exist side by side for this game.
void PuzzleGame::reset(int mode) {
    Game::reset(mode);
    solver_.reset();
    solver_.reset(new PuzzleSolver(*this));
    solver_->solve();
}

std::string PuzzleGame::getTargetElement() const {
    return episode_ ? episode_->getOr("targetElement", std::string()) : std::string();
}

// Adds up copies, not different elements: an opened element with count 2 and another with count 3
// make 5. The sum is 64 bits wide so that large counts from a save do not overflow it.
int64_t PuzzleGame::groupInstances(const std::string& group) {
    const auto& byGroup = getOpenedElementsByGroup();
    auto it = byGroup.find(group);
    if (it == byGroup.end()) return 0;
    int64_t sum = 0;
    for (const auto& entry : it->second) sum += entry.second->count;
    return sum;
}

// Lists an element once per copy, so a count of 3 puts the same pointer in three times. Only
// opened elements are listed, whatever the flag says, and the pointers still belong to the game.
void PuzzleGame::getGroupElements(const std::string& group, bool /*onlyOpened*/, std::vector<ElementInfo*>& out) {
    out.clear();
    const auto& byGroup = getOpenedElementsByGroup();
    auto it = byGroup.find(group);
    if (it == byGroup.end()) return;
    for (const auto& entry : it->second) {
        // a count from a save is capped before the list grows
        const uint32_t n = std::min<uint32_t>(entry.second->count, kMaxListedCopies);
        for (uint32_t i = 0; i < n; ++i) out.push_back(entry.second);
    }
}

// Counts how often each name is asked for before comparing. If a name appears twice among the
// sources, one copy in stock is not enough.
bool PuzzleGame::hasEnoughElements(const ReactionSource& sources) {
    std::map<std::string, uint32_t> uses;
    for (const std::string& name : sources.names) ++uses[name];
    for (const auto& entry : uses) {
        const ElementInfo* element = findElement(entry.first);
        if (!element || element->count < entry.second) return false;
    }
    return true;
}

// Compares the net change per group with the limit, as if the sources were gone already. With a
// limit of 5 and 5 copies in the group, one source and one result of that group fit (5 + 0), while
// two results do not (5 + 1).
bool PuzzleGame::hasFreeSlot(const ReactionSource& sources, const ReactionResult& result, int limit) {
    if (result.names.empty()) return true;
    std::map<std::string, int64_t> change;
    for (const std::string& name : result.names) {
        if (const ElementInfo* element = findElement(name)) ++change[element->group];
    }
    // Only groups that gain a result matter, so a source from another group is not entered here.
    // Names the game does not know count for nothing.
    for (const std::string& name : sources.names) {
        const ElementInfo* element = findElement(name);
        if (!element) continue;
        auto it = change.find(element->group);
        if (it != change.end()) --it->second;
    }
    for (const auto& entry : change) {
        if (groupInstances(entry.first) + entry.second > limit) return false;
    }
    return true;
}

// Does nothing when the sources have no reaction or the reaction has no results. Stock and free
// room are not tested here; that is what hasEnoughElements and hasFreeSlot are for, before the
// call.
void PuzzleGame::applyReaction(const ReactionSource& given) {
    // a copy: the caller's set may live in a view that listeners drop while this runs
    const ReactionSource sources = given;
    const ReactionSet& table = getAvailableReactions();
    auto found = table.find(LogicReactionInfo::fromSources(sources));
    if (found == table.end() || found->result.names.empty()) return;
    // listeners of the events below may rebuild the table: keep the reaction
    const LogicReactionInfo reaction = *found;

    // The test for completion keeps the win from being set again when the target is made once
    // more.
    const std::string target = getTargetElement();
    if (!isCompleted() && !target.empty() && reaction.result.names.count(target)) {
        set("gameWin", "1");
        setComplete(true);
    }
    addLastReaction(reaction);

    // Looks up how often this reaction was done. The stored record is taken out, changed as a copy
    // and put back: the first time the count goes from 0 to 1, the third time from 2 to 3.
    ReactionInfo record(reaction);
    record.count = 0;
    auto done = reactionsDone_.find(record);
    if (done != reactionsDone_.end()) {
        record = *done;
        reactionsDone_.erase(done);
    }
    // Stops at the largest 32-bit value instead of overflowing.
    if (record.count < INT32_MAX) ++record.count;
    reactionsDone_.insert(record);

    for (const std::string& name : reaction.result.names) openElement(name, 0, true);
    for (const std::string& name : reaction.sources.names) useUpInstance(name);
    if (solver_) solver_->solve();
    save();
    updateElementFlags();
}

// Takes one copy away and closes the element with the last one: 2 becomes 1 and it stays open, 1
// becomes 0 and it is closed. A count already at 0 is not lowered, so it cannot wrap round.
void PuzzleGame::useUpInstance(const std::string& name) {
    if (name.empty()) return;
    ElementInfo* element = findElement(name);
    if (!element) return;
    if (element->count > 0) --element->count;
    if (element->count > 0) return;
    closeOpenedElement(name);
}

// The newest reaction is at the back, where undoLastReaction takes it; past the limit the oldest
// drops off the front and can no longer be undone. The time is set on a copy, so the caller's
// reaction keeps its own.
void PuzzleGame::addLastReaction(const LogicReactionInfo& reaction) {
    LogicReactionInfo entry(reaction);
    entry.setTime(now());
    lastReactions_.push_back(std::move(entry));
    while (lastReactions_.size() > kLastReactionsLimit) lastReactions_.pop_front();
}

std::pair<int32_t, int32_t> PuzzleGame::getProgress(bool, bool, bool) {
    if (!solver_) return {0, 0};
    return solver_->getProgress();
}

// Returns a copy, so the caller does not depend on the solver, which reset() replaces. Without a
// hint the reaction is an empty one.
LogicReactionInfo PuzzleGame::findPossibleReaction() {
    const LogicReactionInfo* hint = solver_ ? solver_->getHint() : nullptr;
    return hint ? *hint : LogicReactionInfo();
}

// Describes the undo as a reaction run backwards: undoing A + B -> C gives C under "sources" and A
// and B under "results".
std::string PuzzleGame::undoDescription(const std::string& game, const LogicReactionInfo& reaction) {
    JsonDocument document("{}");
    JsonValue root = document.getRoot();
    root.getOrAddMember("game", JSON_STRING).setString(game);
    JsonValue sources = root.getOrAddMember("sources", JSON_ARRAY);
    for (const std::string& name : reaction.result.names) sources.getOrAddMember("", JSON_STRING).setString(name);
    JsonValue results = root.getOrAddMember("results", JSON_ARRAY);
    for (const std::string& name : reaction.sources.names) {
        JsonValue entry = results.getOrAddMember("", JSON_OBJECT);
        entry.getOrAddMember("name", JSON_STRING).setString(name);
        entry.getOrAddMember("new", JSON_BOOL);  // false
    }
    JsonValue undo = root.getOrAddMember("isUndo", JSON_BOOL);
    if (JsonNode* node = undo.getNode()) node->boolValue = 1;
    return document.toJson();
}

void PuzzleGame::undoLastReaction() {
    if (lastReactions_.empty()) return;
    // A copy, because the entry is popped further down and undoReaction needs it until then.
    const LogicReactionInfo reaction = lastReactions_.back();
    if (Application* app = Application::instance()) {
        GameFlow* flow = GameFlow::instance();
        const std::string game = flow ? flow->getCurrentGameName() : getPackageName();
        app->getMessageLists().add("REACTION_ELEMENTS", undoDescription(game, reaction));
    }
    undoReaction(reaction);
    // Tested again because undoReaction runs other game code in between. The pop belongs here, as
    // undoReaction leaves this list alone.
    if (!lastReactions_.empty()) lastReactions_.pop_back();
    set("deadEndProgress", "-1");
    if (solver_) solver_->solve();
    // Comes after solve(), since the progress must describe the position after the undo. A pair
    // such as {4, 5} takes the completion back, {5, 5} keeps it.
    if (isCompleted()) {
        const std::pair<int32_t, int32_t> progress = getProgress(false, false, false);
        if (progress.first != progress.second) {
            setComplete(false);
            set("showWinDlg", "0");
        }
    }
    // undoReaction has saved already, but before the entry was popped and the completion changed,
    // so this second save is needed.
    save();
}

// The mirror of applyReaction: sources come back and one copy of each result goes.
void PuzzleGame::undoReaction(const LogicReactionInfo& reaction) {
    for (const std::string& name : reaction.sources.names) openElement(name, 0, true);
    for (const std::string& name : reaction.result.names) {
        useUpInstance(name);
        if (const ElementInfo* element = findElement(name)) clearNewCount(element->group);
    }
    ReactionInfo key(reaction);
    auto done = reactionsDone_.find(key);
    if (done != reactionsDone_.end()) {
        // The count goes down the way it went up, by replacing the record: 3 becomes 2, while a
        // reaction done once loses its record and counts as never done.
        ReactionInfo record = *done;
        reactionsDone_.erase(done);
        if (record.count > 1) {
            --record.count;
            reactionsDone_.insert(record);
        }
    }
    save();
    updateElementFlags();
}
