/*
 * Searches breadth first for the fewest reactions between the player's present elements and the
 * target. The constructors fill and filter the reaction set, then setGoal builds the goal state
 * and a keyed list that points into that set. Each solve rebuilds the open queue, the closed list
 * and the seen index from the game's present state, then alternates goal check and expansion until
 * it finds the goal or gives up. getProgress reads the count it leaves behind, which a positive
 * "deadEndProgress" overrides.
 */
#include "game/PuzzleSolver.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "game/Game.h"
#include "game/GameDataFiles.h"
#include "game/LogicEpisode.h"
#include "ofLog.h"

// --- PuzzleState ---------------------------------------------------------------------------

namespace {

int32_t countIn(const PuzzleState::Counts& counts, const std::string& name) {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

// An entry that drops to 0 or below is erased: uses maps are compared whole in seen_, so a
// leftover zero would make equal states look different.
void addTo(PuzzleState::Counts& counts, const std::string& name, int32_t delta) {
    int32_t& value = counts[name];
    value += delta;
    if (value <= 0) counts.erase(name);
}

// The two sources of a reaction (the set keeps only such reactions).
std::pair<std::string, std::string> sourcePair(const LogicReactionInfo& reaction) {
    auto it = reaction.sources.names.begin();
    const std::string a = *it;
    ++it;
    return {a, *it};
}

}  // namespace

int32_t PuzzleState::useOf(const std::string& key) const { return countIn(uses, key); }

// The size test must come before sourcePair, which dereferences two iterators unchecked. Uses
// include reactions the player already made, so a key used twice in the game can be applied just
// once more.
bool PuzzleState::canApply(const LogicReactionInfo& reaction, const std::string& key) const {
    if (reaction.sources.names.size() != 2) return false;
    if (useOf(key) >= PuzzleSolver::kMaxUses) return false;
    const std::pair<std::string, std::string> sources = sourcePair(reaction);
    if (sources.first == sources.second) return countIn(counts, sources.first) >= 2;
    return countIn(counts, sources.first) >= 1 && countIn(counts, sources.second) >= 1;
}

// Expects canApply to have agreed, since addTo would hide a missing source by erasing its entry. A
// copied state brings its parent's first key along, so only the step out of the start state sets
// it.
void PuzzleState::apply(const LogicReactionInfo& reaction, const std::string& key) {
    for (const std::string& name : reaction.sources.names) addTo(counts, name, -1);
    for (const std::string& name : reaction.result.names) addTo(counts, name, 1);
    addTo(uses, key, 1);
    if (first.empty()) first = key;
}

bool PuzzleState::holds(const PuzzleState& goal) const {
    for (const auto& entry : goal.counts) {
        if (countIn(counts, entry.first) < entry.second) return false;
    }
    return true;
}

// --- PuzzleSolver --------------------------------------------------------------------------

int32_t PuzzleSolver::readNumber(const std::string& text) {
    const char* p = text.c_str();
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // Only the character after the sign is tested, but parsing starts at the sign: " -12x" gives
    // -12, "+" gives 0.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return 0;
    const long long value = std::strtoll(p, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void PuzzleSolver::keepTwoSourceReactions(ReactionSet& reactions, const std::string& where) {
    for (auto it = reactions.begin(); it != reactions.end();) {
        if (it->sources.names.size() == 2) {
            ++it;
            continue;
        }
        ofLog(OF_WARNING, "puzzle: %s: the reaction \"%s\" does not have two sources; left out", where.c_str(),
              it->toString().c_str());
        it = reactions.erase(it);
    }
}

PuzzleSolver::PuzzleSolver(Game& game) : game_(game) {
    const LogicEpisode* episode = game.getEpisode();
    if (episode) {
        if (episode->has("minimumReactions")) minimum_ = readNumber(episode->getOr("minimumReactions", std::string()));
        target_ = episode->getOr("targetElement", std::string());
        const std::string filtered = episode->getOr("filteredReactions", std::string());
        if (!filtered.empty()) {
            // the shared resolver refuses a path that leaves the resource root (empty answer)
            const std::string path = gamedata::resolveReference(episode->filePath, filtered);
            if (!path.empty()) {
                readReactionsCsv(path, reactions_);
                keepTwoSourceReactions(reactions_, path);
            }
        }
    }
    remaining_ = minimum_;
    setGoal();
}

PuzzleSolver::PuzzleSolver(Game& game, const ReactionSet& reactions, int32_t minimum, const std::string& target)
    : game_(game), minimum_(minimum), remaining_(minimum), target_(target), reactions_(reactions) {
    keepTwoSourceReactions(reactions_, "given reactions");
    setGoal();
}

PuzzleSolver::~PuzzleSolver() = default;

// Needs reactions_ in its final form: keyed_ holds pointers to its elements, so erasing one
// afterwards would leave a dangling pointer.
void PuzzleSolver::setGoal() {
    goal_.reset(new PuzzleState());
    // an empty target is never in hand: no result wins
    if (!target_.empty()) goal_->counts[target_] = 1;
    else goal_->counts[std::string(1, '\0')] = 1;
    keyed_.clear();
    for (const LogicReactionInfo& reaction : reactions_) keyed_.emplace_back(reaction.sources.joinNames(), &reaction);
}

void PuzzleSolver::clearStates() {
    open_.clear();
    closed_.clear();
    seen_.clear();
    firstGoal_ = nullptr;
}

// States arrive in order of never falling depth, so the first one that holds the goal also has the
// least depth. The raw pointer survives the move, which only passes on ownership.
void PuzzleSolver::append(std::unique_ptr<PuzzleState> state) {
    seen_.insert(state->uses);
    if (!firstGoal_ && state->holds(*goal_)) firstGoal_ = state.get();
    open_.push_back(std::move(state));
}

void PuzzleSolver::solve() {
    clearStates();
    passes_ = 0;
    found_ = false;
    const Game::ElementIndex& opened = game_.getAllOpenedElements();
    if (opened.empty()) return;

    std::unique_ptr<PuzzleState> start(new PuzzleState());
    for (const auto& entry : opened) {
        const uint32_t count = entry.second->count;
        if (count > 0) start->counts[entry.first] = count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
    }
    for (const LogicReactionInfo& reaction : game_.getLastReactions()) addTo(start->uses, reaction.sources.joinNames(), 1);
    append(std::move(start));

    while (!open_.empty() && passes_ < kMaxPasses) {
        ++passes_;
        if (firstGoal_) {
            found_ = true;
            remaining_ = firstGoal_->depth;
            if (firstGoal_->depth <= 0) {
                hint_ = nullptr;
            } else {
                for (const auto& entry : keyed_) {
                    if (entry.first == firstGoal_->first) {
                        hint_ = entry.second;
                        break;
                    }
                }
            }
            return;
        }
        // The last pass only checks for a goal: states made by expansion 2999 are still looked at,
        // but no further ones are made.
        if (passes_ == kMaxPasses) break;
        expand();
    }
    finishDeadEnd();
}

// Stores the remaining count as it stands: if the solve before needed 4, the dead end writes "4",
// and later dead ends read it back.
void PuzzleSolver::finishDeadEnd() {
    const int32_t stored = readNumber(game_.getOr("deadEndProgress", std::string()));
    if (stored > 0) {
        remaining_ = stored;
    } else {
        game_.set("deadEndProgress", std::to_string(remaining_));
    }
    hint_ = nullptr;
}

void PuzzleSolver::expand() {
    std::unique_ptr<PuzzleState> state = std::move(open_.front());
    open_.pop_front();
    for (const auto& entry : keyed_) {
        const std::string& key = entry.first;
        if (!state->canApply(*entry.second, key)) continue;
        // The key is counted on the parent just for the look-up, which spares copying a state that
        // would be dropped. Making reactions A and B in either order gives equal uses, so the
        // second way ends here.
        addTo(state->uses, key, 1);
        const bool seen = seen_.count(state->uses) != 0;
        addTo(state->uses, key, -1);
        if (seen) continue;
        std::unique_ptr<PuzzleState> next(new PuzzleState(*state));
        next->apply(*entry.second, key);
        next->depth = state->depth + 1;
        append(std::move(next));
    }
    closed_.push_back(std::move(state));
}

std::pair<int32_t, int32_t> PuzzleSolver::getProgress() {
    const int32_t stored = readNumber(game_.getOr("deadEndProgress", std::string()));
    if (stored > 0) remaining_ = stored;
    // With a total of 15, 4 remaining gives (11, 15); 20 remaining is capped to 15 and gives (0,
    // 15).
    if (remaining_ > minimum_) remaining_ = minimum_;
    return {minimum_ - remaining_, minimum_};
}
