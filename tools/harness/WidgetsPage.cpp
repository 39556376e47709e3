#include "WidgetsPage.h"

#include <cstdio>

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

WidgetsPage::WidgetsPage() : LayoutFilePage("widgets", "harness_widgets.xml") {}

Widget* WidgetsPage::makeRoot() { return new ClickLogger(); }
