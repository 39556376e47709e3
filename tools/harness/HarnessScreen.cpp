/*
 * Gives the pages their common set-up: the screen fit, the application, and the texts with glyphs
 * and fonts. The fit lives in the shared ScreenScale, so fitDesign must have run before
 * logicalPoint gives useful results, and the latest fit counts for both drawing and input.
 */
#include "HarnessScreen.h"

#include <cstdio>

#include "app/Application.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"
#include "utils/Utf8.h"

void fitDesign(int width, int height, int logicalWidth, int logicalHeight) {
    ScreenScale& screen = ScreenScale::instance();
    // The usable area is set to the whole window, with no margin kept back.
    screen.windowWidth = screen.usableWidth = static_cast<uint32_t>(width);
    screen.windowHeight = screen.usableHeight = static_cast<uint32_t>(height);
    screen.logicalWidth = static_cast<uint32_t>(logicalWidth);
    screen.logicalHeight = static_cast<uint32_t>(logicalHeight);
    // Comes last, as the scale and offsets are worked out from the fields set above.
    screen.recalculate();
}

ofPoint logicalPoint(int x, int y) {
    return ScreenScale::instance().toLogicalPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
}

std::unique_ptr<Application> makeHarnessApplication(bool oneToOneArt) {
    std::unique_ptr<Application> app(new Application());
    app->setResourceRoot("data");
    app->setAspectFolder("1366x768");
    if (oneToOneArt) {
        std::unique_ptr<ImageManager> images(new ImageManager());
        // A scale of 1.0 for the art folder gives one picture pixel per design unit; without this
        // block the application's own image manager stays in use.
        images->setVariant(0, {"1366x768", 1.0f});
        app->setImageManager(std::move(images));
    }
    return app;
}

void logLine(const std::string& text) {
    std::printf("harness: %s\n", text.c_str());
    std::fflush(stdout);
}

std::unique_ptr<Localization> installDefaultTexts(Application& app) {
    std::unique_ptr<Localization> localization(new Localization(app.resourcePath("localization"), "EN"));
    utf8::CharacterSet characters;
    // Fills characters with the language's alphabet, which the glyph map below is built from, so
    // this has to come before it.
    localization->setLanguage(localization->defaultLanguage(), characters);
    Localization::setInstance(localization.get());
    GlyphIndexMap* glyphs = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + utf8::join(characters));
    GlyphIndexMap::setCurrent(glyphs);
    // The local reference is given up once the map is current; glyphs is not used after this.
    glyphs->release();
    std::unique_ptr<FontManager> fonts(new FontManager());
    fonts->loadConfig(app.resourcePath("fontconfig.xml"));
    // Uses the language chosen by setLanguage above, so the texts must be set up before the fonts.
    fonts->setLanguage(localization->currentLanguage());
    app.setFontManager(std::move(fonts));
    return localization;
}
