#pragma once
// The episode menus: pages that list the episodes of one kind and start, replay or reset
// them. Their entries are built in the page data (EpisodeButton widgets whose buttons send
// commands naming a game); the pages answer those commands, ask the questions below in
// message boxes (left button "MESSAGEBOX_YES" answers yes, right button "MESSAGEBOX_NO"), and
// start a game with the application's command "play_episode" (game, transition, "1"), the
// transition being the second parameter of the command that led there.
//
//   page          tag  question                                      asked on
//   PuzzlesMenu    1   "PUZ_MSG_RESET_CONFIRM"                       "reset"
//   PuzzlesMenu    2   "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE"       a completed game played
//   QuestsMenu     0   second parameter, else                        "reset"
//                      "MESSAGEBOX_RESET_CONFIRM_QUEST"
//   QuestsMenu     2   "QUEST_GAME_CLICKED_COMPLETED_EPISODE"        a completed game played
//                      ("PUZZLE_..." for a game of type "puzzle")
//   TreeMainGame   1   "MESSAGEBOX_RESET_CONFIRM"                    "reset"
//   TreeMainGame   2   "TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE"    a completed game played
//
// Yes to a reset resets the game and starts it; yes to a completed game starts it with no
// transition (a puzzle reset first, so that it is played afresh). Only the last question's game (the pending game) is acted on. "show_reset"
// toggles the reset buttons (the command "toggle" to the handler "reset"). A command without
// its game, or naming no game, starts nothing.
//
// PuzzlesMenu: on preparation the "ready" marks and "play" states of the children of
// "puzzles" (each naming its game in the property "game") follow the games, and the "new"
// marks of the puzzles are cleared. QuestsMenu clears those of the quests. TreeMainGame posts
// "event_maingamemenu_willappear" (data: the pending game) when prepared; "main_game" stands
// for the game to continue, and its reset resets every game of type "main" and goes on with
// "main_game_1"; yes in the box identified "no_mana" opens the mana shop "ShopMoney".
#include <string>
#include <vector>

#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Layout.h"

class EpisodeMenu : public Layout, public DialogDelegate {
public:
    const std::string& getPendingGame() const { return pendingGame_; }

protected:
    // Asks the yes/no question with the page as delegate.
    void ask(int tag, const std::string& textKey);
    // "play_episode" (game, transition, "1").
    void startEpisode(const std::string& game, const std::string& transition);
    // Whether the box was answered yes (left button).
    static bool answeredYes(Dialog* dialog);
    // "show_reset" toggles the reset buttons and "refresh" prepares the page again; false for
    // another command. `result` is the command's answer.
    bool sharedCommand(const std::string& name, bool& result);
    // "play_episode" of a game the command names: a completed game becomes the pending one and
    // is asked about (`completedKey`, tag of a completed game), another is played with the
    // command's transition. False when the command names no game.
    bool playOrAsk(const std::vector<std::string>& params, const std::string& completedKey);
    // The answer about the pending game, while it exists: yes to `resetTag` resets it and plays
    // it through the page's "play_episode"; yes about a completed game plays it with no
    // transition.
    void answerPending(Dialog* dialog, int tag, int resetTag);
    // Plays the game ("play_episode" by default).
    virtual void playGame(const std::string& game, const std::string& transition) { startEpisode(game, transition); }

    std::string pendingGame_;
};

class PuzzlesMenu : public EpisodeMenu {
public:
    void prepare() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, int tag) override;
    void refresh();

protected:
    // Makes the puzzle current, then plays it.
    void playGame(const std::string& game, const std::string& transition) override;
};

class QuestsMenu : public EpisodeMenu {
public:
    void prepare() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, int tag) override;
};

class TreeMainGame : public EpisodeMenu, public JButtonDelegate {
public:
    void prepare() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, int tag) override;
    void buttonClicked(JButton*) override {}
};
