// The demo's box of an unlockable display feature ("message_box/message_box_unlock_frame_progress.xml"
// of every window shape) in its finished state: it says what the feature does, shows the
// feature's icon and no text but its message and its button's.
#include "game/MessageBoxFrameProgress.h"

#include <gtest/gtest.h>

#include <string>

#include "DemoImages.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/XmlDocumentCache.h"
#include "title/TitleRegistry.h"

namespace {

// Whether the widget and every ancestor up to the box are shown.
bool seen(Widget* widget, const Widget* box) {
    for (Widget* w = widget; w && w != box; w = w->getParent())
        if (!w->isVisible()) return false;
    return true;
}

bool below(const Widget* widget, const Widget* ancestor) {
    for (const Widget* w = widget; w; w = w->getParent())
        if (w == ancestor) return true;
    return false;
}

void collect(Widget* widget, std::vector<Widget*>& out) {
    for (Widget* child : widget->children()) {
        out.push_back(child);
        collect(child, out);
    }
}

TEST(MessageBoxFrameProgressDemo, TheFinishedBoxShowsTheFeaturesIconAndNoStrayText) {
    registerAllClasses();
    DemoImages demo;
    for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) {
        for (const char* feature : {"gray", "dotted", "disable_repetitions"}) {
            SCOPED_TRACE(std::string(aspect) + " " + feature);
            clearXmlDocumentCache();
            demo.app.setAspectFolder(aspect);
            MessageBoxFrameProgress box(feature);
            box.prepare();  // no opened elements and no threshold: finished
            Widget* finish = box.findChild("finish", true);
            ASSERT_NE(finish, nullptr);
            ASSERT_TRUE(finish->isVisible());
            Widget* middle = box.findChild("middle", true);
            ASSERT_NE(middle, nullptr);

            std::vector<Widget*> all;
            collect(&box, all);
            int icons = 0;
            for (Widget* widget : all) {
                if (!seen(widget, &box)) continue;
                if (auto* label = dynamic_cast<Label*>(widget)) {
                    if (widget->getName() == "msg") continue;
                    EXPECT_TRUE(below(widget, middle)) << "a text off the button: " << widget->getName() << " '"
                                                       << label->getText() << "'";
                } else if (auto* image = dynamic_cast<JImage*>(widget)) {
                    if (!below(widget, finish)) continue;
                    ++icons;
                    EXPECT_EQ(widget->getName(), feature);
                    EXPECT_NE(image->getImage(), nullptr) << "no picture " << image->getImagePath();
                }
            }
            EXPECT_EQ(icons, 1) << "the feature's own icon";
            box.unload();
        }
    }
}

}  // namespace
