// The game's commands: the part of the application's command table that steers the game
// flow and the game's own boxes (the purchase commands are the shop's: shop/ShopModule.h). The application asks the module after its own
// table; names are compared exactly, in the order below, and the result is true only where a
// command says so. A command that needs a parameter (or a current game) and has none does
// nothing and answers false.
#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "game/MessageBoxFrameProgress.h"
#include "gui/Dialog.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Layout.h"

namespace {

// The play page, the episode menu and the start page.
const char* const kPlayPage = "Groups";
const char* const kEpisodeMenuPage = "MainGameMenu";
const char* const kStartPage = "MainMenu";

std::string paramOrEmpty(const std::vector<std::string>& params, std::size_t index) {
    return params.size() > index ? params[index] : std::string();
}

// Events whose data is a text: the one place here that hands a text to the bus.
void postText(const char* name, void* sender, const std::string& text) {
    EventDispatcher::instance().post(name, sender, const_cast<std::string*>(&text));
}

// Resets the named games once the player confirms (left button), then opens the play menu.
class ResetDelegate : public DialogDelegate {
public:
    ResetDelegate(Application& app, std::vector<std::string> games) : app_(app), games_(std::move(games)) {}
    void dialogClosed(Dialog* dialog, int) override {
        JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
        if (!box || box->result != JMessageBox::ResultLeft) return;
        for (const std::string& game : games_) GameModule::of(app_).getGameFlow().resetGame(game);
        app_.handleCommand("main_menu_play", {"PlayMenu"});
    }

private:
    Application& app_;
    std::vector<std::string> games_;
};

}  // namespace

bool GameModule::handleCommand(Application& app, const std::string& name, const std::vector<std::string>& params,
                               bool& result) {
    result = false;
    Config* config = app.getConfig();
    if (name == "msg_box_commodity") {
        if (!params.empty()) {
            MessageBoxFrameProgress* box = new MessageBoxFrameProgress(params[0]);
            app.presentOwnedDialog(box, true, box, 0, "DISMISS", std::string(), std::string());
        }
        return true;
    }
    if (name == "play_episode") {
        if (params.empty()) return true;
        postText("event_play_episode", &app, params[0]);
        app.handleCommand("select_episode", params);
        // the game announces its opened elements once (unlocking it)
        if (Game* game = gameFlow_->getGame(gameFlow_->getCurrentGameName())) game->unlock();
        result = app.handleCommand("game_layout", params);
        return true;
    }
    if (name == "select_episode") {
        if (params.empty()) return true;
        gameFlow_->setCurrentGame(params[0] == "main_game" ? gameFlow_->getGameToContinue() : params[0]);
        result = true;
        return true;
    }
    if (name == "game_layout") {
        result = commandGameLayout(app, params);
        return true;
    }
    if (name == "noadd") {
        // a developer's switch of the no-ads purchase
        if (Config* config = app.getConfig()) config->setBool("ad_inapp_bought", !config->getBool("ad_inapp_bought"));
        return true;
    }
    if (name == "show_game_progress") {
        Game* game = gameFlow_->getGame(gameFlow_->getCurrentGameName());
        if (!game) return true;
        const std::pair<int32_t, int32_t> progress = game->getProgress(true, true, false);
        const uint32_t opened = progress.first > 0 ? static_cast<uint32_t>(progress.first) : 0u;
        const uint32_t total = progress.second > 0 ? static_cast<uint32_t>(progress.second) : 0u;
        const uint32_t percent = total ? opened * 100u / total : 0u;
        game->set("last_viewed_progress", std::to_string(percent));
        app.handleCommand("layout", params);
        return true;
    }
    if (name == "pixel_play") {
        if (config && config->getBool("showed_intro"))
            CommandHandler::dispatch(Command("layout", {"MainGameMenu"}, std::string()));
        else
            continueGame(app);
        return true;
    }
    if (name == "main_menu_play") {
        if (config && config->getBool("showed_intro")) {
            CommandHandler::dispatch(Command("layout", {"PlayMenu", "crossfade", "1"}, std::string()));
        } else {
            for (const std::string& entry : params) app.getChangeWidgetController().history.push_back(entry);
            continueGame(app);
        }
        return true;
    }
    if (name == "reset_episode") {
        JMessageBox* box = app.getMessageBoxManager().acquire(std::string());
        box->setPrice(std::string());
        app.presentOwnedDialog(box, false, new ResetDelegate(app, params), 0, "MESSAGEBOX_YES", "MESSAGEBOX_NO",
                               "RESET_CONFIRM");
        return true;
    }
    return false;
}

bool GameModule::commandGameLayout(Application& app, const std::vector<std::string>& params) {
    double noTime = 0;
    gameFlow_->update(noTime);
    Game* game = gameFlow_->getGame(gameFlow_->getCurrentGameName());
    if (!game) return false;
    if (game->isCompleted() || game->isUnlocked()) {
        // A page the page list does not hold (a screen not built yet) counts as shown and
        // closed: its command is confirmed and the flow moves on to what comes after it, so
        // that the player always lands on a page. Each round completes a pending command; the
        // bound only guards data whose commands never complete.
        for (int round = 0; round < 100 && !app.hasLayout(gameFlow_->getPendingLayout()); ++round) {
            app.reportMissingLayout(gameFlow_->getPendingLayout());
            if (!gameFlow_->getPendingCommand()) break;
            gameFlow_->confirmPendingCommand();
            gameFlow_->update(noTime);
            game = gameFlow_->getGame(gameFlow_->getCurrentGameName());
            if (!game) return false;
        }
        const std::string pending = gameFlow_->getPendingLayout();
        const std::string target = app.hasLayout(pending) ? pending : std::string(kPlayPage);
        // a change to the page already shown changes nothing: that page is renewed for the
        // game now current instead (a quest entered from its promotion on the play page),
        // at the next frame, outside the box or control whose answer led here
        const bool alreadyShown = target == app.getCurrentLayoutName();
        app.changeLayout(target, paramOrEmpty(params, 1));
        gameFlow_->confirmPendingCommand();
        if (alreadyShown) {
            Application* owner = &app;
            app.addModuleStep([owner, target] {
                if (owner->getCurrentLayoutName() != target) return;
                Layout* page = owner->getCurrentLayout();
                if (!page) return;
                const Watch alive = page->watch();
                page->unload();
                if (alive) page->prepare();
            });
        }
        if (!params.empty() && game->getType() == "quest") postText("event_quest_open", &app, params[0]);
    } else {
        auto& history = app.getChangeWidgetController().history;
        if (!history.empty()) history.pop_back();
        // the episode menu, or the start page while there is none
        app.changeLayout(app.hasLayout(kEpisodeMenuPage) ? kEpisodeMenuPage : kStartPage, std::string());
    }
    return true;
}

void GameModule::continueGame(Application& app) {
    const std::string name = gameFlow_->getGameToContinue();
    Game* game = gameFlow_->getGame(name);
    if (game && game->isUnlocked()) app.handleCommand("play_episode", {name, "crossfade", "1"});
}
