#pragma once
// A page of the demo data drawn into a real GL window: an application on data/ (aspect and
// pictures "1366x768", saves in a temporary folder) with the demo texts, the glyphs of the
// language's characters and the fonts of data/fontconfig.xml, published with a device; the
// page spans the window. A derived fixture passes its window size, calls setUpDemo in its
// SetUp and, in its TearDown, calls unloadPage, takes back what it added and then calls
// this one's.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "game/NotificationWidget.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "gui/FontManager.h"
#include "gui/Widget.h"
#include "gui/XmlDocumentCache.h"
#include "desktop/SteamDevice.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace demopage {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

class DemoPageDisplay : public ::testing::Test {
protected:
    DemoPageDisplay(int width, int height) : width_(width), height_(height), screen{static_cast<unsigned>(width), static_cast<unsigned>(height)} {}

    // config: the application's configuration store, or null for none
    void setUpDemo(std::unique_ptr<Config> config) {
        clearXmlDocumentCache();
        app.setResourceRoot(kData);
        app.setAspectFolder("1366x768");
        app.setDocumentRoot(saves.path());
        if (config) app.setConfig(std::move(config));
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        Device::setInstance(&device);
        strings.reset(new Localization(kData + "/localization", "EN"));
        Localization::setInstance(strings.get());
        std::unique_ptr<FontManager> fonts(new FontManager());
        fonts->loadConfig(kData + "/fontconfig.xml");
        app.setFontManager(std::move(fonts));
        switchLanguage("EN");
        page.setFrame(ofRectangle(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
    }
    // The page's children unloaded and removed; a derived TearDown calls it first.
    void unloadPage() {
        page.unload();
        page.removeAllChildren();
    }
    void TearDown() override {
        Localization::setInstance(nullptr);
        strings.reset();
        GlyphIndexMap::setCurrent(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }

    // The texts, glyphs and fonts of the language.
    void switchLanguage(const std::string& code) {
        utf8::CharacterSet characters;
        strings->setLanguage(code, characters);
        GlyphIndexMap* map = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + utf8::join(characters));
        GlyphIndexMap::setCurrent(map);
        map->release();
        app.getFontManager()->setLanguage(code);
    }
    // The page of the main menu's include: the pop-up and its can-show controller.
    NotificationWidget* loadNotificationPage() {
        TiXmlDocument doc;
        EXPECT_TRUE(parseXmlText("<Layout><Notification name='notification' xml='interface/notification.xml'/></Layout>",
                                 &doc));
        page.loadXml("demo_main_menu.xml", doc.RootElement());
        page.prepare();
        page.activate();
        return dynamic_cast<NotificationWidget*>(page.findChild("notification", false));
    }
    // Draws the page (and the application's overlay with its dialogs when asked) on black and
    // reads the window into pixels.
    void drawAndRead(bool withOverlay) {
        gltest::drawAndRead(width_, height_, [this, withOverlay] {
            page.draw();
            if (withOverlay) app.getOverlay().draw();
        }, pixels);
    }
    Rgb at(int x, int y) const { return gltest::pixelIn(pixels, width_, height_, x, y); }

    const int width_, height_;
    ScopedScreen screen;
    TempDir saves;
    Application app;
    SteamDevice device;
    std::unique_ptr<Localization> strings;
    Widget page;
    std::vector<unsigned char> pixels;
};

}  // namespace demopage
