/*
 * Answers the commands sent by the entries of the puzzle, quest and main game pages. A command
 * either starts a game at once or stores its name in pendingGame_ and opens a yes/no box; the
 * answer comes back later through dialogClosed() with the tag of the question, and is applied to
 * the stored name. The name must therefore be set before the box is opened, and a newer question
 * replaces an older one. The puzzle and quest pages share playOrAsk() and answerPending(), while
 * the main game page has its own versions of both steps.
 */
#include "screens/EpisodeMenus.h"

#include "app/Application.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "gui/JMessageBox.h"
#include "screens/MenuSupport.h"
#include "screens/ResetBtnAnimator.h"

namespace {

const char* const kResetHandler = "reset";
// Tags tell dialogClosed() which question was answered. Within one page the reset tag and the
// completed tag must differ, since answerPending() compares them in turn.
const int kTagQuestReset = 0;
const int kTagReset = 1;
const int kTagCompleted = 2;

// The game of the command's first parameter when there is one.
Game* commandGame(const std::vector<std::string>& params) {
    // Gives null both for a command without parameters and for a name that is no game's, so
    // callers need one test only.
    return params.empty() ? nullptr : menus::findGame(params[0]);
}

// The page's reset sliders, depth first.
void findResetSliders(Widget* widget, std::vector<ResetBtnAnimator*>& out) {
    if (!widget) return;
    if (auto* slider = dynamic_cast<ResetBtnAnimator*>(widget)) out.push_back(slider);
    for (Widget* child : widget->children()) findResetSliders(child, out);
}

// Slides the page's reset buttons in or out. While no game of the page is open there is no
// reset button to show, and a box says so instead.
void toggleResetButtons(Widget* page) {
    std::vector<ResetBtnAnimator*> sliders;
    findResetSliders(page, sliders);
    // A page without any slider counts as resettable, so the command is still sent to whoever
    // handles it. With sliders, one that is already out is enough, so that the buttons can be slid
    // back in.
    bool resettable = sliders.empty();
    for (const ResetBtnAnimator* slider : sliders) resettable = resettable || slider->isShown() || slider->hasUnlockedVictim();
    if (!resettable) {
        if (Application* app = Application::instance())
            app->showMessageBox(nullptr, 0, "PLAY_MENU_NOTHING_TO_RESET", "BUTTON_OK", std::string());
        return;
    }
    CommandHandler::dispatch(Command("toggle", {}, kResetHandler));
}

}  // namespace

// --- shared ------------------------------------------------------------------------------------------

void EpisodeMenu::ask(int tag, const std::string& textKey) {
    if (Application* app = Application::instance())
        app->showMessageBox(this, tag, textKey, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void EpisodeMenu::startEpisode(const std::string& game, const std::string& transition) {
    menus::appCommand("play_episode", {game, transition, "1"});
}

bool EpisodeMenu::answeredYes(Dialog* dialog) {
    // A box of another kind, or a null dialog, fails the cast and counts as no.
    const JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    return box && box->result == JMessageBox::ResultLeft;
}

// Two answers are kept apart: the return value says whether the name was recognised, and `result`
// is what handleCommand() must then return. "refresh" is recognised yet answers false.
bool EpisodeMenu::sharedCommand(const std::string& name, bool& result) {
    if (name == "show_reset") {
        toggleResetButtons(this);
        result = true;
        return true;
    }
    if (name == "refresh") {
        // The call is virtual, so the page's own preparation runs with all it adds, such as
        // clearing the "new" marks.
        prepare();
        result = false;
        return true;
    }
    return false;
}

bool EpisodeMenu::playOrAsk(const std::vector<std::string>& params, const std::string& completedKey) {
    const Game* game = commandGame(params);
    if (!game) return false;
    if (game->isCompleted()) {
        pendingGame_ = params[0];
        ask(kTagCompleted, completedKey);
    } else {
        // Only the transition is optional here: a completed game drops it, and the replay after a
        // yes starts without one.
        playGame(params[0], menus::paramAt(params, 1));
    }
    return true;
}

void EpisodeMenu::answerPending(Dialog* dialog, int tag, int resetTag) {
    if (!answeredYes(dialog)) return;
    // A copy is used because the calls below can run code that asks another question and
    // overwrites pendingGame_.
    const std::string pending = pendingGame_;
    // The game is looked up again, since time has passed between the question and its answer.
    if (!menus::findGame(pending)) return;
    if (tag == resetTag) {
        if (GameFlow* flow = GameFlow::instance()) flow->resetGame(pending);
        // The reset comes first: a game still marked completed would make "play_episode" ask about
        // replaying it instead of starting it. Going through the command keeps the page's own
        // rules for starting a game.
        handleCommand("play_episode", {pending});
    } else if (tag == kTagCompleted) {
        // a solved puzzle played again starts afresh: its start elements back, its win undone
        const Game* game = menus::findGame(pending);
        if (game && game->getType() == "puzzle") {
            if (GameFlow* flow = GameFlow::instance()) flow->resetGame(pending);
        }
        // Plays directly rather than by the command, which would find a completed quest still
        // completed and ask the same question again.
        playGame(pending, std::string());
    }
}

// --- PuzzlesMenu ------------------------------------------------------------------------------

void PuzzlesMenu::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    refresh();
    if (GameFlow* flow = GameFlow::instance()) flow->clearNewFlag("puzzle");
}

void PuzzlesMenu::refresh() {
    Widget* puzzles = findChild("puzzles", true);
    if (!puzzles) return;
    for (Widget* entry : puzzles->children()) {
        const std::string name = entry->getOr("game", std::string());
        // Children that name no game, such as decorations, are left as they are. A name that
        // matches no game is treated as not completed.
        if (name.empty()) continue;
        const Game* game = menus::findGame(name);
        const bool completed = game && game->isCompleted();
        if (Widget* ready = entry->findChild("ready", true)) ready->setVisible(completed);
        if (JButton* play = dynamic_cast<JButton*>(entry->findChild("play", true)))
            play->setState(completed ? "ready" : std::string());
    }
}

void PuzzlesMenu::playGame(const std::string& game, const std::string& transition) {
    // The game is made current before the start command goes out, so whatever handles that command
    // already finds it current.
    if (GameFlow* flow = GameFlow::instance()) flow->setCurrentGame(game);
    startEpisode(game, transition);
}

bool PuzzlesMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    bool result = false;
    // Shared commands are tried first and return their own answer, which may be false even though
    // the command was carried out.
    if (sharedCommand(name, result)) return result;
    if (name == "play_episode") {
        // The outcome is not passed on: the command counts as handled even when it names no game
        // and nothing starts.
        playOrAsk(params, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE");
        return true;
    }
    if (name == "reset") {
        if (params.empty()) return false;
        pendingGame_ = params[0];
        ask(kTagReset, "PUZ_MSG_RESET_CONFIRM");
        return true;
    }
    return Layout::handleCommand(name, params);
}

void PuzzlesMenu::dialogClosed(Dialog* dialog, int tag) { answerPending(dialog, tag, kTagReset); }

// --- QuestsMenu ----------------------------------------------------------------------------------

void QuestsMenu::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    if (GameFlow* flow = GameFlow::instance()) flow->clearNewFlag("quest");
}

bool QuestsMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    bool result = false;
    if (sharedCommand(name, result)) return result;
    if (name == "reset") {
        if (params.empty()) return false;
        pendingGame_ = params[0];
        const std::string key = menus::paramAt(params, 1);
        ask(kTagQuestReset, key.empty() ? std::string("MESSAGEBOX_RESET_CONFIRM_QUEST") : key);
        return true;
    }
    if (name == "play_episode") {
        // The game is looked up only to choose the wording, as a quest page may also list puzzles.
        // A null game gets the quest text, which is never shown, because playOrAsk() then stops
        // before asking.
        const Game* game = commandGame(params);
        playOrAsk(params, game && game->getType() == "puzzle" ? "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE"
                                                              : "QUEST_GAME_CLICKED_COMPLETED_EPISODE");
        return false;
    }
    return Layout::handleCommand(name, params);
}

void QuestsMenu::dialogClosed(Dialog* dialog, int tag) { answerPending(dialog, tag, kTagQuestReset); }

// --- TreeMainGame -------------------------------------------------------------------------------

void TreeMainGame::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    // The event carries a pointer to this local copy, which ends with the method; a listener that
    // needs the name later must copy the text.
    const std::string pending = pendingGame_;
    EventDispatcher::instance().post("event_maingamemenu_willappear", this, &pending);
}

bool TreeMainGame::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "show_reset") {
        toggleResetButtons(this);
        return true;
    }
    if (name == "reset") {
        if (params.empty()) return true;
        pendingGame_ = params[0];
        ask(kTagReset, "MESSAGEBOX_RESET_CONFIRM");
        return true;
    }
    if (name == "play_episode") {
        if (params.empty()) return false;
        const Game* named = menus::findGame(params[0]);
        // Tested on the name as given, before "main_game" is replaced by the game to continue.
        if (named && named->isCompleted()) {
            pendingGame_ = params[0];
            ask(kTagCompleted, "TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE");
            return false;
        }
        std::string toPlay = params[0];
        if (toPlay == "main_game") {
            GameFlow* flow = GameFlow::instance();
            // Without a game flow the name becomes empty.
            toPlay = flow ? flow->getGameToContinue() : std::string();
        }
        const Game* game = menus::findGame(toPlay);
        // A locked or unknown game is passed over silently: no box, no start.
        if (game && menus::isUnlocked(*game)) {
            menus::markFirstShow(toPlay);
            startEpisode(toPlay, menus::paramAt(params, 1));
        }
        return false;
    }
    return Layout::handleCommand(name, params);
}

void TreeMainGame::dialogClosed(Dialog* dialog, int tag) {
    if (!answeredYes(dialog)) return;
    // Looked at before the tag, so a yes in this box cannot reach the reset or replay branches,
    // whatever tag it carries. The dialog is not null here, since answeredYes() has accepted it.
    if (dialog->getDialogId() == "no_mana") {
        menus::appCommand("layout", {"ShopMoney", std::string()});
        return;
    }
    GameFlow* flow = GameFlow::instance();
    if (!flow) return;
    std::string pending = pendingGame_;
    if (tag == kTagReset) {
        if (pending == "main_game") {
            // The walk goes over a copy of the names, so resetting games cannot disturb it.
            for (const std::string& name : flow->getPackageList().copyNames()) {
                const LogicEpisode* episode = flow->getPackageList().getEpisode(name);
                // An episode without data or with an empty type counts as "main" and is reset too;
                // only another explicit type, such as "quest", is spared.
                const std::string type = episode && !episode->gameType.empty() ? episode->gameType : "main";
                if (type == "main") flow->resetGame(name);
            }
            // "main_game" stands for the whole chain, so play goes on with a real game name from
            // here.
            pending = "main_game_1";
            pendingGame_ = pending;
        }
        if (!flow->getGame(pending)) return;
        flow->resetGame(pending);
        flow->setCurrentGame(pending);
        // The game is no longer completed after its reset, so the command goes past its question
        // to the unlocked test and the start.
        handleCommand("play_episode", {pending});
    } else if (tag == kTagCompleted) {
        if (!flow->getGame(pending)) return;
        // A replay keeps the game's state: nothing is reset here, unlike a puzzle replayed from
        // the other pages.
        menus::markFirstShow(pending);
        startEpisode(pending, std::string());
    }
}
