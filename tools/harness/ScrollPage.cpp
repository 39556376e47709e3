/*
 * Drives a scroll list and several progress bars from the pointer and the wheel. Presses, drags
 * and wheel turns are first tested against the bars; what no bar takes goes on to the base page
 * and so to the list. A pointer position becomes a value in valueAt(), and setBar() applies and
 * logs it. Meanwhile update() compares the list's offset between frames to tell when it has
 * stopped.
 */
#include "ScrollPage.h"

#include <cmath>
#include <cstdio>

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Device.h"
#include "graphics/ofGraphics.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/ProgressBar.h"
#include "gui/ProgressBarWidget.h"
#include "gui/RadialProgressBarWidget.h"
#include "gui/ScrollView.h"
#include "gui/SplashProgressBarWidget.h"
#include "gui/Widget.h"
#include "desktop/OGLVertexBuffer.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// The one device service the page's widgets need: vertex buffers for the radial bar.
class HarnessDevice : public Device {
public:
    VertexBuffer* createVertexBuffer(uint32_t count) override {
        // A count of zero gives null instead of an empty buffer.
        return count ? new OGLVertexBuffer(count) : nullptr;
    }
};

const char* const kBars[] = {"bar_east", "bar_west", "bar_north", "bar_south", "radial"};

std::string valueJson(double value) {
    char text[64];
    // Four decimals are kept, so 0.5 becomes {"val":0.5000}.
    std::snprintf(text, sizeof text, "{\"val\":%.4f}", value);
    return text;
}

}  // namespace

ScrollPage::ScrollPage() : LayoutFilePage("scroll", "harness_scroll.xml", true) {}

ScrollPage::~ScrollPage() {
    EventDispatcher::instance().removeListener(this);
    // page_ belongs to the base class and would otherwise be destroyed after device_. Taking it
    // down here lets its widgets go while the device that made their buffers is still alive and
    // current.
    if (page_) {
        page_->deactivate();
        page_->unload();
        page_.reset();
    }
    Device::setInstance(previousDevice_);
}

void ScrollPage::setup() {
    fitDesign(1024, 768, 1024, 768);
    // the radial bar asks the device for its buffer when the layout creates it
    previousDevice_ = Device::instance();
    device_.reset(new HarnessDevice());
    Device::setInstance(device_.get());
    EventDispatcher::instance().addListener("e_scroll_row", this);
    LayoutFilePage::setup();
    // The bars exist only after the base setup has built the page. The east bar is sent its own
    // value again so that the splash bar, which follows it, starts out equal.
    if (Widget* radial = page_->findChild("radial", false)) setBar(radial, 0.5);
    if (Widget* east = page_->findChild("bar_east", false)) {
        if (ProgressBar* model = dynamic_cast<ProgressBar*>(east)) setBar(east, model->getValue());
    }
    if (ScrollView* view = list()) lastY_ = view->getContent()->getPosition().y;
}

void ScrollPage::beginDrawing() { ofEnableAlphaBlending(); }

ScrollView* ScrollPage::list() { return dynamic_cast<ScrollView*>(page_->findChild("list", false)); }

void ScrollPage::update() {
    LayoutFilePage::update();
    ScrollView* view = list();
    if (!view) return;
    const float y = view->getContent()->getPosition().y;
    // An unchanged offset counts as rest only once the drag has ended, so a list held still under
    // the pointer is not reported. moving_ starts true, so the first rest is logged even if the
    // list has never moved.
    if (y != lastY_) {
        moving_ = true;
    } else if (moving_ && !view->isDragging()) {
        moving_ = false;
        char text[64];
        std::snprintf(text, sizeof text, "list at rest y=%.2f", y);
        logLine(text);
    }
    lastY_ = y;
}

Widget* ScrollPage::barAt(const ofPoint& point) {
    // The first match in kBars order wins. Left and top edges belong to a frame, right and bottom
    // edges do not, so bars that touch never share a point.
    for (const char* name : kBars) {
        Widget* bar = page_->findChild(name, false);
        if (!bar) continue;
        const ofRectangle f = bar->getFrame();
        if (f.x <= point.x && point.x < f.x + f.width && f.y <= point.y && point.y < f.y + f.height) return bar;
    }
    return nullptr;
}

double ScrollPage::valueAt(Widget* bar, const ofPoint& point) {
    const ofRectangle f = bar->getFrame();
    // Fractions of the frame, not clamped: a drag past the edge gives a value below 0 or above 1.
    // For a frame at x 480 and 300 wide, a pointer at x 555 gives across = 0.25.
    const double across = (point.x - f.x) / f.width, down = (point.y - f.y) / f.height;
    if (dynamic_cast<RadialProgressBarWidget*>(bar)) {
        // clockwise from the top
        double degrees = std::atan2(point.y - (f.y + f.height / 2), point.x - (f.x + f.width / 2)) * 180 / M_PI + 90;
        // With y growing downwards, the sum is 0 at the top, 90 at the right and 270 at the left.
        // Only the upper left quarter comes out negative: -135 + 90 = -45 becomes 315, a value of
        // 0.875.
        if (degrees < 0) degrees += 360;
        return degrees / 360;
    }
    ProgressBarWidget* linear = dynamic_cast<ProgressBarWidget*>(bar);
    // A widget that is not a ProgressBarWidget is treated as growing east.
    switch (linear ? linear->getDirection() : ProgressBarWidget::East) {
        case ProgressBarWidget::North: return 1 - down;
        case ProgressBarWidget::South: return down;
        case ProgressBarWidget::West: return 1 - across;
        default: return across;
    }
}

void ScrollPage::setBar(Widget* bar, double value) {
    ProgressBar* model = dynamic_cast<ProgressBar*>(bar);
    if (!model) return;
    if (bar->getName() == "bar_east") {
        // the east bar listens to its event; the splash bar follows it through the loading event
        JEvent event("e_demo_progress", this, valueJson(value));
        EventDispatcher::instance().dispatch(&event);
        // Built after the first dispatch, so it carries the value the bar holds by then, not the
        // one asked for.
        JEvent loading(SplashProgressBarWidget::kProgressEvent, this, valueJson(model->getValue()));
        EventDispatcher::instance().dispatch(&loading);
    } else {
        model->setValue(value);
    }
    char text[96];
    std::snprintf(text, sizeof text, "bar %s at %.2f", bar->getName().c_str(), model->getValue());
    logLine(text);
}

void ScrollPage::mousePressed(int x, int y, int button) {
    const ofPoint p = logicalPoint(x, y);
    if (Widget* bar = barAt(p)) {
        // The wheel handler gets no full pointer position and looks for its bar at the last touch,
        // so a press on a bar has to record it here.
        if (Application::instance()) Application::instance()->setLastTouch(p);
        draggedBar_ = bar;
        setBar(bar, valueAt(bar, p));
        return;
    }
    LayoutFilePage::mousePressed(x, y, button);
}

void ScrollPage::mouseDragged(int x, int y, int button) {
    // The bar taken by the press keeps the drag even when the pointer leaves its frame, until the
    // release.
    if (draggedBar_) {
        setBar(draggedBar_, valueAt(draggedBar_, logicalPoint(x, y)));
        return;
    }
    LayoutFilePage::mouseDragged(x, y, button);
}

void ScrollPage::mouseReleased(int x, int y, int button) {
    if (draggedBar_) {
        draggedBar_ = nullptr;
        return;
    }
    LayoutFilePage::mouseReleased(x, y, button);
}

void ScrollPage::mouseWheel(int x, int delta) {
    Application* app = Application::instance();
    Widget* bar = app ? barAt(app->getLastTouch()) : nullptr;
    if (bar) {
        ProgressBar* model = dynamic_cast<ProgressBar*>(bar);
        // A negative delta raises the value: 0.50 becomes 0.55.
        if (model) setBar(bar, model->getValue() + (delta < 0 ? 0.05 : -0.05));
        return;
    }
    LayoutFilePage::mouseWheel(x, delta);
}

bool ScrollPage::onEvent(Event* event) {
    JEvent* row = dynamic_cast<JEvent*>(event);
    // The cast also yields null for a null event, so name() is reached only with a real one. A row
    // event without a usable "row" number is logged as -1.
    if (!row || event->name() != "e_scroll_row") return false;
    logLine("row " + std::to_string(row->document()->getMember("row").asIntOr(-1)) + " clicked");
    return false;
}
