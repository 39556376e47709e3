// The program entry's choices before the window opens (the window size for each screen, the
// window mode from the setting "Windowed") and the window object that records a mode change
// made through it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/ExternalConfig.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/AppGlutWindow.h"

namespace {

class MemorySettings : public ExternalConfig {
public:
    bool hasKey(const std::string& key) const override { return values.count(key) != 0; }
    void setString(const std::string& key, const std::string& value) override { values[key] = value; }
    std::string getString(const std::string& key) const override {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    void setBool(const std::string& key, bool flag) override { values[key] = flag ? "1" : "0"; }
    bool getBool(const std::string& key) const override { return std::atoi(getString(key).c_str()) != 0; }
    std::map<std::string, std::string> values;
};

class ModeEvents : public EventListener {
public:
    ModeEvents() { EventDispatcher::instance().addListener("e_change_window_mode", this); }
    bool onEvent(Event* event) override {
        modes.push_back(event->kind() == Event::Kind::Integer ? static_cast<int>(event->integer()) : -1);
        return false;
    }
    std::vector<int> modes;
};

}  // namespace

TEST(AppGlutWindow, WindowSizeForEachScreen) {
    struct Case {
        int sw, sh, w, h;
    };
    const Case cases[] = {
        {1920, 1080, 1366, 768}, {2560, 1080, 1366, 768}, {1680, 1050, 1366, 768}, {1600, 900, 1366, 768},
        {1440, 900, 1366, 768},  {1600, 1200, 1024, 768}, {1280, 1024, 1024, 768}, {1152, 864, 1024, 768},
        {1024, 768, 1024, 768},  {1366, 768, 1366, 768},  {1360, 768, 1224, 688},  {1280, 720, 1152, 647},
        {1280, 768, 1152, 647},  {1280, 800, 1152, 647},  {1024, 600, 921, 518},   {800, 600, 720, 540},
        // one pixel less than the chosen size in either direction shrinks the window
        {1365, 768, 1228, 690},  {1366, 767, 1229, 691},  {1023, 768, 920, 690},
        // either side of the ratio midway between the two (about 1.556)
        {1555, 1000, 1024, 768}, {1557, 1000, 1366, 768},
        // a screen taller than wide takes the portrait shape, smaller on a small screen; a
        // square one, nearer 4:3, keeps 4:3; either side of the ratio midway between portrait
        // and 4:3 (about 0.948)
        {768, 1366, 432, 768},   {1080, 1920, 432, 768},  {1200, 1920, 432, 768},  {600, 1024, 432, 768},
        {432, 768, 432, 768},    {400, 800, 360, 640},    {768, 700, 691, 518},    {1024, 1024, 1024, 768},
        {1894, 2000, 432, 768},  {1898, 2000, 1024, 768},
    };
    for (const Case& c : cases) {
        float w = 1024, h = 768;
        chooseWindowSizeFor(static_cast<float>(c.sw), static_cast<float>(c.sh), w, h);
        EXPECT_EQ(static_cast<int>(w), c.w) << c.sw << "x" << c.sh;
        EXPECT_EQ(static_cast<int>(h), c.h) << c.sw << "x" << c.sh;
    }
}

TEST(AppGlutWindow, FullScreenUnlessWindowedIsSet) {
    struct Case {
        const char* value;  // null: missing
        int mode;
    };
    for (const Case& c : {Case{nullptr, 1}, Case{"", 1}, Case{"0", 1}, Case{"1", 0}, Case{"2", 0}, Case{"0x1", 1}}) {
        MemorySettings settings;
        if (c.value) settings.values["Windowed"] = c.value;
        EXPECT_EQ(readWindowMode(settings), c.mode) << (c.value ? c.value : "(missing)");
    }
}

TEST(AppGlutWindow, AModeChangeThroughTheWindowIsStoredAndAnnouncedEvenWhenNothingChanged) {
    ofAppGlutWindow::resetState();
    MemorySettings settings;
    ModeEvents events;
    AppGlutWindow window(&settings);

    window.setFullscreen(true);
    EXPECT_EQ(settings.values["Windowed"], "0");
    window.setFullscreen(true);  // already full screen: still written and posted
    EXPECT_EQ(settings.values["Windowed"], "0");
    window.toggleFullscreen();
    EXPECT_EQ(settings.values["Windowed"], "1");
    EXPECT_EQ(events.modes, (std::vector<int>{1, 1, 0}));
    ofAppGlutWindow::resetState();
}
