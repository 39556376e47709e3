/*
 * Leads the player from the current game to the next one and keeps two parts of its content in
 * step with whether that game is completed. The command and the event share goToNextEpisode, but
 * the event path goes on to refresh the parts, switch the flow and post a follow-up event.
 * Registrations made in prepare are undone in unload, and the destructor undoes them as well.
 * Without a current game, refreshing and moving on both do nothing.
 */
#include "screens/NextEpisodeWidget.h"

#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/PackageList.h"
#include "screens/MenuSupport.h"

const char* const NextEpisodeWidget::kHandlerName = "next_episode";
const char* const NextEpisodeWidget::kEventName = "e_next_episode";

NextEpisodeWidget::~NextEpisodeWidget() {
    stopListening();
    CommandHandler::unregister(kHandlerName, this);
}

void NextEpisodeWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    refresh();
    CommandHandler::registerHandler(kHandlerName, this);
    EventDispatcher::instance().addListener(kEventName, this);
}

void NextEpisodeWidget::unload() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    CommandHandler::unregister(kHandlerName, this);
    Widget::unload();
}

bool NextEpisodeWidget::handleCommand(const std::string& name, const std::vector<std::string>& /*params*/) {
    if (name != "next") return false;
    goToNextEpisode();
    return true;
}

bool NextEpisodeWidget::onEvent(Event* event) {
    if (!event || event->name() != kEventName) return false;
    const Watch self = watch();
    goToNextEpisode();
    // Moving on may delete this widget, so the watch is tested before members are used again; it
    // is tested once more after switchToEpisode.
    if (!self) return false;
    refresh();
    if (GameFlow* flow = GameFlow::instance()) flow->switchToEpisode();
    if (!self) return false;
    EventDispatcher::instance().post("e_next_episode_after", nullptr);
    return false;
}

void NextEpisodeWidget::refresh() {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;
    Widget* hints = findChild(getOr("base", "hints"), true);
    Widget* next = findChild(getOr("next", "next_episode"), true);
    // Both parts must be found, otherwise neither changes, so one is never switched without its
    // counterpart.
    if (!hints || !next) return;
    hints->setVisible(!game->isCompleted());
    next->setVisible(game->isCompleted());
}

void NextEpisodeWidget::goToNextEpisode() {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;
    const std::string next = flow->getPackageList().getNextGame(flow->getCurrentGameName());
    // An empty name marks the end of the chain, and only then does the game's type choose the
    // destination.
    if (!next.empty()) {
        menus::appCommand("play_episode", {next, "crossfade", "1"});
    } else if (game->getType() == "main") {
        menus::appCommand("layout", {"GameOver", std::string()});
    } else {
        CommandHandler::dispatch(Command("back", {std::string()}, "cur_layout"));
    }
}
