/*
 * Shows the scores and lock marks of two games and keeps them current from events. Preparing fills
 * the page and then subscribes; deactivating unsubscribes. A round's points go from onEvent to
 * recordRound, which stores a better score and refreshes the page. A reset takes two steps:
 * confirmReset remembers the game and asks, and dialogClosed acts on the answer.
 */
#include "screens/MiniGamesMenu.h"

#include <algorithm>
#include <cctype>

#include "app/Application.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "screens/MenuSupport.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/StringUtils.h"

namespace {

const char* const kMiniGamesUnlockedEvent = "e_game_unlocked";
const char* const kMiniGames[] = {"matchtrix", "bejoined"};

std::string roundEventOf(const std::string& game) { return "e_" + game + "_round"; }

std::string miniGamesLower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values, which plain char
    // can give for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// Covers a page destroyed without being deactivated, so the dispatcher keeps no pointer to it.
MiniGamesMenu::~MiniGamesMenu() { stopListening(); }

void MiniGamesMenu::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    refresh();
    EventDispatcher::instance().addListener(kMiniGamesUnlockedEvent, this);
    for (const char* game : kMiniGames) EventDispatcher::instance().addListener(roundEventOf(game), this);
}

void MiniGamesMenu::deactivate() {
    Layout::deactivate();
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

void MiniGamesMenu::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    // The group gets a copy, so the caller's elapsed stays as the base left it.
    double delta = elapsed;
    effectors_.update(delta);
}

bool MiniGamesMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "layout" || name == "play") {
        // a command without its page does nothing
        if (params.empty() || params[0].empty()) return false;
        // Both commands end as the application's "layout"; only "layout" passes on a second
        // parameter, while "play" sends an empty transition.
        const std::string transition = name == "layout" ? menus::paramAt(params, 1) : std::string();
        menus::appCommand("layout", {params[0], transition});
        return true;
    }
    if (name == "reset") {
        if (params.empty()) return false;
        confirmReset(params[0]);
        return true;
    }
    return false;
}

bool MiniGamesMenu::onEvent(Event* event) {
    if (!event) return false;
    if (event->name() == kMiniGamesUnlockedEvent) {
        refresh();
        return false;
    }
    for (const char* game : kMiniGames) {
        if (event->name() != roundEventOf(game)) continue;
        JsonDocument* data = event->json();
        // Data of another shape is dropped before the element is read. Only the first element
        // counts: {"value":[120]} records 120.
        if (!data || data->isEmpty()) return false;
        const JsonValue value = data->getMember("value");
        if (value.getType() != JSON_ARRAY || value.childCount() == 0) return false;
        recordRound(game, value.getElement(0).asInt());
        return false;
    }
    return false;
}

bool MiniGamesMenu::recordRound(const std::string& name, int points) {
    Game* game = menus::findGame(name);
    // An equal score is not a new best: with 300 stored, 300 returns false and 301 is saved.
    if (!game || points <= game->getScore()) return false;
    // The whole map is read, one key replaced and the map written back, since the property holds
    // all its keys in one text. The refresh comes last so that the labels show the new score.
    KeyValueMap values = parseKeyValueMap(game->getOr("userData", std::string()));
    values["score"] = std::to_string(points);
    std::string text;
    keyValueMapToString(values, text);
    game->set("userData", text);
    game->save();
    refresh();
    return true;
}

void MiniGamesMenu::refresh() {
    refreshGame("matchtrix", "mt_score_value");
    if (Widget* reset = findChild("btn_reset_mt", true)) reset->setVisible(false);
    refreshGame("bejoined", "bej_score_value");
}

// Without the game the score label keeps its text. The two marks are switched only as a pair, so a
// layout with just one of them leaves it as it was.
void MiniGamesMenu::refreshGame(const std::string& name, const std::string& scoreLabel) {
    Game* game = menus::findGame(name);
    bool unlocked = false;
    if (game) {
        if (Label* label = dynamic_cast<Label*>(findChild(scoreLabel, true)))
            label->setText(true, std::to_string(game->getScore()));
        unlocked = menus::isUnlocked(*game);
    }
    Widget* play = findChild("play_" + name, true);
    Widget* locked = findChild("locked_" + name, true);
    if (play && locked) {
        play->setVisible(unlocked);
        locked->setVisible(!unlocked);
    }
}

void MiniGamesMenu::confirmReset(const std::string& itemName) {
    Widget* item = findChild(itemName, true);
    if (!item) return;
    Application* application = Application::instance();
    if (!application) return;
    // Stored before the box opens, because the answer arrives later in dialogClosed with nothing
    // but the dialog and its tag. A new question replaces the earlier name.
    pendingGame_ = item->getOr("game", std::string());
    application->showMessageBox(this, 0, item->getOr("msg", std::string()), "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void MiniGamesMenu::dialogClosed(Dialog* dialog, int /*tag*/) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box) return;
    const Watch self = watch();
    // Moved into a local before the commands below, which may destroy the page; clearing the
    // member keeps a later dialog from resetting this game again.
    const std::string pending = pendingGame_;
    pendingGame_.clear();
    CommandHandler::dispatch(Command("hide", {}, "reset_anim"));
    CommandHandler::dispatch(Command("show", {}, "leader_anim"));
    if (!self || box->result != JMessageBox::ResultLeft) return;
    // A property "Bejoined" resets the game "bejoined" but opens the page "Bejoined". An empty
    // name opens no page, as handleCommand refuses it.
    if (GameFlow* flow = GameFlow::instance()) flow->resetGame(miniGamesLower(pending));
    handleCommand("play", {pending});
}
