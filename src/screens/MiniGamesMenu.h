#pragma once
// The page of the two mini games "matchtrix" and "bejoined" (factory name "MiniGamesMenu").
// For each it shows the best score ("mt_score_value", "bej_score_value": the integer "score"
// of the game's property "userData"), the play mark ("play_<game>") while the game is
// unlocked and the locked mark ("locked_<game>") while it is not; "btn_reset_mt" is hidden on
// every refresh. The marks follow "e_game_unlocked" while the page is shown.
//
// A finished round of a game posts "e_<game>_round" with the JSON data {"value":[points]} (the
// event a "ScoreWidget" of the page shows). While the page is shown, points above the game's
// best score become its best: the "score" of its "userData" (the other keys kept), saved with
// the game, and the page is refreshed.
//
// Commands: "layout" (page, optional transition) and "play" (page) switch pages; "reset"
// (item name) asks the item's question (its property "msg") and, on yes, resets the game of
// its property "game" (lower-cased) and opens the page named as the property is written.
// Whatever the answer, "hide" goes to the handler "reset_anim" and "show" to "leader_anim".
// Missing widgets are skipped; a missing game counts as locked.
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/EffectorGroup.h"
#include "gui/Layout.h"

class MiniGamesMenu : public Layout, public DialogDelegate, public EventListener {
public:
    ~MiniGamesMenu() override;

    void prepare() override;
    void deactivate() override;
    void update(double& elapsed) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, int tag) override;

    void refresh();
    void confirmReset(const std::string& itemName);
    // Keeps the points as the game's best score when they beat it; true when they did.
    bool recordRound(const std::string& game, int points);

    const std::string& getPendingGame() const { return pendingGame_; }
    EffectorGroup& getEffectors() { return effectors_; }

private:
    void refreshGame(const std::string& game, const std::string& scoreLabel);

    EffectorGroup effectors_;
    std::string pendingGame_;
};
