/*
 * Runs the landscape play screen around a game widget with two panes, 0 on the left and 1 on the
 * right. Commands reach it through a name table and events through the dispatcher; both end in
 * calls on the game widget, the hint dialog or the toolbar. prepare finds the widget and registers
 * the handler and listeners, and unload takes these back, so the two have to be paired. Many of
 * the calls made here can destroy the layout, which is why a Watch is taken first and tested
 * before members are used again.
 */
#include "playfield/LayoutGroupsLandscape.h"
#include "playfield/PlayfieldReaction.h"

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "game/PackageList.h"
#include "graphics/ImageManager.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/ScreenAttachments.h"
#include "shop/ActionNotification.h"
#include "shop/CommodityPresenter.h"
#include "game/GameModule.h"

namespace {

// Registration in prepare and removal in unload have to use the same name.
const char* const kHandlerName = "layout_groups";
const char* const kLogPanel = "log_panel";

// Null both without a game flow and when the flow has no current game, so callers test just once.
Game* currentGame() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getCurrentGame() : nullptr;
}

void appCommand(const std::string& name, const std::vector<std::string>& params) {
    if (Application* app = Application::instance()) app->handleCommand(name, params);
}

void setShown(Widget* widget, bool shown) {
    if (widget) widget->setVisible(shown);
}

}  // namespace

// Each command name maps to a member function, and handleCommand looks it up here. A new command
// needs an entry in this table to be reached.
LayoutGroupsLandscape::LayoutGroupsLandscape() {
    commands_["grp_layout_changed"] = &LayoutGroupsLandscape::cmdLayoutChanged;
    commands_["close_groups"] = &LayoutGroupsLandscape::cmdCloseGroups;
    commands_["close_group"] = &LayoutGroupsLandscape::cmdCloseGroup;
    commands_["left_pane"] = &LayoutGroupsLandscape::cmdLeftPane;
    commands_["right_pane"] = &LayoutGroupsLandscape::cmdRightPane;
    commands_["initialize"] = &LayoutGroupsLandscape::cmdInitialize;
    commands_["show_hints"] = &LayoutGroupsLandscape::cmdShowHints;
    commands_["show_way"] = &LayoutGroupsLandscape::cmdShowWay;
    commands_["next_episode"] = &LayoutGroupsLandscape::cmdNextEpisode;
    commands_["layout"] = &LayoutGroupsLandscape::cmdLayout;
    commands_["location"] = &LayoutGroupsLandscape::cmdLocation;
}

// Covers a layout destroyed without unload, which would otherwise leave a dangling listener. The
// exists test keeps the destructor from asking for a dispatcher that is not there.
LayoutGroupsLandscape::~LayoutGroupsLandscape() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

// The base call builds the widget tree first; the attachments are then added to the finished
// layout.
void LayoutGroupsLandscape::loadXml(const std::string& basePath, TiXmlElement* element) {
    Layout::loadXml(basePath, element);
    attachGlowTutorials(this);
    CommodityPresenter::ensureIn(this);
    ActionNotification::ensureIn(this);
}

// Brings the page up in order: the base, the game widget, the command handler, the listeners, the
// switch to the episode, and last the events that tell the rest of the interface. The Watch is
// tested after the steps that may run foreign code, and the rest is skipped if the layout is gone.
void LayoutGroupsLandscape::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // The cast gives null if "game" is missing or of another type. The other methods therefore
    // test gameWidget_ before using it.
    gameWidget_ = dynamic_cast<BaseGroupLandscapeGameWidget*>(findChild("game", true));
    // the log left open belongs to the visit (or the game) that ended: the page comes back without it
    if (gameWidget_) gameWidget_->closeLogPanel(1, std::string());
    if (!self) return;
    CommandHandler::registerHandler(kHandlerName, this);
    refreshToolbar();
    EventDispatcher& bus = EventDispatcher::instance();
    for (const char* name : {"event_artifact_use_hint", "event_artifact_need_buy_hint", "event_update_buttons",
                             "e_next_episode", "event_kill_hint_dialog"})
        bus.addListener(name, this);
    // Lack of light only brings up a message; the page is prepared all the same.
    Game* game = currentGame();
    if (game && !game->hasLightForReaction()) {
        CommandHandler::dispatch(Command("msg_box", std::vector<std::string>{"no_enough_light"}, ""));
        if (!self) return;
    }
    if (GameFlow* flow = GameFlow::instance()) flow->switchToEpisode();
    Application* app = Application::instance();
    const std::string play = "{\"cmd\":\"play\"}";
    // A pending transition message selects the pair "e_show_scene" and "e_ui_show" instead of
    // "e_ui_init". It is cleared at once, so the next ordinary visit takes the other branch.
    if (app && app->getMessageLists().hasMessages("msg_id_transition_from_revavi")) {
        app->getMessageLists().clear("msg_id_transition_from_revavi");
        for (const char* name : {"e_show_scene", "e_ui_show"}) {
            JEvent event(name, this, play);
            bus.dispatch(&event);
            if (!self) return;
        }
    } else {
        JEvent event("e_ui_init", this, play);
        bus.dispatch(&event);
        if (!self) return;
    }
    Event appear("e_layout_groups_will_appear", this);
    bus.dispatch(&appear);
    if (!self) return;
    const std::string background = getOr("reaction_bkg", "");
    // Fetched again because switchToEpisode and the events above may have changed the current
    // game. The background is written to the game only when the layout names one.
    game = currentGame();
    if (!background.empty() && game) game->set("reaction_game_background", background);
}

void LayoutGroupsLandscape::activate() {
    const Watch self = watch();
    Layout::activate();
    // Set only after the base call and only if the layout survived it. The "e_next_episode" event
    // reads this flag to decide whether to activate the page again.
    if (self) active_ = true;
}

void LayoutGroupsLandscape::deactivate() {
    // Dropped before the base call, so no member is touched after it.
    active_ = false;
    Layout::deactivate();
}

// Undoes prepare: the dialog and the badge image go, then the command handler and all event
// listeners. The "e_next_episode" event relies on this, as it calls prepare again right afterwards
// on the same object.
void LayoutGroupsLandscape::unload() {
    active_ = false;
    closeHintDialog();
    Widget::unload();
    releaseBadgeImage();
    CommandHandler::unregister(kHandlerName, this);
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

void LayoutGroupsLandscape::releaseTextures() {
    releaseBadgeImage();
    Layout::releaseTextures();
}

void LayoutGroupsLandscape::onBack() {
    const Watch self = watch();
    // The pause button is pressed only when no groups are open or there is no game widget. With
    // groups open, back just closes them.
    if (!gameWidget_ || gameWidget_->isShowingClosedGroups()) {
        if (auto* pause = dynamic_cast<JButton*>(findChild("pause", true))) pause->press();
        if (!self) return;
    }
    if (gameWidget_) gameWidget_->queueCloseGroups();
}

void LayoutGroupsLandscape::update(double& elapsed) {
    // The badge follows the count of new log entries on each update. Without a notification
    // manager the count is taken as 0, which gives an empty image name.
    NotificationMng* notifications = NotificationMng::instance();
    setBadgeImage(badgeImageFor(notifications ? notifications->newInLogCount : 0));
    Layout::update(elapsed);
}

bool LayoutGroupsLandscape::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    auto it = commands_.find(name);
    // The command's own result is dropped, and the caller gets false whether or not the name was
    // known.
    if (it != commands_.end()) (this->*(it->second))(params);
    return false;
}

bool LayoutGroupsLandscape::onEvent(Event* event) {
    if (!event) return true;
    const std::string& name = event->name();
    if (name == "event_artifact_use_hint") {
        // The hint name may come as a string or as plain characters, and the string wins. It is
        // copied into a local, so the comparisons below stay valid even if the first useHint
        // destroys the layout. With neither form present the name is empty and no hint is used.
        const std::string* text = event->text();
        const char* plain = event->cText();
        const std::string hint = text ? *text : (plain ? std::string(plain) : std::string());
        if (hint == "hint1") useHint(1);
        if (hint == "hint2") useHint(2);
        if (hint == "hint3") useHint(3);
    } else if (name == "event_artifact_need_buy_hint") {
        CommandHandler::dispatch(Command("layout", std::vector<std::string>{"Shop", ""}, ""));
    } else if (name == "event_update_buttons") {
        refreshToolbar();
    } else if (name == "e_next_episode") {
        // leave and come back as a page switch would, so a page on screen is active again
        const Watch self = watch();
        // Saved first because deactivate clears active_. A page that was not active is only
        // unloaded and prepared, never activated.
        const bool wasActive = active_;
        if (wasActive) deactivate();
        if (self) unload();
        if (self) prepare();
        if (self && wasActive) activate();
    } else if (name == "event_kill_hint_dialog") {
        closeHintDialog();
        return false;
    }
    return true;
}

void LayoutGroupsLandscape::touchUp(const ofPoint& point) {
    const Watch self = watch();
    // Remembered before the touch is handled. A touch that opens the dialog finds false here and
    // leaves it open; a touch made while it was already open closes it, unless handling the touch
    // has done so.
    const bool dialogShown = isHintDialogShown();
    Layout::touchUp(point);
    if (!self) return;
    if (dialogShown && isHintDialogShown()) closeHintDialog();
}

// --- the hint dialog --------------------------------------------------------------------------------

void LayoutGroupsLandscape::closeHintDialog() { hintDialog_.close(); }

void LayoutGroupsLandscape::toggleHintDialog() {
    // A null result means the toggle left no dialog to show, so nothing is added.
    if (HintDialog* dialog = hintDialog_.toggle(*this, this)) addChild(dialog, HintDialogHolder::kDialogZ, true);
}

// The dialog is closed before hints are counted, so it is gone even when the check stops the hint.
// The Watch covers the closing as well.
void LayoutGroupsLandscape::onHintChosen(int kind) {
    if (!GameFlow::instance()) return;
    const Watch self = watch();
    closeHintDialog();
    if (!self || !HintDialogHolder::hintsLeftOrShop(kind)) return;
    useHint(kind);  // spends the hint once it was shown
}

// --- hints -----------------------------------------------------------------------------------------

LogicReactionInfo& LayoutGroupsLandscape::getHintReaction(LogicReactionInfo& reaction, int /*kind*/) {
    // The kind plays no part in the search. Without a game flow the reaction comes back as it was
    // passed in, so callers check its sources before using it.
    if (GameFlow* flow = GameFlow::instance()) flow->findHintInMainGame(reaction);
    return reaction;
}

void LayoutGroupsLandscape::markHintElement(const std::string& element, const LogicReactionInfo& /*reaction*/) {
    if (Application* app = Application::instance()) app->getMessageLists().add("HINT_ELEMENT", element);
}

namespace {

// The visible element definition of that name in the current game, or null.
const LogicElementInfo* visibleElement(const std::string& name) {
    // Null covers three cases: no game, a name that is not visible, and a name stored without a
    // definition. Callers then use an empty group name.
    Game* game = currentGame();
    if (!game) return nullptr;
    const Game::ElementIndex& visible = game->getVisibleElements();
    auto it = visible.find(name);
    return it == visible.end() ? nullptr : it->second;
}

}  // namespace

// Shows the hint in the panes, announces it, and spends it last. Leaving early at any step,
// because no pair was found, the kind is unknown or the layout is gone, therefore spends nothing
// here.
void LayoutGroupsLandscape::useHint(int kind) {
    const Watch self = watch();
    LogicReactionInfo reaction;
    getHintReaction(reaction, kind);
    std::string first, second;
    if (!HintDialogHolder::sourcePair(reaction, true, first, second)) return;
    const char* event = nullptr;
    if (kind == 1) {
        // Starts with the first result and replaces it with the first one not yet opened. With
        // results A, B and C and A opened, the pick is B; if all are opened, it stays A.
        std::string pick = *reaction.result.names.begin();
        if (Game* game = currentGame()) {
            const Game::ElementIndex& opened = game->getOpenedElements();
            for (const std::string& name : reaction.result.names) {
                if (!opened.count(name)) {
                    pick = name;
                    break;
                }
            }
        }
        // Stored before the panel is shown, so the name is already there when "hint1" appears.
        markHintElement(pick, reaction);
        if (gameWidget_) {
            // The hint goes into the right pane and the game into the left. Each switch may run
            // other code, so the layout is tested after both and the widget again before the
            // second.
            gameWidget_->showPanel(1, "hint1", "crossfade2");
            if (!self) return;
            if (gameWidget_) gameWidget_->showPanel(0, "game", "crossfade2");
            if (!self) return;
        }
        event = "use_hint_1";
    } else if (kind == 2 || kind == 3) {
        const LogicElementInfo* a = visibleElement(first);
        const LogicElementInfo* b = visibleElement(second);
        const std::string groupA = a ? a->group : std::string();
        const std::string groupB = b ? b->group : std::string();
        if (gameWidget_) {
            // Kind 2 only opens the two groups; kind 3 also hands over the element names so that
            // the reaction itself is shown.
            if (kind == 2)
                gameWidget_->showGroups(groupA, groupB, true);
            else
                gameWidget_->showReaction(first, groupA, second, groupB);
            if (!self) return;
        }
        event = kind == 2 ? "use_hint_2" : "use_hint_3";
    } else {
        return;
    }
    Event used(event, this);
    EventDispatcher::instance().dispatch(&used);
    if (!self) return;
    if (GameFlow* flow = GameFlow::instance()) flow->useHint(kind);
}

// --- toolbar and badge ---------------------------------------------------------------------------

void LayoutGroupsLandscape::refreshToolbar() {
    Widget* toolbar = findChild("toolbar", true);
    if (!toolbar) return;
    Widget* pause = toolbar->findChild("pause", true);
    Widget* back = toolbar->findChild("back", true);
    Widget* next = toolbar->findChild("next_episode", true);
    Widget* hint = toolbar->findChild("hint", true);
    Widget* hintItem = toolbar->findChild("hints", true);  // the hint items with the hint button
    // Without the game widget it is not known whether groups are open, so all buttons stay as they
    // are.
    if (!gameWidget_) return;
    // Pause and back are exact opposites: pause shows while the groups are closed, back while any
    // are open.
    const bool closed = gameWidget_->isShowingClosedGroups();
    setShown(pause, closed);
    setShown(back, !closed);
    Game* game = currentGame();
    // A completed game swaps the hint button and its items for the next episode button. Without a
    // game it counts as not completed, so hints stay visible.
    const bool done = game && game->isCompleted();
    setShown(next, done);
    setShown(hint, !done);
    setShown(hintItem, !done);
}

// The images stop at three: counts of 3 and 12 both give "interface/new3.png". A count of 0 gives
// an empty name, meaning no badge.
std::string LayoutGroupsLandscape::badgeImageFor(int32_t count) {
    if (count == 0) return std::string();
    if (count == 1) return "interface/new1.png";
    if (count == 2) return "interface/new2.png";
    return "interface/new3.png";
}

JImage* LayoutGroupsLandscape::findBadge() { return LogBadge::find(*this); }

void LayoutGroupsLandscape::setBadgeImage(const std::string& name) {
    if (badge_.set(*this, name)) setLayoutDirty(true);
}

void LayoutGroupsLandscape::releaseBadgeImage() { badge_.release(*this); }

// --- commands --------------------------------------------------------------------------------------

bool LayoutGroupsLandscape::cmdLayoutChanged(const std::vector<std::string>& /*params*/) {
    refreshToolbar();
    return true;
}

bool LayoutGroupsLandscape::cmdCloseGroups(const std::vector<std::string>& /*params*/) {
    if (!gameWidget_) return false;
    gameWidget_->queueCloseGroups();
    return true;
}

bool LayoutGroupsLandscape::cmdCloseGroup(const std::vector<std::string>& params) {
    if (!gameWidget_ || params.empty()) return false;
    // "right" or "1" selects pane 1; any other word falls to pane 0.
    gameWidget_->queueCloseGroup(params[0] == "right" || params[0] == "1" ? 1 : 0);
    return true;
}

// The first parameter names the panel and the optional second one the transition, which is empty
// if left out. Only a missing panel name gives false.
bool LayoutGroupsLandscape::cmdLeftPane(const std::vector<std::string>& params) {
    if (params.empty()) return false;
    if (gameWidget_) gameWidget_->showPanel(0, params[0], params.size() > 1 ? params[1] : std::string());
    return true;
}

bool LayoutGroupsLandscape::cmdRightPane(const std::vector<std::string>& params) {
    if (params.empty()) return false;
    if (!gameWidget_) return true;
    const std::string transition = params.size() > 1 ? params[1] : std::string();
    // the log button opens the log, and closes it when it is open
    if (params[0] == kLogPanel && gameWidget_->getPane(1) && gameWidget_->getPane(1)->getCurrentPane() == kLogPanel)
        gameWidget_->closeLogPanel(1, transition);
    else
        gameWidget_->showPanel(1, params[0], transition);
    return true;
}

// Shows a complete hint reaction in the panes without going through useHint, so neither a hint is
// spent nor a "use_hint" event sent. If the search yields no sources or no result, the player gets
// a message box instead, with no listener for its answer.
bool LayoutGroupsLandscape::cmdInitialize(const std::vector<std::string>& /*params*/) {
    LogicReactionInfo reaction;
    getHintReaction(reaction, 3);
    if (reaction.sources.names.empty() || reaction.result.names.empty()) {
        if (Application* app = Application::instance())
            app->showMessageBox(nullptr, 0, "HINT_NO_ELEMENTS_CANT_DO", "DISMISS", std::string());
        return true;
    }
    auto source = reaction.sources.names.begin();
    const std::string first = *source;
    // A single source name stands for an element combined with itself: sources holding only A give
    // the pair A and A.
    const std::string second = reaction.sources.names.size() > 1 ? *std::next(source) : first;
    const LogicElementInfo* a = visibleElement(first);
    const LogicElementInfo* b = visibleElement(second);
    if (gameWidget_)
        gameWidget_->showReaction(first, a ? a->group : std::string(), second, b ? b->group : std::string());
    return true;
}

bool LayoutGroupsLandscape::cmdShowHints(const std::vector<std::string>& /*params*/) {
    toggleHintDialog();
    return true;
}

bool LayoutGroupsLandscape::cmdShowWay(const std::vector<std::string>& /*params*/) {
    showHintReaction();
    return true;
}

// Used by "show_way". It asks for the same kind of reaction as a hint but does not spend one.
void LayoutGroupsLandscape::showHintReaction() {
    const Watch self = watch();
    LogicReactionInfo reaction;
    getHintReaction(reaction, 3);
    std::string first, second;
    if (!HintDialogHolder::sourcePair(reaction, false, first, second)) return;
    const LogicElementInfo* a = visibleElement(first);
    const LogicElementInfo* b = visibleElement(second);
    if (!gameWidget_) return;
    // the two groups open, one on each side, with the first source selected; the player
    // makes the reaction
    gameWidget_->showGroups(a ? a->group : std::string(), b ? b->group : std::string(), true);
    // showGroups may have destroyed the layout or dropped the widget, so both are tested before
    // the selection is queued.
    if (!self || !gameWidget_) return;
    gameWidget_->queueSelectElement(first, 0);
}

// Picks where to go by priority: the next game in the package list, then the "GameOver" page for
// the main game, then back from a quest or puzzle. Other types send the layout command with only
// the transition.
bool LayoutGroupsLandscape::cmdNextEpisode(const std::vector<std::string>& /*params*/) {
    GameFlow* flow = GameFlow::instance();
    if (!flow) return true;
    const std::string current = flow->getCurrentGameName();
    const std::string next = flow->getPackageList().getNextGame(current);
    if (!next.empty()) {
        // The next game is marked before "play_episode" is sent, so the mark is in place when that
        // game starts.
        if (Application* app = Application::instance()) GameModule::of(*app).markFirstShowRevavi(*app, next);
        appCommand("play_episode", {next, "crossfade"});
        const std::string empty;
        EventDispatcher::instance().post("event_step_next_episode", this, &empty);
        return true;
    }
    if (flow->isCurrentMain()) {
        appCommand("layout", {"GameOver", "crossfade"});
        return true;
    }
    Game* game = flow->getCurrentGame();
    // Without a current game the type is empty and the last branch is taken.
    const std::string type = game ? game->getType() : std::string();
    if (type == "quest" || type == "puzzle")
        appCommand("layout", {"back", "crossfade"});
    else
        appCommand("layout", {"crossfade"});
    return true;
}

bool LayoutGroupsLandscape::cmdLayout(const std::vector<std::string>& params) {
    // Passed on unchanged to the application, which does the page switch.
    appCommand("layout", params);
    return false;
}

bool LayoutGroupsLandscape::cmdLocation(const std::vector<std::string>& /*params*/) {
    if (GameFlow* flow = GameFlow::instance()) flow->getLocationGame();
    return true;
}
