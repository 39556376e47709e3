/*
 * Checks how an effector gets its widget: bind looks its path up below a root and otherwise keeps
 * a preset target or takes the fallback. A counting subclass shows which of these ways go through
 * the virtual setTarget.
 */
#include <gtest/gtest.h>

#include "EffectorTestSupport.h"
#include "gui/EffectorWidget.h"
#include "gui/Widget.h"

namespace {

class CountingTarget : public EffectorWidget {
public:
    void setTarget(Widget* widget) override {
        ++calls;
        // Passes the widget on, since the base class is what stores the target.
        EffectorWidget::setTarget(widget);
    }
    int calls = 0;
};

}  // namespace

TEST(EffectorWidget, BindFollowsThePathOrTakesTheFallback) {
    Widget root("root"), panel("panel"), icon("icon"), fallback("fallback");
    root.addChild(&panel, 0, true);
    panel.addChild(&icon, 0, true);

    CountingTarget byPath;
    loadFromXml(byPath, "<EfxAlpha path='panel/icon'/>");
    // The path starts at the root's children and does not name the root itself.
    EXPECT_EQ(byPath.path, "panel/icon");
    EXPECT_EQ(byPath.bind(&root, &fallback), &icon);
    EXPECT_EQ(byPath.calls, 1);

    CountingTarget recursive;
    // The star stands in for the panel, so the icon is found one level deeper.
    recursive.path = "*/icon";
    EXPECT_EQ(recursive.bind(&root, &fallback), &icon);

    // a path that finds nothing still goes through setTarget, then the fallback is stored
    CountingTarget missing;
    missing.path = "panel/nothing";
    EXPECT_EQ(missing.bind(&root, &fallback), &fallback);
    EXPECT_EQ(missing.target, &fallback);
    EXPECT_EQ(missing.calls, 1);

    CountingTarget noPath;
    EXPECT_EQ(noPath.bind(&root, &fallback), &fallback);
    // The fallback is returned without a call to setTarget.
    EXPECT_EQ(noPath.calls, 0);

    CountingTarget noRoot;
    noRoot.path = "panel";
    EXPECT_EQ(noRoot.bind(nullptr, nullptr), nullptr);

    // a target given in code is kept when there is no path
    CountingTarget preset;
    preset.setTarget(&icon);
    EXPECT_EQ(preset.bind(&root, &fallback), &icon);
}
