#include "LayoutsPage.h"

#include <cstdio>

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/CommandHandler.h"
#include "ofUtils.h"

const char* const LayoutsPage::kStartPage = "MainMenu";

namespace {

const int kEscape = 27;

ofPoint logical(int x, int y) {
    return ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
}

}  // namespace

LayoutsPage::LayoutsPage() = default;

LayoutsPage::~LayoutsPage() {
    if (app_) CommandHandler::unregister("", app_.get());
    app_.reset();
}

void LayoutsPage::setup() {
    ofBackground(0, 0, 0);
    app_.reset(new Application());
    app_->setResourceRoot("data");
    app_->setAspectFolder("1366x768");
    // the demo art is drawn at one picture pixel per design unit
    std::unique_ptr<ImageManager> images(new ImageManager());
    images->setVariant(0, {"1366x768", 1.0f});
    app_->setImageManager(std::move(images));
    Application::setInstance(app_.get());
    CommandHandler::registerHandler("", app_.get());
    app_->loadLayouts("layouts.xml");
    app_->changeLayout(kStartPage, "");
    lastFrameMs_ = ofGetSystemTime();
}

void LayoutsPage::update() {
    unsigned now = ofGetSystemTime();
    double elapsed = static_cast<double>(now - lastFrameMs_);
    lastFrameMs_ = now;
    app_->update(elapsed);

    // a page is logged once its switch has finished
    if (app_->getChangeWidgetController().getState() == ChangeWidgetController::Idle &&
        app_->getCurrentLayoutName() != shownName_) {
        shownName_ = app_->getCurrentLayoutName();
        std::printf("harness: layout %s\n", shownName_.c_str());
        std::fflush(stdout);
    }
    if (app_->isExitQuestionShown() && !exitQuestionLogged_) {
        exitQuestionLogged_ = true;
        std::printf("harness: exit question\n");
        std::fflush(stdout);
    }
}

void LayoutsPage::draw(int width, int height) {
    // the 1366 x 768 design fitted into the window
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = screen.usableWidth = static_cast<uint32_t>(width);
    screen.windowHeight = screen.usableHeight = static_cast<uint32_t>(height);
    screen.logicalWidth = 1366;
    screen.logicalHeight = 768;
    screen.recalculate();
    ofFill();
    app_->draw();
}

void LayoutsPage::mousePressed(int x, int y, int button) {
    if (button == 0) app_->touchDown(logical(x, y));
}

void LayoutsPage::mouseReleased(int x, int y, int button) {
    if (button == 0) app_->touchUp(logical(x, y));
}

void LayoutsPage::keyPressed(int key) {
    if (key == kEscape) app_->back();
}
