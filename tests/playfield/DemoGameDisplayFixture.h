#pragma once
// The demo game drawn into a real window: an application on data/ (aspect and resolution
// "1366x768", pictures loaded as textures, the group and element pictures loaded), saves in
// a temporary folder, the demo package list with "main_game_1" current and "steam" opened.
// A test program using it opens its window in SetUpTestSuite; a derived fixture that makes a
// page unloads it in its TearDown before calling this one's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "PixelColour.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/ConditionClasses.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "game/Notifications.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "title/TitleRegistry.h"
#include "gui/Widget.h"
#include "gui/XmlDocumentCache.h"
#include "desktop/SteamDevice.h"
#include "playfield/PlayfieldModule.h"

namespace demotest {

const int kW = 1366, kH = 768;

class DemoGameDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        clearXmlDocumentCache();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        app.setDocumentRoot(saves.path());
        app.setConfig(std::unique_ptr<Config>(new Config()));
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        PlayfieldModule::of(app).loadGroupImages();
        PlayfieldModule::of(app).loadElementImages();
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
        Commodities::setInstance(&registry);
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
        flow->setCurrentGame("main_game_1");
        flow->getCurrentGame()->openElement("steam", 0, true);
    }
    void TearDown() override {
        GameFlow::setInstance(nullptr);
        flow.reset();
        Commodities::setInstance(nullptr);
        NotificationMng::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }

    // Draws the widget alone on black into the window and reads the window into pixels.
    void drawAlone(Widget* widget) {
        gltest::drawAndRead(kW, kH, [widget] { widget->draw(); }, pixels);
    }
    Rgb at(int x, int y) const { return gltest::pixelIn(pixels, kW, kH, x, y); }

    ScopedScreen screen{kW, kH};
    TempDir saves;
    Application app;
    SteamDevice device;
    NotificationMng notifications;
    Commodities registry;
    std::unique_ptr<GameFlow> flow;
    std::vector<unsigned char> pixels;
};

}  // namespace demotest
