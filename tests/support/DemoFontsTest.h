#pragma once
// A test of its own application over the demo's data: its texts in a language, a glyph map of
// the characters the texts brought, and the fonts of a shape's resolution, as the program has
// them after a language switch. What was published before comes back at the test's end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SourcePaths.h"
#include "app/Application.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"
#include "utils/Utf8.h"

class DemoFontsTest : public ::testing::Test {
protected:
    static std::string demoData() { return std::string(QZ_SOURCE_DIR) + "/data"; }

    void SetUp() override {
        savedScreen_ = ScreenScale::instance();
        ScreenScale::instance().baseFactor = 1.0f;
        app_.reset(new Application());
        Application::setInstance(app_.get());
        app_->setResourceRoot(demoData());
        strings_.reset(new Localization(demoData() + "/localization", "EN"));
        Localization::setInstance(strings_.get());
    }
    void TearDown() override {
        Localization::setInstance(nullptr);
        strings_.reset();
        Application::setInstance(nullptr);
        app_.reset();
        GlyphIndexMap::setCurrent(nullptr);
        ScreenScale::instance() = savedScreen_;
    }

    // The language's texts, with a glyph map of every character the texts have brought so far;
    // the fonts in use switch to the language too.
    void switchLanguage(const std::string& code) {
        strings_->setLanguage(code, characters_);
        auto* map = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + utf8::join(characters_));
        GlyphIndexMap::setCurrent(map);
        map->release();
        if (FontManager* fonts = app_->getFontManager()) fonts->setLanguage(code);
    }

    // The fonts of a font file of the demo's data (its path below "data") in use, in the
    // language given (none: the file's own).
    void useFonts(const std::string& file, const std::string& language = std::string()) {
        std::unique_ptr<FontManager> fonts(new FontManager());
        fonts->loadConfig(demoData() + "/" + file);
        if (!language.empty()) fonts->setLanguage(language);
        app_->setFontManager(std::move(fonts));
    }

    // The fonts of the shape's resolution in use, in the language given.
    void useShapeFonts(const std::string& shape, const std::string& language) {
        useFonts("resolution/" + shape + "/fontconfig.xml", language);
    }

    // The language switched to, with the fonts of the shape's resolution in it.
    void use(const std::string& shape, const std::string& language) {
        switchLanguage(language);
        useShapeFonts(shape, language);
    }

    std::string text(const std::string& key) const { return strings_->getString(key); }

    ScreenScale savedScreen_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<Localization> strings_;
    utf8::CharacterSet characters_;
};
