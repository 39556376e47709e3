#include "LayoutsPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "graphics/ofGraphics.h"
#include "gui/CommandHandler.h"
#include "ofUtils.h"

const char* const LayoutsPage::kStartPage = "MainMenu";

namespace {

const int kEscape = 27;

}  // namespace

LayoutsPage::LayoutsPage() = default;

LayoutsPage::~LayoutsPage() {
    if (app_) CommandHandler::unregister("", app_.get());
    app_.reset();
}

void LayoutsPage::setup() {
    ofBackground(0, 0, 0);
    app_ = makeHarnessApplication(true);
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
        logLine("layout " + shownName_);
    }
    if (app_->isExitQuestionShown() && !exitQuestionLogged_) {
        exitQuestionLogged_ = true;
        logLine("exit question");
    }
}

void LayoutsPage::draw(int width, int height) {
    fitDesign(width, height, 1366, 768);
    ofFill();
    app_->draw();
}

void LayoutsPage::mousePressed(int x, int y, int button) {
    if (button == 0) app_->touchDown(logicalPoint(x, y));
}

void LayoutsPage::mouseReleased(int x, int y, int button) {
    if (button == 0) app_->touchUp(logicalPoint(x, y));
}

void LayoutsPage::keyPressed(int key) {
    if (key == kEscape) app_->back();
}
