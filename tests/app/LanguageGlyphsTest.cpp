// Every character the game draws in English and in Russian has its glyph: the characters of
// the language's texts (its strings, links, quotes and messages) and those the code puts into
// texts itself (the offer countdown's no-break space, the durations) are in the glyph map the
// application builds for the language, and every font file of that language's fonts (in each
// fonts XML of the data) draws every character of the map. A countdown laid out with those
// fonts draws no "?".
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SourcePaths.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "gui/FontManager.h"
#include "playfield/StatusBarWidgets.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

std::string codeName(uint32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

// The codes of the characters of a text, control characters (the line feed) left out.
std::set<uint32_t> codesOf(const std::string& text) {
    std::set<uint32_t> codes;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        int n = 1;
        const uint32_t c = GlyphIndexMap::decodeUtf8(p, n, end);
        if (c >= 0x20) codes.insert(c);
        p += n;
    }
    return codes;
}

// A font file opened with FreeType, asked which characters it maps to a glyph.
class FontFile {
public:
    explicit FontFile(const std::string& path) {
        if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    ~FontFile() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    bool open() const { return face_ != nullptr; }
    bool draws(uint32_t code) const { return FT_Get_Char_Index(face_, code) != 0; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The application over the demo's data, in the language, with the fonts of one fonts XML: its
// texts, quotes and glyph map made as a change of language makes them.
class LanguageGlyphs : public ::testing::Test {
protected:
    void TearDown() override {
        app_.reset();
        GlyphIndexMap::setCurrent(nullptr);
    }

    void start(const std::string& language, const std::string& fontConfig) {
        app_.reset();
        app_.reset(new Application());
        Application::setInstance(app_.get());
        app_->setResourceRoot(kData);
        app_->setDocumentRoot(documents_.path());
        std::unique_ptr<Config> config(new Config());
        config->setString("options_language", language);
        app_->setConfig(std::move(config));
        app_->setLocalization(std::unique_ptr<Localization>(new Localization(kData + "/localization", "EN")));
        std::unique_ptr<FontManager> fonts(new FontManager());
        fonts->loadConfig(fontConfig);
        app_->setFontManager(std::move(fonts));
        app_->applyLanguage();
        app_->loadQuotesAndMessages();
        app_->reloadFonts();
    }

    // Every text the language shows, each with where it comes from.
    std::map<std::string, std::string> languageTexts() const {
        std::map<std::string, std::string> texts;
        const Localization* strings = Localization::instance();
        for (const auto& entry : strings->strings()) texts["string " + entry.first] = entry.second;
        for (const auto& entry : strings->links()) texts["link " + entry.first] = entry.second;
        for (const auto& entry : app_->getQuotes())
            for (std::size_t i = 0; i < entry.second.size(); ++i) {
                texts["quote " + entry.first + " #" + std::to_string(i)] = entry.second[i].text;
                texts["quote author " + entry.first + " #" + std::to_string(i)] = entry.second[i].author;
            }
        return texts;
    }

    // Texts the code composes: the offer countdown and the durations, in each of their forms.
    static std::map<std::string, std::string> composedTexts() {
        std::map<std::string, std::string> texts;
        const std::string offer = Localization::instance()->getString("SHOP_OFFER_ENDS");
        for (int64_t seconds : {int64_t{59}, int64_t{59 * 60 + 20}, int64_t{20 * 3600 + 5 * 60}, int64_t{86400 + 20 * 3600}}) {
            const std::string s = std::to_string(seconds) + " s";
            texts["countdown " + s] = offerCountdownText(offer, seconds, 0xffffffffu);
            texts["duration " + s] = formatDuration(kStandardTimeFormat, seconds, 0xffffffffu);
            texts["short duration " + s] = formatDuration(kShortTimeFormat, seconds, 0xffffffffu);
            texts["duration left " + s] = formatDuration(kTimeLeftFormat, seconds, 0xffffffffu);
        }
        return texts;
    }

    TempDir documents_;
    std::unique_ptr<Application> app_;
};

TEST_F(LanguageGlyphs, EveryCharacterOfTheTextsAndOfTheComposedOnesHasAGlyphInTheMapAndTheFontFiles) {
    const std::vector<std::string> fontConfigs = {
        kData + "/fontconfig.xml", kData + "/resolution/1366x768/fontconfig.xml",
        kData + "/resolution/1024x768/fontconfig.xml", kData + "/resolution/768x1366/fontconfig.xml"};
    for (const char* language : {"EN", "RU"}) {
        for (const std::string& fontConfig : fontConfigs) {
            SCOPED_TRACE(std::string(language) + " " + fontConfig);
            start(language, fontConfig);
            ASSERT_EQ(Localization::instance()->currentLanguage(), language);
            GlyphIndexMap* map = GlyphIndexMap::current();
            ASSERT_NE(map, nullptr);
            const int32_t built = map->slotCount();

            // the map as the language change built it, before any text is drawn
            std::map<std::string, std::string> texts = languageTexts();
            ASSERT_GT(texts.size(), 100u);
            for (const auto& entry : composedTexts()) texts.insert(entry);
            std::set<uint32_t> missing;
            for (const auto& entry : texts)
                for (uint32_t code : codesOf(entry.second))
                    if (map->lookup(code) == 0 && missing.insert(code).second)
                        ADD_FAILURE() << codeName(code) << " of " << entry.first << " (\"" << entry.second
                                      << "\") is not in the glyph map";
            EXPECT_EQ(map->slotCount(), built);

            const FontManager* fonts = app_->getFontManager();
            ASSERT_FALSE(fonts->getFonts().empty());
            std::set<std::string> files;
            for (const auto& font : fonts->getFonts()) files.insert(font.second->getPath());
            for (const std::string& file : files) {
                FontFile face(file);
                ASSERT_TRUE(face.open()) << file;
                // (the line feed is in the map, as the texts hold it, but is never drawn)
                for (const auto& entry : map->entries())
                    if (entry.first >= 0x20)
                        EXPECT_TRUE(face.draws(entry.first)) << codeName(entry.first) << " has no glyph in " << file;
            }
        }
    }
}

// The offer countdown joins its values with no-break spaces: in English, where no text of the
// language files holds one, the map has it all the same, and every font lays the countdown
// out with the glyphs of its characters, none with the "?" a character without a glyph takes.
TEST_F(LanguageGlyphs, TheOfferCountdownDrawsNoQuestionMarkInEitherLanguage) {
    for (const char* language : {"EN", "RU"}) {
        SCOPED_TRACE(language);
        start(language, kData + "/resolution/1366x768/fontconfig.xml");
        GlyphIndexMap* map = GlyphIndexMap::current();
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map->lookup(0xA0), 0) << "the no-break space is in the map the language change built";
        const std::string countdown =
            offerCountdownText(Localization::instance()->getString("SHOP_OFFER_ENDS"), 59 * 60 + 20, 0xffffffffu);
        ASSERT_NE(countdown.find("\xC2\xA0"), std::string::npos) << countdown;
        ASSERT_EQ(countdown.find('?'), std::string::npos) << countdown;
        for (const auto& entry : app_->getFontManager()->getFonts()) {
            ScalingFont& font = *entry.second;
            const GlyphInfo* question = font.getGlyphInfo(map->lookup('?'));
            ASSERT_NE(question, nullptr) << entry.first;
            const std::vector<GlyphQuad> quads = font.layoutString(countdown, 0, 0);
            ASSERT_FALSE(quads.empty()) << entry.first;
            for (const GlyphQuad& q : quads)
                EXPECT_FALSE(q.u1 == question->texX && q.v1 == question->texY && q.page == question->page)
                    << entry.first << " draws a \"?\" in \"" << countdown << "\"";
            const GlyphInfo* space = font.getGlyphInfo(map->lookup(0xA0));
            ASSERT_NE(space, nullptr) << entry.first;
            EXPECT_EQ(space->code, 0xA0) << entry.first;
            EXPECT_GT(space->advance, 0) << entry.first;
        }
    }
}

}  // namespace
