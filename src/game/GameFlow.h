#pragma once
// The game flow: the one owner of every game of the game-package list. It keeps one Game per
// package, knows the current game, runs the commands of the episodes' actions (pending
// layout, confirmation), keeps the cross-game rules (continue, unlock with one notification,
// reset chains, inherited progress, kids-safe hiding, "new" marks, counts and sums over the
// games, the highlight boosters, ghost purchases) and the view of the light power.
//
// The application publishes its game flow with setInstance; others reach the games through
// instance()->getGame (null while none is published). init runs on the loading thread before
// any screen uses the flow; everything else on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/IReload.h"
#include "core/EventListener.h"
#include "game/OpenedElementsManager.h"
#include "game/PackageList.h"
#include "gui/DialogDelegate.h"

class Command;
class Game;
class LogicReactionInfo;
class ReactionSource;
class ReactionResult;
class UnlockGameWidget;

// The message box that offers the shop when mana is short: its first button opens the page
// "ShopMoney".
class GotoBankHandler : public DialogDelegate {
public:
    void dialogClosed(Dialog* dialog, int value) override;
};

class GameFlow : public DialogDelegate, public IReload, public EventListener {
public:
    using ElementCounts = std::pair<uint32_t, uint32_t>;  // (opened, total)
    struct ProgressCounts {
        uint32_t mainOpened = 0;
        uint32_t questOpened = 0;
        uint32_t puzzleOpened = 0;
    };
    // The full-screen promotion shown after a quest is completed (owned by the online
    // services); nothing is shown while none is set.
    using PromotionShower = std::function<void()>;

    GameFlow();
    ~GameFlow() override;
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    static GameFlow* instance();
    static void setInstance(GameFlow* flow);

    // The sum over all games of the published flow of the named reaction property (values
    // with the action "+" added, "-" subtracted, each done reaction once). 0 without a flow.
    static int32_t sumReactionProperty(const std::string& property);

    // --- lifecycle ------------------------------------------------------------------------
    // Creates the offer of locked games on the first call (UnlockGameWidget, kept until the
    // flow is destroyed). Reads the package list (the application's "data/tessel_zorvan.xml"
    // unless a path is given), creates and loads one game per package, applies kids-safe, runs
    // the unlock commands whose conditions hold, writes the opened-elements lists and sets the
    // light view.
    void init(const std::string& packageListPath = std::string());
    // Initialises the opened-elements lists, then creates one game per package (earlier games
    // are deleted first).
    void createGames();
    void createGame(const std::string& name);
    // Deletes every game and empties every table.
    void clear();
    void clearGames() { clear(); }
    // IReload: clear and init again when games exist.
    void reload() override;

    // --- games ----------------------------------------------------------------------------
    Game* getGame(const std::string& name) const;
    Game* getCurrentGame() const { return getGame(currentGameName_); }
    const std::string& getCurrentGameName() const { return currentGameName_; }
    bool isCurrentMain() const { return currentIsMain_; }
    // Makes the named game current (a name without a game is ignored) and runs its actions. A
    // game made current while it has no discovery of its own takes over the progress its
    // package inherits, as its restart does (Game::takeInheritedProgress).
    void setCurrentGame(const std::string& name);
    std::string getGameToContinue();
    std::set<std::string> getAvailableGames() const;
    Game* unlockGame(const std::string& name, bool quiet);
    void runUnlockActions();
    // Starts the game over and follows the package chain where it says so, each game once.
    void resetGame(const std::string& name);
    void inheritProgress(const std::string& from, const std::string& to);
    void rememberEpisode(const std::string& name);
    void clearNewFlag(const std::string& type);
    bool isAdultHidden(const std::string& name) const;
    void applyKidsSafe();
    Game* getLocationGame();
    void switchToEpisode();
    // Pays mana for an element that currently waits as a ghost of the current game.
    bool unlockGhostElement(const std::string& elementName, uint32_t price);

    // --- counts ---------------------------------------------------------------------------
    ElementCounts countElementsOverGames(const std::string& stopName, bool includeStartElements) const;
    // The one count of a game that every page shows (the status bars, the episode menus): its
    // opened elements out of its shown ones, and its opened groups out of its shown groups.
    // (0, 0) for a name that no game has.
    ElementCounts countGameElements(const std::string& name) const;
    ElementCounts countGameGroups(const std::string& name) const;
    ElementCounts countQuestElements() const;
    ElementCounts countPuzzleElements() const;
    ProgressCounts getProgressCounts() const;
    int32_t sumReactionPropertyOverGames(const std::string& property) const;
    bool isFinalHighlightActive() const;
    bool isNonPairedHighlightActive() const;

    // --- per reaction and per frame -------------------------------------------------------
    // Applies the reaction in the current game; the answer (the light taken) is always false.
    bool applyReaction(const ReactionSource& reaction, const ReactionResult& result);
    // delta: milliseconds of the frame.
    void update(double delta);
    void update() { update(0.0); }

    // --- hints ----------------------------------------------------------------------------
    // The amount of the commodity "hint<n>"; 0 when there is no such commodity.
    uint32_t getHintAmount(int n) const;
    // Fills the caller's record with a reaction the current game could do next and answers
    // it (an empty record without a current game).
    LogicReactionInfo& findHintInMainGame(LogicReactionInfo& record);
    // Spends one hint of kind n without testing what is left: consumes one "hint<n>", counts
    // it in the main game's "HINT_USED" and posts "event_hint_use" (with the commodity); the
    // sound "hint" plays in every case when sound effects are on.
    void useHint(int n);

    // --- commands -------------------------------------------------------------------------
    bool handleCommand(Command* command);
    void runActions();
    void setPendingLayout(const std::string& layout, const std::string& param, Command* command);
    void confirmPendingCommand();
    const std::string& getPendingLayout() const { return pendingLayout_; }
    const std::string& getPendingLayoutParam() const { return pendingLayoutParam_; }
    Command* getPendingCommand() const { return pendingCommand_; }
    // DialogDelegate: the quest-failed box (tag 1) closed.
    void dialogClosed(Dialog* dialog, int value) override;
    static void setPromotionShower(PromotionShower shower);

    // --- light power: always full; the power is the configured maximum, type 3 ----------
    uint32_t getLightPower() const;
    uint32_t getMaxLightPower() const;
    uint32_t getLightIncrement() const;
    int getLightType() const { return 3; }
    // Accepted and ignored: the power stays at the maximum.
    void setLightPower(uint32_t power) { (void)power; }
    int64_t getLightTimer() const;
    // The power as a percentage of the maximum, from the low bytes of both; 0 for a maximum
    // whose low byte is 0.
    int getLightPercent() const;
    // Seconds per power point (cached); 0 when a divisor is 0.
    int64_t getLightRechargeStep();
    int64_t getLightRechargeTimeLeft();
    double getShownLightPercent() const { return shownLightPercent_; }
    // EventListener: "pentagram_power_changed" starts a new easing; never consumed.
    bool onEvent(Event* event) override;

    const PackageList& getPackageList() const { return packages_; }
    OpenedElementsManager& getOpenedElementsManager() { return openedElements_; }
    // The offer of locked games for mana; null before the first init.
    UnlockGameWidget* getUnlockWidget() const { return unlockWidget_.get(); }

private:
    void countInto(const std::string& name, const std::set<std::string>* excluded, bool addOpened,
                   std::set<std::string>& opened, std::set<std::string>& total) const;
    ElementCounts countOfType(const std::string& type) const;
    void resetLightView();

    PackageList packages_;
    OpenedElementsManager openedElements_;
    std::map<std::string, std::unique_ptr<Game>> games_;
    std::string currentGameName_;
    bool currentIsMain_ = false;
    std::string pendingLayout_;
    std::string pendingLayoutParam_;
    Command* pendingCommand_ = nullptr;
    GotoBankHandler bankHandler_;
    double shownLightPercent_ = 0, lightPercentFrom_ = 0, lightPercentTo_ = 0;
    bool lightEasing_ = false;
    int64_t lightStepCache_ = -1;
    std::unique_ptr<UnlockGameWidget> unlockWidget_;
};
