#pragma once
// Test doubles of the social layer for the page tests: handlers of "facebook" and "twitter"
// whose connection the test chooses, and a manager that keeps the requests it is given; and the
// surroundings of a page test with sharing (the demo game and pages, English texts, the doubles).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../playfield/DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/SocialHandler.h"
#include "core/CommandHandler.h"
#include "gui/DialogManager.h"
#include "screens/ScreensRegistry.h"
#include "utils/Utf8.h"
#include "online/SocialManager.h"

// The networks the fake handlers report connected (cleared by each test's set-up).
inline std::vector<std::string>& fakeSocialConnected() {
    static std::vector<std::string> names;
    return names;
}

class FakeSocialHandler : public SocialHandler {
public:
    explicit FakeSocialHandler(std::string name) : name_(std::move(name)) {}
    std::string getName() const override { return name_; }
    bool isConnected() const override {
        const std::vector<std::string>& connected = fakeSocialConnected();
        return std::find(connected.begin(), connected.end(), name_) != connected.end();
    }

private:
    std::string name_;
};

// The device's handler creator: fakes of "facebook" and "twitter", none of another network.
inline SocialHandler* createFakeSocialHandler(const std::string& name) {
    if (name == "facebook" || name == "twitter") return new FakeSocialHandler(name);
    return nullptr;
}

// Keeps the action of every request queued.
class RecordingSocialManager : public SocialManager {
public:
    void enqueue(SocialHandler* handler) override {
        std::unique_ptr<SocialHandler> owned(handler);
        sent.push_back(owned->getAction());
    }
    // Open Graph actions (an earned achievement) are kept apart from the shares
    void postAchievement(const std::string& id) override { achievementsPosted.push_back(id); }
    std::vector<SocialAction> sent;
    std::vector<std::string> achievementsPosted;
};

// A page test with sharing: the demo game and its pages in a 1366x768 screen, English texts, the
// device of the test with the fake handlers, and the recording manager.
class SocialPageTest : public ::testing::Test {
protected:
    // The demo game, the classes, the device and the social doubles, the texts.
    void setUpPageWorld(Device& device) {
        loadDemoGame(demo, saves.path());
        registerMenuWidgetClasses();
        registerMenuLayoutClasses();
        Device::setInstance(&device);
        Device::setSocialHandlerCreator(&createFakeSocialHandler);
        fakeSocialConnected().clear();
        SocialManager::setInstance(&social);
        strings.reset(new Localization(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN"));
        utf8::CharacterSet characters;
        strings->setLanguage("EN", characters);
        Localization::setInstance(strings.get());
    }
    // The application answers commands and has its pages.
    void loadPages() {
        CommandHandler::registerHandler("", &demo.app);
        demo.app.loadLayouts("layouts.xml");
        demo.app.setLoaded(true);
    }
    // Lets the pages run out, then uninstalls all of it.
    void tearDownPageWorld() {
        frames(30);
        CommandHandler::unregister("", &demo.app);
        Localization::setInstance(nullptr);
        SocialManager::setInstance(nullptr);
        Device::setSocialHandlerCreator(nullptr);
        Device::setInstance(nullptr);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double ms = 16;
            demo.app.update(ms);
        }
    }
    Dialog* shown() { return demo.app.getDialogManager().getCurrentDialog(); }

    ScopedScreen scoped{1366, 768};
    DemoImages demo;
    TempDir saves;
    RecordingSocialManager social;
    std::unique_ptr<Localization> strings;
};
