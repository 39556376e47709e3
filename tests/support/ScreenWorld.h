#pragma once
// A small world for the menu-page tests: an application on a temporary data folder with a
// page list written by the test, a configuration store with the built-in defaults, the
// message-box layout and a fake device published, the pages' classes registered. Pages are
// shown through the application's own page switching, and taps go through its input.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "gui/Layout.h"
#include "title/TitleRegistry.h"

namespace screentest {

class FakeDevice : public Device {
public:
    bool fullscreenSupport = false;
    bool facebookSupport = true;
    bool fullscreen = false;
    int toggles = 0;
    bool remoteNotifications = false;
    bool hasFullscreenSupport() override { return fullscreenSupport; }
    bool isFullscreen() override { return fullscreen; }
    void toggleFullscreen() override {
        ++toggles;
        fullscreen = !fullscreen;
    }
    bool hasRemoteNotifications() override { return remoteNotifications; }
    bool hasTwitterSupport() override { return false; }
    bool hasFacebookSupport() override { return facebookSupport; }
    bool hasGooglePlusSupport() override { return false; }
    bool writeFile(const std::string& path, const std::string& text) override {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return static_cast<bool>(out);
    }
};

// Records the named events with their text or integer payloads.
class EventLog : public EventListener {
public:
    explicit EventLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    ~EventLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        if (const std::string* text = event->text()) entry += " " + *text;
        if (const char* text = event->cText()) entry += " " + std::string(text);
        if (event->kind() == Event::Kind::Integer) entry += " #" + std::to_string(event->integer());
        seen.push_back(entry);
        return false;
    }
    std::vector<std::string> seen;
};

class ScreenWorld : public ::testing::Test {
protected:
    // pages: name -> (class, layout text); written as the page list of the aspect "test"
    void setUpWorld(const std::map<std::string, std::pair<std::string, std::string>>& pages) {
        registerAllClasses();
        std::string list = "<Layouts aspect=\"landscape\">";
        for (const auto& page : pages) {
            list += "<Layout name=\"" + page.first + "\" class=\"" + page.second.first + "\" xml=\"" + page.first +
                    ".xml\"/>";
            dir.write("aspect/test/" + page.first + ".xml", page.second.second);
        }
        list += "</Layouts>";
        dir.write("aspect/test/layouts.xml", list);
        dir.write("aspect/test/interface/button_down_effect.xml", "<AnimController/>");
        dir.write("aspect/test/interface/button_up_effect.xml", "<AnimController/>");
        dir.write("aspect/test/message_box/message_box.xml",
                  "<Dialog x='383' y='234' width='600' height='300'>"
                  "  <Widget name='message_field' x='20' y='20' width='560' height='150'>"
                  "    <Text name='message' width='560'/></Widget>"
                  "  <Button name='left' x='50' y='200' width='150' height='50'/>"
                  "  <Button name='middle' x='225' y='200' width='150' height='50'/>"
                  "  <Button name='right' x='400' y='200' width='150' height='50'/>"
                  "</Dialog>");
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.path());
        app.setAspectFolder("test");
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        config->setWritablePath(dir.file("config.txt"));
        app.setConfig(std::move(config));
        Device::setInstance(&device);
        Application::setInstance(&app);
        CommandHandler::registerHandler("", &app);
        app.loadLayouts("layouts.xml");
        app.setLoaded(true);
    }
    void TearDown() override {
        CommandHandler::unregister("", &app);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }

    Config& config() { return *app.getConfig(); }
    void frame(double ms = 16) { app.update(ms); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void show(const std::string& name) {
        app.changeLayout(name, "");
        frames(2);
    }
    Layout* page() { return app.getCurrentLayout(); }
    Widget* find(const std::string& name) { return page() ? page()->findChild(name, true) : nullptr; }
    bool visible(const std::string& name) {
        Widget* widget = find(name);
        return widget && widget->isVisible();
    }
    // Taps the middle of a widget through the application's input.
    void tap(Widget* widget) {
        ASSERT_NE(widget, nullptr);
        const ofRectangle frame = widget->getFrame();
        const ofPoint centre = Widget::convertPoint(ofPoint(frame.width / 2, frame.height / 2), widget, nullptr);
        app.touchDown(centre);
        app.touchUp(centre);
    }
    void tap(const std::string& name) { tap(find(name)); }
    // The message box the application shows now (after a few frames), else null.
    JMessageBox* shownBox() {
        frames(3);
        return dynamic_cast<JMessageBox*>(app.getDialogManager().getCurrentDialog());
    }
    // Answers the shown box with its left (yes) or right (no) button; a box of one button
    // with that one.
    void answer(bool yes) {
        JMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        frames(2);
        Widget* button = yes ? static_cast<Widget*>(box->getLeftButton()) : static_cast<Widget*>(box->getRightButton());
        if (box->buttonMode == JMessageBox::ButtonsMiddle) button = box->getMiddleButton();
        tap(button);
        // the box fades out and leaves the overlay
        for (int i = 0; i < 10; ++i) frame(50);
    }

    ScopedScreen screen{1366, 768};
    TempDir dir;
    FakeDevice device;
    Application app;
};

}  // namespace screentest
