#include "ButtonsPage.h"

#include <cstdio>

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/Event.h"
#include "gui/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/TabWidget.h"
#include "gui/Widget.h"

namespace {

void logLine(const std::string& text) {
    std::printf("harness: %s\n", text.c_str());
    std::fflush(stdout);
}

// Fits the 1024 x 768 design into the window, as the application's frame drawing does.
void fitDesign(int width, int height) {
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = screen.usableWidth = static_cast<uint32_t>(width);
    screen.windowHeight = screen.usableHeight = static_cast<uint32_t>(height);
    screen.logicalWidth = 1024;
    screen.logicalHeight = 768;
    screen.recalculate();
}

}  // namespace

ButtonsPage::ButtonsPage() = default;

ButtonsPage::~ButtonsPage() {
    EventDispatcher::instance().removeListener(this);
    if (page_) {
        page_->deactivate();
        page_->unload();
    }
    page_.reset();
    app_.reset();
}

void ButtonsPage::setup() {
    ofBackground(20, 20, 30);
    if (!Application::instance()) {
        app_.reset(new Application());
        app_->setResourceRoot("data");
        app_->setAspectFolder("1366x768");
        // the demo art is drawn at one picture pixel per design unit
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app_->setImageManager(std::move(images));
        Application::setInstance(app_.get());
    }
    fitDesign(1024, 768);
    EventDispatcher& bus = EventDispatcher::instance();
    bus.addListener("e_demo_button", this);
    bus.addListener("e_demo_switched", this);
    page_.reset(new Widget("buttons"));
    page_->setXmlFile("harness_buttons.xml");
    page_->prepare();
    page_->activate();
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

void ButtonsPage::update() {
    double elapsed = 16;
    page_->update(elapsed);
}

void ButtonsPage::draw(int width, int height) {
    fitDesign(width, height);
    ScreenScale& screen = ScreenScale::instance();
    ofPushMatrix();
    ofTranslate(static_cast<float>(screen.offsetX), static_cast<float>(screen.offsetY), 0);
    ofScale(screen.fitScale, screen.fitScale, 1);
    ofEnableAlphaBlending();
    page_->draw();
    ofPopMatrix();
}

void ButtonsPage::mousePressed(int x, int y, int button) {
    ofPoint p = ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
    if (Application::instance()) Application::instance()->setLastTouch(p);
    page_->touchDown(p);
    JButton* demo = dynamic_cast<JButton*>(page_->findChild("demo_button", false));
    if (demo && demo->isPressed()) logLine("demo button pressed");
}

void ButtonsPage::mouseReleased(int x, int y, int button) {
    ofPoint p = ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
    if (Application::instance()) Application::instance()->setLastTouch(p);
    page_->touchUp(p);
    logSelectedTab();
}

bool ButtonsPage::onEvent(Event* event) {
    if (event->name() == "e_demo_button") logLine("demo button clicked");
    if (event->name() == "e_demo_switched") logLine("switch posted e_demo_switched");
    return false;
}
