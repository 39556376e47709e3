/*
 * Shows a page of buttons and tabs and logs how they are used. Clicks arrive as events, while
 * presses and tab changes are found by inspecting the widgets once the base class has handled the
 * mouse. The last logged tab is remembered, so an unchanged selection is not logged again.
 */
#include "ButtonsPage.h"

#include "HarnessScreen.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "graphics/ofGraphics.h"
#include "gui/JButton.h"
#include "gui/TabWidget.h"
#include "gui/Widget.h"

ButtonsPage::ButtonsPage() : LayoutFilePage("buttons", "harness_buttons.xml", true) {}

ButtonsPage::~ButtonsPage() {
    stopListening();
    // The page is null if it was never built, for example when setup did not run.
    if (page_) {
        page_->deactivate();
        page_->unload();
    }
}

void ButtonsPage::setup() {
    fitDesign(1024, 768, 1024, 768);
    EventDispatcher& bus = EventDispatcher::instance();
    bus.addListener("e_demo_button", this);
    bus.addListener("e_demo_switched", this);
    LayoutFilePage::setup();
    // The remembered name is still empty here, so a tab selected from the start is logged too.
    logSelectedTab();
}

void ButtonsPage::logSelectedTab() {
    TabWidget* tabs = dynamic_cast<TabWidget*>(page_->findChild("tabs", false));
    if (!tabs) return;
    for (JButton* tab : tabs->getTabs()) {
        if (tab->getState() != "selected" || tab->getName() == selectedTab_) continue;
        selectedTab_ = tab->getName();
        logLine("tab " + selectedTab_ + " selected");
    }
}

void ButtonsPage::beginDrawing() { ofEnableAlphaBlending(); }

void ButtonsPage::mousePressed(int x, int y, int button) {
    // The base class goes first, so that isPressed below reflects this very press.
    LayoutFilePage::mousePressed(x, y, button);
    JButton* demo = dynamic_cast<JButton*>(page_->findChild("demo_button", false));
    if (demo && demo->isPressed()) logLine("demo button pressed");
}

void ButtonsPage::mouseReleased(int x, int y, int button) {
    LayoutFilePage::mouseReleased(x, y, button);
    logSelectedTab();
}

bool ButtonsPage::onEvent(Event* event) {
    if (event->name() == "e_demo_button") logLine("demo button clicked");
    if (event->name() == "e_demo_switched") logLine("switch posted e_demo_switched");
    return false;
}
