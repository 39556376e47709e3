/*
 * Runs three small tutorials that turn bus events into counters or flags in onEvent() and act on
 * them later in step(). The search and hint kinds count, show one arrow and move to state 1; the
 * next event makes the check remove the arrow, and the step then ends the tutorial or starts a new
 * round. The dialog kind shows a message box instead and finishes in its closing callback. Each
 * onEvent() ends in the base version, without which the step would not run again.
 */
#include "screens/TutorialConditions.h"

#include <tinyxml.h>

#include <string>

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "core/JEvent.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameFlow.h"
#include "graphics/ScreenScale.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "screens/TutorialCreateLava.h"
#include "utils/StringUtils.h"

namespace {

std::string currentGameName() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getCurrentGameName() : std::string();
}

bool isPortraitAspect() {
    // Without an application or a layout manager the answer is false, so callers take the
    // landscape form.
    Application* app = Application::instance();
    LayoutManager* layouts = app ? app->getLayoutManager() : nullptr;
    return layouts && !layouts->isLandscape();
}

// The hint commodity's own test: no free and no bought hint left.
bool isHintUsedUp(const char* name) {
    Commodities* registry = Commodities::instance();
    // The cast gives null for a missing registry, an unknown name or a commodity of another class,
    // and all of these count as not used up.
    auto* hint = dynamic_cast<CommodityHint*>(registry ? registry->get(name) : nullptr);
    return hint && hint->getFreeAmount() == 0 && hint->getBoughtAmount() == 0 && hint->getAmount() == 0;
}

}  // namespace

// --- the search tutorial --------------------------------------------------------------------

TutorialShowSearch::TutorialShowSearch() { listenTo({"event_element_selected", "event_group_layout_changed"}); }

TutorialShowSearch::~TutorialShowSearch() { stopListening(); }

bool TutorialShowSearch::onEvent(Event* event) {
    // Counting stops once the arrow is up, so the event that takes the arrow away adds nothing.
    if (event && state_ == 0) {
        if (event->name() == "event_group_layout_changed") ++browseCount_;
        if (event->name() == "event_element_selected") browseCount_ = 0;
    }
    return TutorialCondition::onEvent(event);
}

void TutorialShowSearch::step() {
    // State 1 means the arrow has been shown, and check() has already removed it. The state is set
    // before saveGame() so that the save holds kFinished. A save loaded with state 1 also ends
    // here, at its first check.
    if (state_ == 1) {
        upToDate_ = true;
        state_ = kFinished;
        stopListening();
        saveGame();
        return;
    }
    if (state_ != 0) return;
    Layout* screen = currentScreen();
    if (!screen) return;
    // The tenth layout change in a row passes this test. The count is kept while no button is
    // found, so each later event tries again, unless it is a selection, which puts the count back
    // to 0.
    if (browseCount_ > 9) {
        // the wide page's search button beside the left pane, else the portrait toolbar's (the
        // arrow above it, pointing down as at the hint button); a page without one keeps the
        // tip for a page that has it: it is used up only once the player has seen it
        const bool portrait = isPortraitAspect();
        Widget* button = screen->findChild("search_button_left", true);
        if (!button && portrait)
            if (Widget* toolbar = screen->findChild("toolbar", true)) button = toolbar->findChild("search", true);
        if (!button || !button->isVisible()) {
            upToDate_ = true;
            return;
        }
        popup_.showAtWidget("tutorial_arrow_search", "HINT_DLG_USE_SEACRH",
                            portrait ? TutorialPopup::kDown : TutorialPopup::kLeft, button, ofPoint(0, 0, 0));
        state_ = 1;
    }
    upToDate_ = true;
}

// --- the hint tutorial ----------------------------------------------------------------------

TutorialShowHint::TutorialShowHint() {
    listenTo({"event_element_reaction", "event_element_reaction_failed", "event_widget_did_change",
              "event_group_layout_changed", "event_open_hint_dialog"});
}

TutorialShowHint::~TutorialShowHint() { stopListening(); }

void TutorialShowHint::saveState(TiXmlElement* element) const {
    TutorialCondition::saveState(element);
    if (element) element->SetAttribute("index_amount", std::to_string(index_).c_str());
}

void TutorialShowHint::loadState(const TiXmlElement* element) {
    TutorialCondition::loadState(element);
    const char* text = element ? element->Attribute("index_amount") : nullptr;
    bool whole = false;
    const unsigned value = text ? parseUnsigned(text, whole) : 0;
    // The bound keeps the index inside kThresholds: "2" gives a threshold of 10, while "7" or a
    // missing attribute gives index 0 and a threshold of 3.
    index_ = whole && value <= kLastIndex ? value : 0;
    threshold_ = kThresholds[index_];
}

bool TutorialShowHint::onEvent(Event* event) {
    if (event && state_ == 0) {
        const std::string& name = event->name();
        if (name == "event_element_reaction") failures_ = 0;
        if (name == "event_element_reaction_failed") {
            ++failures_;
            const bool json = dynamic_cast<JEvent*>(event) != nullptr;
            // The index moves on here, but threshold_ keeps the old value until step() has
            // compared it. With index 0 the third failure makes the index 1, the step still sees 3
            // == 3 and shows the arrow, and only then does the threshold become 5. A failure that
            // is not a JEvent counts but leaves the index alone.
            if (index_ < kThresholds.size() && failures_ == kThresholds[index_] && json && index_ < kLastIndex)
                ++index_;
        }
    }
    if (event && event->name() == "event_open_hint_dialog") hintDialogOpened_ = true;
    return TutorialCondition::onEvent(event);
}

void TutorialShowHint::step() {
    if (hintDialogOpened_) {
        removeWidgets();
        hintDialogOpened_ = false;
    }
    // The event after the arrow opens a new round. The save keeps the index reached, and the
    // cleared flag makes the next check run the step in state 0.
    if (state_ == 1) {
        upToDate_ = false;
        state_ = 0;
        saveGame();
        return;
    }
    if (state_ != 0) return;
    Layout* screen = currentScreen();
    if (!screen) return;
    if (failures_ == threshold_) {
        const bool portrait = isPortraitAspect();
        Widget* toolbar = screen->findChild("toolbar", true);
        Widget* button = toolbar ? toolbar->findChild(portrait ? "hints" : "hint", true) : nullptr;
        int direction = TutorialPopup::kDown;
        if (!portrait) {
            const ScreenScale& scale = ScreenScale::instance();
            // A logical size of 1024 by 768 gives 1.33 and keeps the downward arrow, 1280 by 720
            // gives 1.78 and turns it left. A height of 0 gives ratio 0, so nothing is divided by
            // it.
            const double ratio = scale.logicalHeight ? static_cast<double>(scale.logicalWidth) / scale.logicalHeight : 0;
            if (ratio > 1.4) direction = TutorialPopup::kLeft;
        }
        // on the page, above the toolbar's hint cards drawn after the button, its plate and arrow
        // clear of their texts
        if (button) popup_.showAtWidget("tutorial_arrow_hint", "HINT_DLG_USE_HINT", direction, button, ofPoint(0, 0, 0));
        state_ = 1;
        threshold_ = kThresholds[index_];
        failures_ = 0;
    }
    upToDate_ = true;
}

// --- the hint-dialog tutorial ---------------------------------------------------------------

TutorialHintDialog::TutorialHintDialog() { listenTo({"event_open_hint_dialog"}); }

TutorialHintDialog::~TutorialHintDialog() { stopListening(); }

bool TutorialHintDialog::onEvent(Event* event) {
    if (event && state_ != kFinished && event->name() == "event_open_hint_dialog") {
        for (const char* name : {"hint1", "hint2", "hint3"}) {
            // One used-up hint is enough, so the search stops at the first.
            if (isHintUsedUp(name)) {
                dialogStage_ = kBoxDue;
                openedIn_ = currentGameName();
                break;
            }
        }
    }
    return TutorialCondition::onEvent(event);
}

void TutorialHintDialog::step() {
    if (dialogStage_ != kBoxDue) return;
    // the step runs only while this tutorial's own game is current, but every loaded game's
    // tutorial hears the bus: an opening of the hint dialog in another game is not this one's
    if (openedIn_ != currentGameName()) {
        dialogStage_ = 0;
        return;
    }
    // Set before the box is asked for: the up-to-date flag stays false while the box is open, so
    // later checks run this step again, and the changed stage stops them from showing a second
    // box.
    dialogStage_ = kFinished;
    if (Application* app = Application::instance())
        app->showPlainMessageBox("MESSAGEBOX_TUTORIAL_HINT_DIALOG_PAID", this, 0, "MESSAGEBOX_CONTINUE", std::string());
}

void TutorialHintDialog::dialogClosed(Dialog* /*dialog*/, int /*value*/) {
    // The tutorial ends here and not when the box appears, so a save made while the box is open
    // does not yet hold kFinished.
    upToDate_ = true;
    state_ = kFinished;
    saveGame();
}

// --- registration ----------------------------------------------------------------------------

void registerTutorialConditionClasses() {
    IM_REGISTER_CLASS("tutorial_show_search", TutorialShowSearch);
    IM_REGISTER_CLASS("tutorial_create_lava", TutorialCreateLava);
    IM_REGISTER_CLASS("tutorial_hint_dialog", TutorialHintDialog);
    IM_REGISTER_CLASS("tutorial_show_hint", TutorialShowHint);
}
