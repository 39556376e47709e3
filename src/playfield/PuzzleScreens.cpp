/*
 * Adds a win box, refusal boxes and the hand-over of a target element to a landscape and a
 * portrait play screen. Both layouts pass their life cycle, commands and dialog callbacks on to
 * PuzzleCommon, which looks the current game up at each use and keeps no pointer to it. The target
 * is read in prepare and handed on in deactivate, so prepare has to come first. Where a base-class
 * call might end the screen's life, a Watch taken before it is tested before members are used
 * again.
 */
#include "playfield/PuzzleScreens.h"

#include "app/Application.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "game/PuzzleGame.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "online/FullscreenPromoOperator.h"
#include "playfield/PaneControllerWidget.h"
#include "utils/ResourcePath.h"
#include "utils/SafeFormat.h"

namespace {

Game* currentPuzzleGame() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
}

std::string episodeParameter(const Game* game, const std::string& name) {
    const LogicEpisode* episode = game ? game->getEpisode() : nullptr;
    // No game, no episode and a parameter that is not set all come out as an empty string, so
    // callers test for emptiness only.
    return episode ? episode->getOr(name, std::string()) : std::string();
}

std::string localised(const std::string& key) {
    const Localization* texts = Localization::instance();
    return texts ? texts->getString(key) : key;
}

}  // namespace

// --- PuzzleCommon ----------------------------------------------------------------------------

PuzzleCommon::~PuzzleCommon() = default;

bool PuzzleCommon::shouldShowWinDialog() const {
    const Game* game = currentPuzzleGame();
    // A flag that was never set reads as empty, which differs from "1", so the first activation
    // after the win passes.
    return game && game->isCompleted() && game->getOr("showWinDlg", std::string()) != "1";
}

void PuzzleCommon::showWinDialog() {
    Game* game = currentPuzzleGame();
    // Built on first use and then reused; box_ stays the owner and the application gets the bare
    // pointer.
    if (!box_) box_.reset(new JMessageBox(kWinBoxFile));
    const std::string message = winMessage(game);
    if (game) {
        // Stored before the box is presented, so a further activation while the box is open does
        // not present it again.
        game->set("showWinDlg", "1");
        game->save();
    }
    const std::string button = localised("CONTINUE");
    if (Application* app = Application::instance())
        app->presentMessageBox(box_.get(), getDialogDelegate(), kWinTag, button, std::string(), message);
}

std::string PuzzleCommon::winMessage(Game* game) {
    const std::string fewestText = episodeParameter(game, "winMsg");
    auto* puzzle = dynamic_cast<PuzzleGame*>(game);
    const std::string longerKey = episodeParameter(game, "winMsgLonger");
    if (!puzzle || longerKey.empty()) return fewestText;
    // the reactions that stand: an undone one was taken out of the list and counts no more
    const long long made = static_cast<long long>(puzzle->getLastReactions().size());
    const long long fewest = puzzle->getProgress(false, false, false).second;
    // With a fewest of 5, made = 5 keeps the plain message, while made = 7 formats the longer text
    // with 7 and 5, in that order.
    if (made <= fewest) return fewestText;
    return safeFormat(localised(longerKey), {made, fewest});
}

void PuzzleCommon::showNoFreeSlotMessage() {
    if (Application* app = Application::instance())
        app->showMessageBox(getDialogDelegate(), kRefusalTag, localised("PUZ_NO_FREE_SLOT_MSG"), localised("CONTINUE"),
                            std::string());
}

void PuzzleCommon::showNotEnoughElementsMessage() {
    if (Application* app = Application::instance())
        app->showMessageBox(getDialogDelegate(), kRefusalTag, localised("PUZ_NO_ENOUGH_ELE_MSG"), localised("CONTINUE"),
                            std::string());
}

void PuzzleCommon::applyWinIcon(Dialog* box) {
    if (!box) return;
    const std::string name = episodeParameter(currentPuzzleGame(), "winIcon");
    Widget* icon = box->findChild("icon", true);
    if (!icon || name.empty()) return;
    // the picture path comes from episode data: it stays below the resource folder
    std::string path;
    if (!normalizeResourcePath(name, path)) return;
    // The win box is reused, so the picture of an earlier showing has to go or the two would lie
    // on top of each other.
    if (auto* old = dynamic_cast<JImage*>(icon->findChild("img", true))) Widget::destroy(old);
    JImage* picture = JImage::createWithImage(path, "img");
    if (!picture) return;
    picture->setOwned(true);
    picture->setContentMode(JImage::AspectFit);
    const ofRectangle& area = icon->getFrame();
    // The frame is relative to the icon widget, so only the size is taken over and the origin is
    // 0, 0.
    picture->setFrame(ofRectangle(0, 0, area.width, area.height));
    icon->addChild(picture, 0, true);
}

// target_ is a copy: it stays as read here even if the current game changes before deactivate.
void PuzzleCommon::readTarget() { target_ = episodeParameter(currentPuzzleGame(), "targetElement"); }

void PuzzleCommon::handOnTarget() {
    Application* app = Application::instance();
    if (!app) return;
    app->getMessageLists().clear(kTargetList);
    app->getMessageLists().add(kTargetList, target_);
}

bool PuzzleCommon::handleRefusal(const std::string& name, const std::vector<std::string>& params) {
    // A "msg_box" without a parameter is not taken and goes on to the base layout's handler.
    if (name != "msg_box" || params.empty()) return false;
    if (params[0] == "no_free_slot") {
        showNoFreeSlotMessage();
    } else if (params[0] == "no_enough_ele") {
        showNotEnoughElementsMessage();
    }
    return true;
}

void PuzzleCommon::offerPromotion(Dialog* box, int tag) {
    // Refusal boxes carry tag 0 and so close without a promotion.
    if (tag != kWinTag || !box) return;
    FullscreenPromoOperator::instance().showPromo();
}

// --- PuzzleLayout ----------------------------------------------------------------------------

PuzzleLayout::~PuzzleLayout() { CommandHandler::unregister(kHandlerName, this); }

void PuzzleLayout::prepare() {
    const Watch self = watch();
    LayoutGroupsLandscape::prepare();
    if (!self) return;
    readTarget();
    CommandHandler::registerHandler(kHandlerName, this);
}

void PuzzleLayout::activate() {
    const Watch self = watch();
    LayoutGroupsLandscape::activate();
    if (!self) return;
    if (shouldShowWinDialog()) showWinDialog();
    const Game* game = currentPuzzleGame();
    // Asks for completion itself, not for the win box, so a puzzle whose box was shown earlier
    // still opens on the log. This class has no branch for "left_pane"; the command falls through
    // to the landscape base.
    handleCommand("left_pane", {game && game->isCompleted() ? "log_panel" : "game"});
}

void PuzzleLayout::deactivate() {
    // Runs ahead of the base, so the target is already in the list while the base deactivates.
    handOnTarget();
    LayoutGroupsLandscape::deactivate();
}

void PuzzleLayout::unload() {
    // Listener and handler go before the base unloads, so neither events nor "puzzle" commands
    // meet an unloaded screen.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    CommandHandler::unregister(kHandlerName, this);
    LayoutGroupsLandscape::unload();
}

bool PuzzleLayout::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (handleRefusal(name, params)) return true;
    if (name == "change_pane") {
        changePane(params);
        return true;
    }
    return LayoutGroupsLandscape::handleCommand(name, params);
}

void PuzzleLayout::changePane(const std::vector<std::string>& params) {
    auto* pane = dynamic_cast<PaneControllerWidget*>(findChild("left", true));
    if (!pane) return;
    std::string name = params.empty() ? std::string("hints") : params[0];
    // Makes the command a toggle: sent twice without parameters, it first opens the hints and then
    // goes back.
    if (name == "hints" && pane->getCurrentPane() == "hints") name = "back";
    pane->switchTo(name, params.size() > 1 ? params[1] : std::string());
}

void PuzzleLayout::dialogShown(Dialog* dialog, int value) {
    if (value == kWinTag) applyWinIcon(dialog);
}

void PuzzleLayout::dialogClosed(Dialog* dialog, int value) { offerPromotion(dialog, value); }

// --- PuzzlePortraitLayout --------------------------------------------------------------------

PuzzlePortraitLayout::~PuzzlePortraitLayout() = default;

void PuzzlePortraitLayout::prepare() {
    const Watch self = watch();
    LayoutGroups::prepare();
    if (!self) return;
    // No command handler is registered here, unlike on the landscape screen, so unload needs no
    // counterpart.
    readTarget();
}

void PuzzlePortraitLayout::activate() {
    const Watch self = watch();
    LayoutGroups::activate();
    if (!self) return;
    if (shouldShowWinDialog()) showWinDialog();
}

void PuzzlePortraitLayout::deactivate() {
    handOnTarget();
    LayoutGroups::deactivate();
}

bool PuzzlePortraitLayout::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (handleRefusal(name, params)) return true;
    return LayoutGroups::handleCommand(name, params);
}

void PuzzlePortraitLayout::dialogShown(Dialog* dialog, int value) {
    if (value == kWinTag) applyWinIcon(dialog);
}

void PuzzlePortraitLayout::dialogClosed(Dialog* dialog, int value) {
    const Watch self = watch();
    // The portrait base handles closing dialogs too and goes first; the promotion follows only if
    // the screen is still there.
    LayoutGroups::dialogClosed(dialog, value);
    if (!self) return;
    offerPromotion(dialog, value);
}
