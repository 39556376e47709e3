#pragma once
// The demo page of the scroll view and the progress bars, built from "harness_scroll.xml": a
// list of 40 rows to drag, fling, tap and turn with the wheel, bars growing from each side, a
// radial bar and the splash's loading bar. A press or drag on a bar sets its value from the
// pointer; the wheel over a bar changes it by 0.05 a turn, elsewhere it scrolls the list.
// Logged lines (for tests):
//   "harness: row N clicked"              a row's click event
//   "harness: list at rest y=Y"           the list's content offset once it stops moving
//   "harness: bar NAME at V"              a bar's new value
#include <memory>
#include <string>

#include "LayoutFilePage.h"
#include "core/EventListener.h"
#include "ofTypes.h"

class Device;
class ScrollView;

class ScrollPage : public LayoutFilePage, public EventListener {
public:
    // The list's frame in the 1024 x 768 design, its rows' height, and the bars' frames.
    static constexpr int kListX = 40, kListY = 60, kListW = 360, kListH = 600, kRowH = 60;
    static constexpr int kEastX = 480, kEastY = 80, kEastW = 300, kEastH = 30;
    static constexpr int kRadialX = 640, kRadialY = 220, kRadialSize = 160;

    ScrollPage();
    ~ScrollPage() override;

    void setup() override;
    void update() override;
    void mousePressed(int x, int y, int button) override;
    void mouseDragged(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseWheel(int x, int delta) override;
    bool onEvent(Event* event) override;

protected:
    // Blends the art's alpha instead of setting the fill.
    void beginDrawing() override;

private:
    ScrollView* list();
    // The bar whose frame holds the design point; null when none does.
    Widget* barAt(const ofPoint& point);
    // The value a bar shows for a pointer at the design point (along its growth).
    static double valueAt(Widget* bar, const ofPoint& point);
    void setBar(Widget* bar, double value);

    std::unique_ptr<Device> device_;
    Device* previousDevice_ = nullptr;
    Widget* draggedBar_ = nullptr;
    float lastY_ = 0;
    bool moving_ = true;
};
