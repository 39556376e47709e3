#include "WidgetsPage.h"

#include <cstdio>

#include "app/Application.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/Widget.h"

namespace {

// Takes every touch that lands on it, so a click names the topmost widget under the pointer.
class ClickLogger : public Widget {
public:
    bool touchDown(const ofPoint& point) override {
        bool taken = Widget::touchDown(point);
        Widget* hit = this;
        while (hit->getCaptured()) hit = hit->getCaptured();
        std::printf("harness: touch on %s\n", hit == this ? "(page)" : Widget::fullPath(hit).c_str());
        std::fflush(stdout);
        return taken;
    }
};

}  // namespace

WidgetsPage::WidgetsPage() = default;

WidgetsPage::~WidgetsPage() {
    page_.reset();
    app_.reset();
}

void WidgetsPage::setup() {
    ofBackground(20, 20, 30);
    if (!Application::instance()) {
        app_.reset(new Application());
        app_->setResourceRoot("data");
        app_->setAspectFolder("1366x768");
        Application::setInstance(app_.get());
    }
    page_.reset(new ClickLogger());
    page_->setName("widgets");
    page_->setXmlFile("harness_widgets.xml");
    page_->prepare();
    page_->activate();
}

void WidgetsPage::update() {
    double elapsed = 16;
    page_->update(elapsed);
}

void WidgetsPage::draw(int width, int height) {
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

void WidgetsPage::mousePressed(int x, int y, int button) {
    ofPoint p = ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
    if (Application::instance()) Application::instance()->setLastTouch(p);
    page_->touchDown(p);
}

void WidgetsPage::mouseReleased(int x, int y, int button) {
    ofPoint p = ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
    if (Application::instance()) Application::instance()->setLastTouch(p);
    page_->touchUp(p);
}
