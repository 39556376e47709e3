// The Application's start-up, in two phases. This is the least the game needs to show its
// start page on the demo data: the settings store, the image cache with its one resolution
// folder, the screen aspect, the fonts and the list of pages (setup), then the texts of the
// default language and the start page "MainMenu" (load). Everything the start-up creates is
// made here, so that the full loading sequence replaces this one file.
#include <ctime>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "gui/CommandHandler.h"
#include "gui/FontManager.h"
#include "ofLog.h"
#include "utils/Utf8.h"

namespace {

const char* const kAspectFolder = "1366x768";
const char* const kResolutionFolder = "1366x768";
const char* const kDefaultLanguage = "EN";
const char* const kStartLayout = "MainMenu";
const uint32_t kLogicalWidth = 1366, kLogicalHeight = 768;

}  // namespace

void Application::setup() {
    nowSeconds = static_cast<int64_t>(std::time(nullptr));

    std::unique_ptr<Config> store(new Config());
    Device* device = Device::instance();
    store->setDefaults(device ? device->getVersion() : std::string(), device ? device->getGameID() : std::string());
    store->setResourcePath(resourcePath("config.txt"));
    store->setWritablePath(documentPath("config.txt"));
    store->load();
    setConfig(std::move(store));

    std::unique_ptr<ImageManager> images(new ImageManager());
    images->setVariant(0, {kResolutionFolder, 1.0f});
    setImageManager(std::move(images));
    setAspectFolder(kAspectFolder);
    ScreenScale& screen = ScreenScale::instance();
    screen.logicalWidth = kLogicalWidth;
    screen.logicalHeight = kLogicalHeight;
    screen.recalculate();

    std::unique_ptr<FontManager> fonts(new FontManager());
    fonts->loadConfig(resourcePath("fontconfig.xml"));
    setFontManager(std::move(fonts));

    loadLayouts("layouts.xml");
    launched = true;
}

void Application::load() {
    localization.reset(new Localization(resourcePath("localization"), kDefaultLanguage));
    utf8::CharacterSet characters;
    localization->setLanguage(localization->defaultLanguage(), characters);
    Localization::setInstance(localization.get());
    GlyphIndexMap* glyphs = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + utf8::join(characters));
    GlyphIndexMap::setCurrent(glyphs);
    glyphs->release();
    if (fontManager) fontManager->setLanguage(localization->currentLanguage());

    CommandHandler::registerHandler("", this);
    changeLayout(kStartLayout, std::string());
    nowSeconds = static_cast<int64_t>(std::time(nullptr));
    loaded = true;
}
