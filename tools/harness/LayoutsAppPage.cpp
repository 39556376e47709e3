/*
 * Runs an Application inside a harness page. A derived page's setup calls createApplication() and
 * then startLayouts(), after which frames, drawing and input are passed on to app_. The forwarding
 * methods use app_ without a null check, so both calls must come before the first frame or event.
 */
#include "LayoutsAppPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "core/CommandHandler.h"
#include "graphics/ofGraphics.h"
#include "ofUtils.h"

namespace {
const int kEscape = 27;
}

LayoutsAppPage::LayoutsAppPage() = default;

LayoutsAppPage::~LayoutsAppPage() { releaseApplication(); }

void LayoutsAppPage::createApplication() {
    app_ = makeHarnessApplication(true);
    Application::setInstance(app_.get());
}

void LayoutsAppPage::startLayouts(const char* startPage, bool markLoaded) {
    CommandHandler::registerHandler("", app_.get());
    app_->loadLayouts("layouts.xml");
    if (markLoaded) app_->setLoaded(true);
    app_->changeLayout(startPage, "");
    lastFrameMs_ = ofGetSystemTime();
}

void LayoutsAppPage::releaseApplication() {
    // The handler is unregistered while the raw pointer is still valid. A second call does
    // nothing, which lets a derived destructor release early and this class's destructor call
    // again.
    if (app_) CommandHandler::unregister("", app_.get());
    app_.reset();
}

void LayoutsAppPage::update() {
    unsigned now = ofGetSystemTime();
    // Subtracting as unsigned first keeps the difference small and positive even if the counter
    // wraps past zero.
    double elapsed = static_cast<double>(now - lastFrameMs_);
    lastFrameMs_ = now;
    app_->update(elapsed);
    if (app_->getChangeWidgetController().getState() == ChangeWidgetController::Idle &&
        app_->getCurrentLayoutName() != shownName_) {
        shownName_ = app_->getCurrentLayoutName();
        logLine("layout " + shownName_);
    }
}

void LayoutsAppPage::draw(int width, int height) {
    fitDesign(width, height, 1366, 768);
    ofFill();
    app_->draw();
}

void LayoutsAppPage::mousePressed(int x, int y, int button) {
    if (button == 0) app_->touchDown(logicalPoint(x, y));
}

void LayoutsAppPage::mouseReleased(int x, int y, int button) {
    if (button == 0) app_->touchUp(logicalPoint(x, y));
}

void LayoutsAppPage::keyPressed(int key) {
    if (key == kEscape) app_->back();
}
