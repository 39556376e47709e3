#pragma once
// The breadth-first search behind a puzzle's progress, hint and dead end.
//
// A PuzzleState is one node: the instances in hand (element -> count), how often each
// reaction has been used on the way (reaction key -> count; the key is the sources joined
// with ","), the key of the first reaction of the way and the number of reactions made.
// Entries that fall to 0 are removed, so two states with the same uses compare equal.
//
// The solver reads its reactions from the episode's "filteredReactions" file (resolved
// against the episode file by the shared resolver; a path that leaves the resource root
// reads nothing) and its total from "minimumReactions" (15 when absent, 0 when not a decimal
// number). solve() searches from the game's opened elements:
//   - the start state counts every opened element's instances and uses each entry of the
//     game's last reactions once per key;
//   - each pass first looks for the oldest open state that holds the target; found, its
//     depth is the number of reactions still needed and the reaction of its first key the
//     hint (none when the target is in hand already);
//   - otherwise the oldest open state is expanded by every reaction of the set (in set order)
//     that it can apply: a key used fewer than 3 times, two instances for a reaction of an
//     element with itself, one of each otherwise. A result whose uses equal those of a state
//     seen in this solve is dropped;
//   - after 3000 passes, or with nothing left open, the search is a dead end: the game's
//     property "deadEndProgress" keeps the number still needed from the first dead end on
//     (until an undo sets it to -1).
// States seen in a solve are indexed by their uses, so the duplicate test is one look-up
// instead of a walk over every state; which state is found does not change by it.
//
// Main thread only (it runs after every reaction, undo and reset of its puzzle).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/LogicReactionInfo.h"

class Game;

class PuzzleState {
public:
    using Counts = std::map<std::string, int32_t>;

    Counts counts;
    Counts uses;
    std::string first;
    int32_t depth = 0;

    // Whether the reaction (key given) may be made from this state.
    bool canApply(const LogicReactionInfo& reaction, const std::string& key) const;
    // Takes the sources, adds one instance of each result, counts the key and remembers it as
    // the first when the way had none.
    void apply(const LogicReactionInfo& reaction, const std::string& key);
    // Whether every count of the goal is in hand at least as often.
    bool holds(const PuzzleState& goal) const;
    int32_t useOf(const std::string& key) const;
};

class PuzzleSolver {
public:
    static constexpr int kMaxPasses = 3000;
    static constexpr int32_t kMaxUses = 3;
    static constexpr int32_t kDefaultMinimum = 15;

    // Reads "minimumReactions", "targetElement" and the "filteredReactions" file of the
    // game's episode.
    explicit PuzzleSolver(Game& game);
    // Given reactions, total and target (tests and benchmarks); reactions of other than two
    // sources are left out as from a file.
    PuzzleSolver(Game& game, const ReactionSet& reactions, int32_t minimum, const std::string& target);
    ~PuzzleSolver();
    PuzzleSolver(const PuzzleSolver&) = delete;
    PuzzleSolver& operator=(const PuzzleSolver&) = delete;

    void solve();
    // (done, total): remaining follows "deadEndProgress" when it is above 0 and is capped at
    // the total.
    std::pair<int32_t, int32_t> getProgress();
    // The first reaction of a shortest way found by the last solve; null when none.
    const LogicReactionInfo* getHint() const { return hint_; }

    int32_t getMinimum() const { return minimum_; }
    int32_t getRemaining() const { return remaining_; }
    const std::string& getTarget() const { return target_; }
    const ReactionSet& getReactions() const { return reactions_; }
    // What the last solve did: the passes run and the states it made (open and closed).
    int getPassCount() const { return passes_; }
    std::size_t getStateCount() const { return open_.size() + closed_.size(); }
    bool lastSolveFound() const { return found_; }

    // A decimal whole number as the episode data writes it ("%d"); 0 when the text does not
    // start with one (after blanks and a sign); clamped to the 32-bit range.
    static int32_t readNumber(const std::string& text);
    // Keeps the reactions of exactly two sources; the others are logged and left out.
    static void keepTwoSourceReactions(ReactionSet& reactions, const std::string& where);

private:
    void setGoal();
    void clearStates();
    void append(std::unique_ptr<PuzzleState> state);
    void expand();
    void finishDeadEnd();

    Game& game_;
    int32_t minimum_ = kDefaultMinimum;
    int32_t remaining_ = kDefaultMinimum;
    const LogicReactionInfo* hint_ = nullptr;
    std::string target_;
    std::unique_ptr<PuzzleState> goal_;
    std::deque<std::unique_ptr<PuzzleState>> open_;
    std::vector<std::unique_ptr<PuzzleState>> closed_;
    // the uses of every state of open_ and closed_
    std::set<PuzzleState::Counts> seen_;
    // the oldest state of open_ that holds the goal (states leave open only from the front,
    // and one that holds the goal is found before it can be expanded)
    const PuzzleState* firstGoal_ = nullptr;
    ReactionSet reactions_;
    // reaction key -> reaction of reactions_, in set order
    std::vector<std::pair<std::string, const LogicReactionInfo*>> keyed_;
    int passes_ = 0;
    bool found_ = false;
};
