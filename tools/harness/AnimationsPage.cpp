#include "AnimationsPage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/Command.h"
#include "gui/CommandHandler.h"
#include "gui/EventDispatcher.h"
#include "gui/Widget.h"

AnimationsPage::AnimationsPage() = default;

AnimationsPage::~AnimationsPage() {
    page_.reset();
    app_.reset();
}

void AnimationsPage::setup() {
    ofBackground(20, 20, 30);
    if (!Application::instance()) {
        app_.reset(new Application());
        app_->setResourceRoot("data");
        app_->setAspectFolder("1366x768");
        Application::setInstance(app_.get());
    }
    EventDispatcher::instance().addListener("harness_pulsed", this);
    page_.reset(new Widget("animations"));
    page_->setXmlFile("harness_animations.xml");
    page_->prepare();
    page_->activate();
}

void AnimationsPage::update() {
    double elapsed = 16;
    page_->update(elapsed);
}

void AnimationsPage::draw(int width, int height) {
    // the 1024 x 768 design fitted into the window, as the application's frame drawing does
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = screen.usableWidth = static_cast<uint32_t>(width);
    screen.windowHeight = screen.usableHeight = static_cast<uint32_t>(height);
    screen.logicalWidth = 1024;
    screen.logicalHeight = 768;
    screen.recalculate();
    ofPushMatrix();
    ofTranslate(static_cast<float>(screen.offsetX), static_cast<float>(screen.offsetY), 0);
    ofScale(screen.fitScale, screen.fitScale, 1);
    ofFill();
    page_->draw();
    ofPopMatrix();
}

void AnimationsPage::mousePressed(int x, int y, int button) {
    std::vector<std::string> params{"play", "force"};
    EventDispatcher::instance().post("harness_pulse", this, &params);
}

void AnimationsPage::keyPressed(int key) {
    if (key != 'p' && key != 'P') return;
    spinPaused_ = !spinPaused_;
    CommandHandler::dispatch(Command(spinPaused_ ? "pause" : "play", {}, "harness_spin"));
    std::printf("harness: spinner %s\n", spinPaused_ ? "paused" : "resumed");
    std::fflush(stdout);
}

bool AnimationsPage::onEvent(Event* event) {
    std::printf("harness: pulse done\n");
    std::fflush(stdout);
    return false;
}
