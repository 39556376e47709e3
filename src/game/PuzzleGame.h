#pragma once
// The game object of puzzle episodes (class-factory names "PuzzleGame" and "puzzle").
//
// The player starts with a fixed stock of instances per element. A reaction uses up one
// instance of each source and gives one instance of each result; an element whose last
// instance is used up closes again, and its group with its last element. A group holds at
// most 10 instances. Producing the episode's "targetElement" wins the puzzle once (property
// "gameWin" "1", the game completed). The solver (PuzzleSolver.h) gives the progress
// (reactions still needed against "minimumReactions"), the hint and the dead end.
//
// Names of the rules as the rest of the game calls them: the reaction table the rules look
// reactions up in is the game's available-reaction set (getAvailableReactions); the episode
// parameter "allowWasteLightLeft" is answered by spendsLight, always false here.
//
// Properties written: "showStatusBar" "1" (from construction), "gameWin", "showWinDlg" ("1"
// once the win box was shown, "0" when an undo withdraws the win), "deadEndProgress"
// (reactions still needed at the first dead end; "-1" after an undo). Everything is part of
// the game's ordinary save, so a puzzle resumes where it was left.
//
// Before the first reset there is no solver: the progress is (0, 0), the hint empty and a
// reaction is applied without a solve.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "game/PuzzleSolver.h"

class PuzzleGame : public Game {
public:
    static constexpr int32_t kGroupCapacity = 10;

    PuzzleGame();
    ~PuzzleGame() override;

    // Game's reset, then a new solver and its first solve.
    void reset(int mode) override;
    // Each opened element of the group in name order, once per instance (the flag makes no
    // difference).
    void getGroupElements(const std::string& group, bool onlyOpened, std::vector<ElementInfo*>& out) override;
    void applyReaction(const ReactionSource& sources) override;
    // Appends every reaction, a repetition too; at most 100 are kept.
    void addLastReaction(const LogicReactionInfo& reaction) override;
    // (done, total) of the solver; (0, 0) before the first reset.
    std::pair<int32_t, int32_t> getProgress(bool includeInitialA, bool includeInitialB, bool byDiscovered) override;
    // A copy of the solver's hint, or an empty reaction.
    LogicReactionInfo findPossibleReaction() override;
    bool spendsLight() override { return false; }
    // Whether every group that gets a result keeps within the capacity; only sources of such
    // groups make room.
    bool hasFreeSlot(const ReactionSource& sources, const ReactionResult& result, int limit) override;
    // Whether every source has as many instances as the reaction uses of it.
    bool hasEnoughElements(const ReactionSource& sources) override;

    std::string getTargetElement() const;
    // One instance less; the last one closes the element (and its group with its last
    // element). Unknown and empty names are skipped.
    void useUpInstance(const std::string& name);
    // Takes the newest reaction back: its backwards description goes to the message list
    // "REACTION_ELEMENTS", the instances go back, "deadEndProgress" becomes "-1", and a win
    // the progress no longer shows is withdrawn ("showWinDlg" "0").
    void undoLastReaction();
    void undoReaction(const LogicReactionInfo& reaction);
    // The backwards description of a reaction: "game", "sources" (its results), "results"
    // (its sources, each with "name" and "new" false) and "isUndo" true, in that order.
    static std::string undoDescription(const std::string& game, const LogicReactionInfo& reaction);

    // The sum of the instances of the group's opened elements.
    int64_t groupInstances(const std::string& group);
    PuzzleSolver* getSolver() const { return solver_.get(); }

private:
    std::unique_ptr<PuzzleSolver> solver_;
};
