/*
 * Runs the set of episodes as one game: it builds a Game for each package, keeps one of them
 * current, and carries out the commands in the episodes' data. init reads the packages, creates
 * the games and applies the unlock conditions, but leaves no game current; setCurrentGame has to
 * follow. After that update drives the current game each frame and runActions executes its
 * commands until one must wait for a screen. Such a command is held with its layout until
 * confirmPendingCommand completes it. The rest answers queries on progress, light and hints from
 * the same games and the shared configuration.
 */
#include "game/GameFlow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/Notifications.h"
#include "game/UnlockGameWidget.h"
#include "gui/JMessageBox.h"
#include "gui/LayoutManager.h"
#include "ofLog.h"
#include "utils/CsvParser.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/json/JsonWriter.h"

namespace {
// Not an owner: setInstance only stores the pointer, and the destructor withdraws it. It may be
// null, so readers check it, as sumReactionProperty does.
std::atomic<GameFlow*> publishedGameFlow{nullptr};
// Empty until setPromotionShower is called, so the "complete" command tests it before calling;
// calling an empty std::function would throw.
GameFlow::PromotionShower promotionShower;

// Null when there is no application; every helper below takes that as "no settings" and falls back
// to a default.
Config* gameFlowConfig() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

// The fallback stands in only for a missing key. A stored 0 comes back as 0, which is why the
// light code guards against a zero maximum and a zero increment.
uint32_t configUInt(const std::string& key, uint32_t fallback) {
    Config* config = gameFlowConfig();
    if (!config || !config->hasKey(key)) return fallback;
    return config->getUInt(key);
}

// A time stamp in whole seconds (Config::getStamp); 0 without a store.
int64_t configStamp(const std::string& key) {
    Config* config = gameFlowConfig();
    return config ? config->getStamp(key) : 0;
}

// Without a localization the key itself is returned, so the player sees the key rather than an
// empty text.
std::string translate(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

// A whole number read from a property text ("1", "0", missing): 0 when not a number.
long propertyNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

bool kidsSafeOn() {
    Config* config = gameFlowConfig();
    return config && config->getBool("options_kids_safe");
}

// Accepts null, so command handlers can pass the current game without checking that there is one.
void saveGame(Game* game) {
    if (game) game->save();
}

// A member of the glow configuration as a whole number: an integer unchanged, a real
// truncated, anything else 0.
int64_t glowMember(const JsonValue& value) {
    const int type = value.getType();
    return (type == JSON_INT || type == JSON_FLOAT) ? int64_t(value.asInt()) : 0;
}
}  // namespace

// --- GotoBankHandler --------------------------------------------------------------------------

void GotoBankHandler::dialogClosed(Dialog* dialog, int /*value*/) {
    // The cast gives null for a null dialog or another kind of dialog, and both are ignored. Only
    // the left button leads on to the money shop.
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || box->result != JMessageBox::ResultLeft) return;
    if (Application* application = Application::instance()) application->changeLayout("ShopMoney", "");
}

// --- lifecycle --------------------------------------------------------------------------------

GameFlow::GameFlow() {
    IReload::registerInstance(this);
    EventDispatcher::instance().addListener("pentagram_power_changed", this);
}

// The opened elements are saved before the games are destroyed, and listening stops first so that
// no event reaches a half-destroyed object.
GameFlow::~GameFlow() {
    stopListening();
    IReload::unregisterInstance(this);
    GameFlow* self = this;
    // Withdraws the published pointer only if it still names this object. If another flow was
    // published in the meantime, the exchange fails and that one stays.
    publishedGameFlow.compare_exchange_strong(self, nullptr);
    pendingCommand_ = nullptr;
    openedElements_.save();
    games_.clear();
    unlockWidget_.reset();
}

GameFlow* GameFlow::instance() { return publishedGameFlow.load(); }

// Takes no ownership of the flow; null withdraws the published one.
void GameFlow::setInstance(GameFlow* flow) { publishedGameFlow.store(flow); }

// The order matters: games need the package list, the kids-safe setting needs the games, and the
// unlock conditions are checked once all games exist, since one episode may unlock another. An
// empty path means the default package list. The light view is set last, without easing.
void GameFlow::init(const std::string& packageListPath) {
    // Created once and kept, because reload calls init again.
    if (!unlockWidget_) {
        unlockWidget_.reset(new UnlockGameWidget());
        unlockWidget_->init();
    }
    std::string path = packageListPath;
    if (path.empty()) {
        Application* application = Application::instance();
        path = application ? application->resourcePath(PackageList::kDefaultPath) : PackageList::kDefaultPath;
    }
    packages_.readPackages(path);
    createGames();
    applyKidsSafe();
    runUnlockActions();
    openedElements_.save();
    resetLightView();
}

// Only the games and the session state are emptied by clear; packages_ is left alone, so the names
// just read are still there for the loop.
void GameFlow::createGames() {
    clear();
    // clear dropped the package list; the games are made from the one just read
    openedElements_.init();
    for (const std::string& name : packages_.copyNames()) createGame(name);
}

// A name that already has a game, or has no episode, is skipped, so a package listed twice yields
// one game. An episode without a type counts as "main".
void GameFlow::createGame(const std::string& name) {
    if (games_.count(name)) return;
    LogicEpisode* episode = packages_.getEpisode(name);
    if (!episode) return;
    const std::string type = episode->gameType.empty() ? std::string("main") : episode->gameType;
    std::unique_ptr<Game> game(im::FactoryObject::createOrDefault<Game>(type));
    game->initFromLogic(*episode);
    // The map takes ownership on the next line. The raw pointer stays good because moving a
    // unique_ptr does not move the Game it points to.
    Game* raw = game.get();
    games_[name] = std::move(game);
    raw->reset(0);
    // Any progress found after the reset opens the game directly, without going through unlockGame
    // and its notification.
    if (raw->getProgress(false, false, false).first > 0) raw->unlock();
}

void GameFlow::clear() {
    // what changed is written before the lists are emptied, and an emptied list is never
    // written over the file
    openedElements_.save();
    // The pending command is only borrowed, so it is dropped before the games are destroyed.
    pendingCommand_ = nullptr;
    games_.clear();
    openedElements_.clearMain();
    currentGameName_.clear();
    pendingLayout_.clear();
    pendingLayoutParam_.clear();
    currentIsMain_ = false;
}

// Does nothing before the first init has made games. Afterwards no game is current, so the caller
// has to choose one again.
void GameFlow::reload() {
    if (games_.empty()) return;
    // Copied by value, because packages_ is cleared before init needs the path.
    const std::string path = packages_.getPath();
    clear();
    packages_.clear();
    init(path);
}

// --- games ------------------------------------------------------------------------------------

Game* GameFlow::getGame(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = games_.find(name);
    return it == games_.end() ? nullptr : it->second.get();
}

// An unknown name leaves the current game as it was. Choosing the game that is already current
// skips the reset and the saves but still runs its actions; dialogClosed relies on this after it
// has reset the game itself.
void GameFlow::setCurrentGame(const std::string& name) {
    Game* game = getGame(name);
    if (!game) {
        ofLog(OF_WARNING, "game flow: no game \"%s\" to make current", name.c_str());
        return;
    }
    if (name != currentGameName_) {
        currentGameName_ = name;
        currentIsMain_ = game->getType() == "main";
        game->reset(0);
        // an episode that takes over another's progress starts its first visit as a restart
        // does, so that "Start over" brings back what that visit showed
        if (game->takeInheritedProgress()) game->save();
        if (currentIsMain_) rememberEpisode(name);
        openedElements_.save();
    }
    runActions();
}

// The name is kept as a property of the first package's game, whichever episode is current, so
// getGameToContinue has one fixed place to look.
void GameFlow::rememberEpisode(const std::string& name) {
    Game* main = getGame(packages_.getFirstGameName());
    if (!main) return;
    main->set("initgame_params_episode_name", name);
    main->save();
}

// Looks in three places in turn: the first game's own property, the configuration, then the chain
// of packages. In a chain a, b, c where only a is completed the answer is b; when all are
// completed it is c. A remembered name is returned without checking that a game of that name
// exists.
std::string GameFlow::getGameToContinue() {
    std::string name;
    if (Game* main = getGame(packages_.getFirstGameName())) name = main->getOr("initgame_params_episode_name", "");
    if (name.empty()) {
        if (Config* config = gameFlowConfig()) name = config->getString("initgame_params_episode_name");
    }
    if (!name.empty()) return name;
    const std::vector<std::string> chain = packages_.getChainOf(packages_.getFirstGameName(), true);
    for (const std::string& link : chain) {
        Game* game = getGame(link);
        if (!game || !game->isCompleted()) return link;
    }
    return chain.empty() ? packages_.getFirstGameName() : chain.back();
}

// A game is available when it was unlocked during play or its episode is marked unlocked in the
// data. Each name returned is a key of games_, so getGame finds it; the "next_episode" command
// depends on that.
std::set<std::string> GameFlow::getAvailableGames() const {
    std::set<std::string> out;
    for (const auto& entry : games_) {
        LogicEpisode* episode = entry.second->getEpisode();
        if (entry.second->isUnlocked() || (episode && episode->unlocked)) out.insert(entry.first);
    }
    return out;
}

// Returns the game both when it was already open and when it is opened now; null means only that
// the name is unknown.
Game* GameFlow::unlockGame(const std::string& name, bool quiet) {
    Game* game = getGame(name);
    if (!game) return nullptr;
    LogicEpisode* episode = game->getEpisode();
    if (game->isUnlocked() || (episode && episode->unlocked)) return game;
    game->unlock();
    if (propertyNumber(game->getOr("sendUnlockNotification", "0")) == 0) {
        // Marked before the notification is built and also for a quiet unlock, so a quiet unlock
        // uses up the one notification. The notification itself needs both a message and a game
        // name.
        game->set("sendUnlockNotification", "1");
        if (!quiet && episode) {
            const std::string message = episode->getOr("unlockNotificationMsg", "");
            const std::string gameName = episode->getOr("gameName", "");
            NotificationMng* notifications = NotificationMng::instance();
            if (!message.empty() && !gameName.empty() && notifications)
                notifications->add(new NotificationInfo2(message, episode->getOr("unlockNotificationIcon", ""), gameName));
        }
    }
    openedElements_.save();
    return game;
}

void GameFlow::runUnlockActions() {
    // Commands act on the current game, so each episode is made current by name alone while its
    // conditions are handled. setCurrentGame would reset the game and run its other actions. The
    // former name is put back at the end.
    const std::string former = currentGameName_;
    for (auto& entry : games_) {
        LogicEpisode* episode = entry.second->getEpisode();
        if (!episode) continue;
        currentGameName_ = entry.first;
        for (auto& action : episode->actions) {
            LogicCondition* condition = action.second.get();
            if (!condition) continue;
            for (Command& command : condition->commands) {
                // Only "unlock" commands are run here; the others wait for runActions. The
                // condition is checked just when such a command is met, and if it fails the rest
                // of its commands are skipped. They run even when the unlocked game already is, as
                // unlockGame returns early then.
                if (command.name != "unlock") continue;
                if (!condition->check()) break;
                handleCommand(&command);
            }
        }
    }
    currentGameName_ = former;
}

// Resets the named game and goes on to the next package for as long as each episode has resetsNext
// set. If a and b have it and c has not, resetting a also resets b and c. An unknown or empty next
// name ends the walk.
void GameFlow::resetGame(const std::string& name) {
    // a ring of packages that reset one another ends at the first game met again
    std::set<std::string> visited;
    std::string next = name;
    while (Game* game = getGame(next)) {
        if (!visited.insert(next).second) break;
        game->reset(1);
        LogicEpisode* episode = game->getEpisode();
        if (!episode || !episode->resetsNext) break;
        next = packages_.getNextGame(next);
    }
}

// Both games must exist and be different ones; otherwise nothing is changed or saved. Only the
// target is written.
void GameFlow::inheritProgress(const std::string& from, const std::string& to) {
    Game* source = getGame(from);
    Game* target = getGame(to);
    if (!source || !target || source == target) return;
    inheritOpenedElements(source, target);
    target->save();
}

void GameFlow::clearNewFlag(const std::string& type) {
    if (type.empty()) return;
    bool changed = false;
    for (auto& entry : games_) {
        Game* game = entry.second.get();
        if (game->getType() != type || propertyNumber(game->getOr("new", "0")) == 0) continue;
        game->set("new", "0");
        game->save();
        changed = true;
    }
    // Posted once after the loop, so listeners see all flags already cleared, and not at all when
    // no flag was set.
    if (changed) EventDispatcher::instance().post("e_change_flag_new", this);
}

bool GameFlow::isAdultHidden(const std::string& name) const {
    Game* game = getGame(name);
    if (!game || !game->getEpisode()) return false;
    const bool adult = propertyNumber(game->getEpisode()->getOr("adult", "0")) != 0;
    return adult && kidsSafeOn();
}

// Also drops the current game, so after a change of the setting the caller must choose a game
// again. init calls this before the unlock actions, which then restore the empty name.
void GameFlow::applyKidsSafe() {
    const bool on = kidsSafeOn();
    for (auto& entry : games_) entry.second->setKidsSafe(on);
    currentGameName_.clear();
    currentIsMain_ = false;
    openedElements_.setKidsSafe();
}

// Leaves the name of the next package in the "showLocation" list for switchToEpisode. Clearing
// first means a name from an earlier visit cannot be taken for this one.
Game* GameFlow::getLocationGame() {
    Application* application = Application::instance();
    if (application) application->getMessageLists().clear("showLocation");
    Game* current = getCurrentGame();
    if (!current) return nullptr;
    const std::string& next = packages_.getNextGame(currentGameName_);
    if (!next.empty() && application) application->getMessageLists().add("showLocation", next);
    return current;
}

void GameFlow::switchToEpisode() {
    Application* application = Application::instance();
    if (!application) return;
    // The name is taken out of the list whatever happens next, so the message appears at most once
    // per visit. It is shown only when the game that is now current is the one getLocationGame
    // announced.
    const std::string name = application->getMessageLists().pop("showLocation");
    Game* current = getCurrentGame();
    if (!current || name.empty() || name != currentGameName_ || !current->getEpisode()) return;
    // the format comes from the translations: filled by the safe formatter, never printf
    const std::string message = safeFormat(translate("SWITCHED_TO_EPISODE"),
                                           {FormatArg(translate(current->getEpisode()->getOr("gameName", "")))});
    application->showMessageBox(nullptr, 0, message, "MESSAGEBOX_CONTINUE", "");
}

// Returns true only when the ghost was released. It needs a current game and the mana commodity,
// and checks that the element is still a ghost before looking at the price.
bool GameFlow::unlockGhostElement(const std::string& elementName, uint32_t price) {
    Commodities* registry = Commodities::instance();
    Commodity* mana = registry ? registry->get("mana") : nullptr;
    Game* game = getCurrentGame();
    if (!mana || !game) return false;
    bool waiting = false;
    // The element must be listed among the game's ghosts; the test below also wants it opened,
    // under the same record, with ghost time left.
    for (const auto& ghost : game->getGhosts()) waiting = waiting || ghost.second == elementName;
    Game::ElementInfo* record = game->findElement(elementName);
    // only an opened element whose ghost time is not over is bought: mana goes only for a
    // ghost that is really released
    const Game::ElementIndex& opened = game->getOpenedElements();
    auto shown = opened.find(elementName);
    const bool ghost = shown != opened.end() && shown->second == record && record && record->ghostTime != 0;
    Application* application = Application::instance();
    if (!waiting || !record || !ghost) {
        // the ghost was released meanwhile (its time came, or another purchase): nothing is
        // charged
        if (application) application->showMessageBox(nullptr, 0, "ELEMENT_NOT_AVAILABLE", "MESSAGEBOX_CONTINUE", "");
        return false;
    }
    Config* config = gameFlowConfig();
    const bool unlimited = config && config->getBool("mana_unlimited_purchased");
    // An amount equal to the price is enough: 10 mana buys a ghost that costs 10. With the
    // unlimited purchase the amount is not compared, but consume is still called.
    if (mana->getAmount() >= price || unlimited) {
        mana->consume(price);
        game->releaseGhost(elementName);
        EventDispatcher::instance().post("event_element_opened", game, eventRecord(record));
        if (config) config->setUInt("ghost_element_unlocks_count", config->getUInt("ghost_element_unlocks_count") + 1);
        return true;
    }
    if (application) {
        Device* device = Device::instance();
        // Without in-app purchases a different text with a single button is shown.
        if (device && device->hasInApp())
            application->showMessageBox(&bankHandler_, 0, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_CANCEL");
        else
            application->showMessageBox(&bankHandler_, 0, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "");
    }
    return false;
}

// --- counts -----------------------------------------------------------------------------------

void GameFlow::countInto(const std::string& name, const std::set<std::string>* excluded, bool addOpened,
                         std::set<std::string>& opened, std::set<std::string>& total) const {
    // Names go into sets, so an element found in several games counts once: fire and water in one
    // game with water and earth in another make three. Opened elements are taken only from
    // available games, while the total also includes locked ones. A null excluded set leaves
    // nothing out.
    Game* game = getGame(name);
    if (!game) return;
    LogicEpisode* episode = game->getEpisode();
    const bool available = game->isUnlocked() || (episode && episode->unlocked);
    if (available && addOpened) {
        for (const auto& entry : game->getOpenedElements())
            if (!excluded || !excluded->count(entry.first)) opened.insert(entry.first);
    }
    for (const auto& entry : game->getVisibleElements())
        if (!excluded || !excluded->count(entry.first)) total.insert(entry.first);
}

GameFlow::ElementCounts GameFlow::countElementsOverGames(const std::string& stopName, bool includeStartElements) const {
    std::set<std::string> opened, total;
    bool stopped = false;
    for (const std::string& name : packages_.getChainOf(packages_.getFirstGameName(), true)) {
        LogicEpisode* episode = packages_.getEpisode(name);
        // Start elements are left out only for the episode that lists them. One that is an
        // ordinary element in another episode of the chain is still counted there.
        const std::set<std::string>* excluded = (!includeStartElements && episode) ? &episode->startElements : nullptr;
        countInto(name, excluded, !stopped, opened, total);
        // Set after the named game was counted, so its opened elements are included and those of
        // later games are not. The total goes on over the whole chain.
        if (!stopName.empty() && stopName == name) stopped = true;
    }
    return ElementCounts(uint32_t(opened.size()), uint32_t(total.size()));
}

GameFlow::ElementCounts GameFlow::countGameElements(const std::string& name) const {
    Game* game = getGame(name);
    if (!game) return ElementCounts(0, 0);
    // Plain sizes for one game: start elements are included, and a locked game is counted like an
    // open one.
    return ElementCounts(uint32_t(game->getOpenedElements().size()), uint32_t(game->getVisibleElements().size()));
}

GameFlow::ElementCounts GameFlow::countGameGroups(const std::string& name) const {
    Game* game = getGame(name);
    if (!game) return ElementCounts(0, 0);
    return ElementCounts(uint32_t(game->getOpenedGroups().size()), uint32_t(game->getVisibleGroups().size()));
}

// Goes over all packages instead of the main chain, and compares the type as written in the data,
// where an empty type is not turned into "main".
GameFlow::ElementCounts GameFlow::countOfType(const std::string& type) const {
    std::set<std::string> opened, total;
    for (const std::string& name : packages_.copyNames()) {
        LogicEpisode* episode = packages_.getEpisode(name);
        if (episode && episode->gameType == type) countInto(name, nullptr, true, opened, total);
    }
    return ElementCounts(uint32_t(opened.size()), uint32_t(total.size()));
}

GameFlow::ElementCounts GameFlow::countQuestElements() const { return countOfType("quest"); }

GameFlow::ElementCounts GameFlow::countPuzzleElements() const { return countOfType("puzzle"); }

GameFlow::ProgressCounts GameFlow::getProgressCounts() const {
    ProgressCounts counts;
    counts.mainOpened = countElementsOverGames("", true).first;
    counts.questOpened = countQuestElements().first;
    counts.puzzleOpened = countPuzzleElements().first;
    return counts;
}

int32_t GameFlow::sumReactionProperty(const std::string& property) {
    GameFlow* flow = instance();
    return flow ? flow->sumReactionPropertyOverGames(property) : 0;
}

int32_t GameFlow::sumReactionPropertyOverGames(const std::string& property) const {
    // each value is clamped to the 64-bit range and the sum is kept in 128 bits, so that no
    // value from the data ("-9223372036854775808" negated, many of the largest) overflows
    __int128 sum = 0;
    // Properties with an action other than "+" or "-" are ignored, and a text that is not a number
    // adds 0. Values "+" 5, "+" 3 and "-" 10 give -2. Only the final sum is clamped to 32 bits, so
    // large values may still cancel out before that.
    for (const auto& entry : games_) {
        for (const Game::ReactionInfo& reaction : entry.second->getReactionsDone()) {
            for (const ReactionProperty& p : reaction.getProperties()) {
                if (p.name != property) continue;
                const __int128 value = std::strtoll(p.value.c_str(), nullptr, 10);
                if (p.action == "+") sum += value;
                else if (p.action == "-") sum -= value;
            }
        }
    }
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return int32_t(sum);
}

bool GameFlow::isFinalHighlightActive() const {
    const int64_t now = Commodity::now();
    // Either stamp is enough, and one equal to the current second still counts as active.
    return configStamp("initgame_params_final") >= now || configStamp("initgame_params_final_buy") >= now;
}

bool GameFlow::isNonPairedHighlightActive() const {
    const int64_t now = Commodity::now();
    return configStamp("initgame_params_nonpaired") >= now || configStamp("initgame_params_nonpaired_buy") >= now;
}

// --- per reaction and per frame ---------------------------------------------------------------

bool GameFlow::applyReaction(const ReactionSource& reaction, const ReactionResult& /*result*/) {
    // The result is false even when the game took the reaction, so callers cannot read success
    // from it.
    Game* game = getCurrentGame();
    if (!game) return false;
    // light type 3: no light is taken for any reaction
    game->applyReaction(reaction);
    return false;
}

void GameFlow::update(double delta) {
    if (lightEasing_) {
        // The delta is in milliseconds and the pace is 35% of the whole distance per second. From
        // 40 to 100 that is 21 points a second, or 0.336 in a 16 ms frame, so the ease takes just
        // under three seconds. The clamps keep the shown value between both ends however long a
        // frame is.
        const double step = std::fabs(lightPercentFrom_ - lightPercentTo_) * 0.35 * (delta / 1000.0);
        if (lightPercentFrom_ < lightPercentTo_) {
            shownLightPercent_ = std::min(std::max(shownLightPercent_ + step, lightPercentFrom_), lightPercentTo_);
        } else {
            shownLightPercent_ = std::min(std::max(shownLightPercent_ - step, lightPercentTo_), lightPercentFrom_);
        }
        // The last tenth of a point is not eased further. When both ends are equal the clamp lands
        // on the target and the ease ends in the same frame.
        if (std::fabs(shownLightPercent_ - lightPercentTo_) <= 0.1) lightEasing_ = false;
    }
    // Stands before the test for a current game, so changes are written even while none is chosen.
    openedElements_.save();
    Game* game = getCurrentGame();
    if (!game) return;
    double elapsed = delta;
    game->update(elapsed);
    runActions();
}

// --- commands ---------------------------------------------------------------------------------

void GameFlow::setPendingLayout(const std::string& layout, const std::string& param, Command* command) {
    pendingLayout_ = layout;
    pendingLayoutParam_ = param;
    pendingCommand_ = command;
}

// Completes the command whose layout was shown and saves it with the current game. The next
// runActions can then move on; a second call finds no pending command and does nothing.
void GameFlow::confirmPendingCommand() {
    if (!pendingCommand_) return;
    pendingCommand_->completed = true;
    pendingCommand_ = nullptr;
    saveGame(getCurrentGame());
}

void GameFlow::runActions() {
    Game* game = getCurrentGame();
    if (!game || !game->getEpisode()) return;
    const std::string& layout = game->getEpisode()->layout;
    // Starts from the episode's own layout, or "Groups" without one. A command handled below that
    // needs a screen overwrites it.
    setPendingLayout(layout.empty() ? std::string("Groups") : layout, "", nullptr);
    // each round either completes a command or stops; the bound only guards data whose
    // conditions change under the commands' own feet
    for (int guard = 0; guard < 10000; ++guard) {
        // Fetched again in each round, because "next_episode" may have made another game current.
        game = getCurrentGame();
        if (!game) return;
        Command* command = game->nextActionCommand();
        if (!command) return;
        handleCommand(command);
        // A command that waits for a screen, lacks its parameter or is unknown stays uncompleted
        // and ends the round; otherwise the loop would meet it again at once.
        if (!command->completed) return;
    }
}

// Returns false for a null or unknown command or a missing parameter or game. Commands that need a
// screen only set the pending layout; the others mark themselves completed, which is what lets
// runActions go on.
bool GameFlow::handleCommand(Command* command) {
    if (!command) return false;
    const std::string& name = command->name;
    const bool hasParam = !command->params.empty();
    const std::string param = hasParam ? command->params[0] : std::string();
    Game* current = getCurrentGame();
    Application* application = Application::instance();
    Config* config = gameFlowConfig();

    if (name == "finish") {
        setPendingLayout("MainMenu", "", command);
    } else if (name == "show_teaser") {
        if (!hasParam) return false;
        setPendingLayout("Teaser", param, command);
    } else if (name == "teaser_shown") {
        command->completed = true;
        saveGame(current);
        EventDispatcher::instance().post("event_teaser_shown", nullptr);
    } else if (name == "open_element") {
        if (!hasParam || !current) return false;
        // The record is written as JSON by hand, so both names are escaped; a quote in one would
        // otherwise end the string early. For element "fire" in game "g1" it is
        // {"game":"g1","results":[{"name":"fire","new":true}]}.
        std::string record = "{\"game\":\"";
        JsonWriter::appendEscaped(currentGameName_.c_str(), record);
        record += "\",\"results\":[{\"name\":\"";
        JsonWriter::appendEscaped(param.c_str(), record);
        record += "\",\"new\":true}]}";
        if (application) application->getMessageLists().add("REACTION_RESULT", record);
        current->openElement(param, 0, false);
        setPendingLayout("ReactionResult", "", command);
    } else if (name == "next_episode") {
        if (!hasParam) return false;
        // Completed and saved before the switch, while the game that holds the command is still
        // current. It counts as done even when the target is not available, so it does not hold up
        // the commands after it.
        command->completed = true;
        saveGame(current);
        if (getAvailableGames().count(param)) {
            Game* next = getGame(param);
            next->reset(next->isCompleted() ? 1 : 2);
            next->save();
            // Resets the new game once more, if it was not current already, and runs its actions
            // from inside this call; the save below therefore goes to whichever game is current
            // afterwards.
            setCurrentGame(param);
        }
        saveGame(getCurrentGame());
    } else if (name == "unlock") {
        if (!hasParam) return false;
        unlockGame(param, false);
        command->completed = true;
    } else if (name == "inherit_progress") {
        if (!hasParam) return false;
        // The parameter is one comma-separated row: "a,b" passes the progress of a on to b. With
        // fewer than two cells nothing is passed on, yet the command completes.
        CSVReader reader(',', '"');
        reader.parseString(param);
        if (reader.getRowCount() > 0 && reader.getFieldCount(0) >= 2)
            inheritProgress(reader.getCell(0, 0), reader.getCell(0, 1));
        command->completed = true;
    } else if (name == "set_reaction_background") {
        if (!hasParam) return false;
        if (current) current->set("REACTION_BACKGROUND_FILENAME", param);
        command->completed = true;
    } else if (name == "complete") {
        Commodities* registry = Commodities::instance();
        // Without a configuration the reward is 0.
        if (Commodity* mana = registry ? registry->get("mana") : nullptr)
            mana->add(config ? readAmount(*config, "initgame_params_new_episode_reward") : 0u, false);
        command->completed = true;
        if (current) {
            current->setComplete(true);
            if (current->getType() == "quest" && current->isCompleted() && promotionShower) promotionShower();
        }
    } else if (name == "failed") {
        if (application)
            application->showMessageBox(this, 1, "MESSAGEBOX_QUEST_FAILED", "MESSAGEBOX_QUEST_FAILED_OK", "");
        command->completed = true;
    } else if (name == "show_layout") {
        if (!hasParam) return false;
        setPendingLayout(param, "", command);
    } else if (name == "enable_daily_bonus") {
        if (config) config->setBool("social_net_db_enabled", true);
        command->completed = true;
    } else if (name == "set_status") {
        command->completed = true;
        // A missing parameter sets an empty status, and the event is posted after the property so
        // that listeners read the new one.
        if (current) {
            current->set("game_status", param);
            EventDispatcher::instance().post("game_status_change", this, eventRecord(current));
        }
    } else if (name == "promo_dialog") {
        if (!hasParam) return false;
        command->completed = true;
        saveGame(current);
        EventDispatcher::instance().post("promote_game", this, param.c_str());
    } else if (name == "add_element_to_open_list") {
        command->completed = true;
        saveGame(current);
        if (hasParam && current) {
            if (Game::ElementInfo* record = current->findElement(param)) openedElements_.addElement(current, record);
        }
    } else {
        return false;
    }
    return true;
}

// Restarts the current episode after the "failed" box. The name is copied first, and
// setCurrentGame then finds it unchanged, so the game is not reset twice but its actions start
// again.
void GameFlow::dialogClosed(Dialog* dialog, int value) {
    if (value != 1 || !dynamic_cast<JMessageBox*>(dialog)) return;
    const std::string name = currentGameName_;
    if (!getGame(name)) return;
    resetGame(name);
    setCurrentGame(name);
    if (Application* application = Application::instance()) application->changeLayout("MainGameMenu", "");
}

void GameFlow::setPromotionShower(PromotionShower shower) { promotionShower = std::move(shower); }

// --- light ------------------------------------------------------------------------------------

uint32_t GameFlow::getLightPower() const { return getMaxLightPower(); }

uint32_t GameFlow::getMaxLightPower() const { return configUInt("lightpower_max_power", 100); }

uint32_t GameFlow::getLightIncrement() const { return configUInt("lightpower_inc_by_advanced_new", 5); }

int64_t GameFlow::getLightTimer() const { return configStamp("light_timer"); }

int GameFlow::getLightPercent() const {
    // Only the low eight bits are used, so a maximum of 256 becomes 0 and is caught before the
    // division.
    const uint32_t maximum = getMaxLightPower() & 0xffu;
    const uint32_t power = getLightPower() & 0xffu;
    if (maximum == 0) return 0;
    const float factor = 100.0f / float(maximum);
    return int(float(power) * factor);
}

// Gives the seconds needed for one point of light and keeps them in lightStepCache_, which
// getLightRechargeTimeLeft reads. Call it again after the configuration or progress has changed,
// since the cache does not follow by itself.
int64_t GameFlow::getLightRechargeStep() {
    Config* config = gameFlowConfig();
    JsonDocument glow(config ? config->getString("divine_glow_config") : std::string());
    const uint32_t increment = getLightIncrement();
    const uint32_t power = getLightPower();
    int64_t seconds = 0;
    // Multiplied in 64 bits so that a large increment cannot wrap. With the defaults, 100 is at
    // least 4 * 5, so the fixed time is used: 3600 / 5 gives 720 seconds a point.
    if (uint64_t(power) >= 4ull * increment) {
        seconds = glowMember(glow.getMember("reload_time_after_updatable"));
        if (seconds == 0) seconds = 3600;
    } else {
        const ElementCounts counts = countElementsOverGames("", false);
        uint32_t reloadTime = 86000, speedStart = 150, speedEnd = 40;
        JsonValue root = glow.getRoot();
        // Asks whether the member is absent, not whether it is 0, so a 0 written in the data
        // replaces the default. The fixed time above treats 0 and absent alike.
        if (!root.getMember("reload_time").isAbsent()) reloadTime = uint32_t(glowMember(root.getMember("reload_time")));
        if (!root.getMember("reload_speed_start").isAbsent())
            speedStart = uint32_t(glowMember(root.getMember("reload_speed_start")));
        if (!root.getMember("reload_speed_end").isAbsent())
            speedEnd = uint32_t(glowMember(root.getMember("reload_speed_end")));
        const uint32_t opened = counts.first, total = counts.second;
        // Weights the two speeds by progress. With 100 of 500 elements opened and the default
        // values it is 400 * 150 + 100 * 40 = 64000, and 500 * 86000 / 64000 = 671 gives 6710
        // seconds. With no elements it is 0, which the next line catches.
        const uint32_t divisor = (total - opened) * speedStart + opened * speedEnd;
        seconds = divisor == 0 ? 0 : int64_t(uint32_t(total * reloadTime / divisor)) * 10;
    }
    lightStepCache_ = increment == 0 ? 0 : seconds / int64_t(increment);
    return lightStepCache_;
}

int64_t GameFlow::getLightRechargeTimeLeft() {
    // A negative cache means that the step has not been worked out yet.
    if (lightStepCache_ < 0) getLightRechargeStep();
    const int64_t increment = getLightIncrement();
    if (increment == 0) return 0;
    const int64_t power = getLightPower();
    const int64_t now = Commodity::now();
    // One whole recharge, the time for a full increment: 5 * 720 = 3600 seconds with the defaults.
    const int64_t span = increment * lightStepCache_;
    // in 128 bits: a stored timer near the top of the 64-bit range does not overflow
    const __int128 left = __int128(getLightTimer()) + __int128(increment - power % increment) * lightStepCache_ - now;
    // a clock set back after the timer was stored: never more than one whole recharge
    if (left >= 0) return left < span ? int64_t(left) : span;
    // The time ran out, so one further recharge is counted. With a span of 3600 and power a
    // multiple of the increment, a timer 5000 seconds old leaves -1400, which becomes 2200. The
    // result is still negative when the timer is more than two spans old.
    const __int128 behind = left + span;
    return behind < INT64_MIN ? INT64_MIN : int64_t(behind);
}

// Sets the shown value and both ends of the ease to the present percentage, so nothing moves until
// the next power event.
void GameFlow::resetLightView() {
    shownLightPercent_ = lightPercentFrom_ = lightPercentTo_ = getLightPercent();
    lightEasing_ = false;
}

bool GameFlow::onEvent(Event* event) {
    if (!event || event->name() != "pentagram_power_changed") return false;
    // The new ease starts from the former target, not from the value on screen; update clamps the
    // shown value between the two ends.
    lightPercentFrom_ = lightPercentTo_;
    lightPercentTo_ = getLightPercent();
    lightEasing_ = true;
    // False is returned for the handled event too.
    return false;
}

// --- hints -----------------------------------------------------------------------------------

namespace {
// The commodity is found by its number, so 2 asks for "hint2". Null without a registry, and
// callers check for it.
Commodity* hintCommodity(int n) {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get("hint" + std::to_string(n)) : nullptr;
}

// A property's text read as a whole number: 0 when it is not one (or is out of range).
int32_t wholeNumber(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    // strtol sets errno only on failure, so an old ERANGE would make a good number look out of
    // range.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing text is accepted, so "12abc" gives 12, while "abc" and "3000000000" give 0. Both
    // range tests are needed because long has 32 bits on some platforms and 64 on others.
    if (end == text.c_str() || errno == ERANGE || value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int32_t>(value);
}
}  // namespace

uint32_t GameFlow::getHintAmount(int n) const {
    Commodity* hint = hintCommodity(n);
    return hint ? hint->getAmount() : 0;
}

LogicReactionInfo& GameFlow::findHintInMainGame(LogicReactionInfo& record) {
    Game* game = getCurrentGame();
    // The record is overwritten in either case, with an empty one when there is no current game.
    // The search is in the current game, whatever its type.
    record = game ? game->findPossibleReaction() : LogicReactionInfo();
    return record;
}

void GameFlow::useHint(int n) {
    if (Commodity* hint = hintCommodity(n)) {
        hint->consume(1);
        Game* game = getCurrentGame();
        // Uses are counted only in games of type "main". The count stops at the largest 32-bit
        // value instead of overflowing.
        if (game && game->getType() == "main") {
            const int32_t used = wholeNumber(game->getOr("HINT_USED", "0"));
            game->set("HINT_USED", std::to_string(used < INT32_MAX ? used + 1 : used));
        }
        EventDispatcher::instance().post("event_hint_use", this, static_cast<im::FactoryObject*>(hint));
    }
    Application* application = Application::instance();
    // Outside the test above, so the sound is asked for even when there is no such hint.
    if (application && application->getSoundTable()) application->getSoundTable()->playIfEnabled("hint");
}
