/*
 * Loads one layout into a root widget and drives it by hand: update advances it, draw fits the
 * design into the window, and the pointer handlers turn window pixels into design units with that
 * same fit. setup must come first, as the other handlers use page_ without a check. Subclasses
 * change the root through makeRoot and the drawing state through beginDrawing.
 */
#include "LayoutFilePage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/Widget.h"

LayoutFilePage::LayoutFilePage(std::string rootName, std::string xmlFile, bool oneToOneArt)
    : rootName_(std::move(rootName)), xmlFile_(std::move(xmlFile)), oneToOneArt_(oneToOneArt) {}

LayoutFilePage::~LayoutFilePage() {
    // The widgets go before the application they were loaded under. A subclass may have reset both
    // already, which makes these calls do nothing.
    page_.reset();
    app_.reset();
}

Widget* LayoutFilePage::makeRoot() { return new Widget(); }

void LayoutFilePage::beginDrawing() { ofFill(); }

void LayoutFilePage::setup() {
    ofBackground(20, 20, 30);
    // When an application is already current, app_ stays null and the destructor leaves that
    // application alone.
    if (!Application::instance()) {
        app_ = makeHarnessApplication(oneToOneArt_);
        Application::setInstance(app_.get());
    }
    // Called from setup and not from the constructor, where a subclass's makeRoot would not be
    // reached yet. The name and file must be set before prepare loads the layout.
    page_.reset(makeRoot());
    page_->setName(rootName_);
    page_->setXmlFile(xmlFile_);
    page_->prepare();
    page_->activate();
}

void LayoutFilePage::update() {
    // A fixed step instead of measured time ties the animation to the frame count: after 10
    // updates it stands at 160 ms on any machine.
    double elapsed = 16;
    page_->update(elapsed);
}

void LayoutFilePage::draw(int width, int height) {
    // Fitted anew every frame, so a resized window is followed, and pointer positions are
    // converted with the fit of the last drawn frame.
    fitDesign(width, height, 1024, 768);
    ScreenScale& screen = ScreenScale::instance();
    ofPushMatrix();
    ofTranslate(static_cast<float>(screen.offsetX), static_cast<float>(screen.offsetY), 0);
    ofScale(screen.fitScale, screen.fitScale, 1);
    beginDrawing();
    page_->draw();
    ofPopMatrix();
}

void LayoutFilePage::mousePressed(int x, int y, int button) {
    ofPoint p = logicalPoint(x, y);
    // Stored before the touch is passed on, so a widget that reads the last touch while handling
    // it gets this point.
    if (Application::instance()) Application::instance()->setLastTouch(p);
    page_->touchDown(p);
}

void LayoutFilePage::mouseReleased(int x, int y, int button) {
    ofPoint p = logicalPoint(x, y);
    if (Application::instance()) Application::instance()->setLastTouch(p);
    page_->touchUp(p);
}

void LayoutFilePage::mouseDragged(int x, int y, int button) {
    ofPoint p = logicalPoint(x, y);
    if (Application::instance()) Application::instance()->setLastTouch(p);
    page_->touchMoved(p);
}

void LayoutFilePage::mouseMoved(int x, int y) {
    ofPoint p = logicalPoint(x, y);
    if (Application::instance()) Application::instance()->setLastTouch(p);
}

void LayoutFilePage::mouseWheel(int x, int delta) {
    // The turn travels in the y component. The pointer's x is not needed, as mouseMoved has
    // already stored the position as the last touch.
    page_->mouseScrolled(ofPoint(0, static_cast<float>(delta), 0));
}
