/*
 * Checks the font manager from its XML configuration to the loaded fonts. loadConfig turns the XML
 * into one font table per language, with normalised paths, and setLanguage then creates the fonts
 * of one table at the manager's scale. The fixture supplies what both steps rely on through global
 * state: an application whose resource root is a temporary folder, and a current glyph map. Tests
 * that only look at the tables use font files that need not exist, because loading the
 * configuration opens none of them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "app/Application.h"
#include "graphics/GlyphIndexMap.h"
#include "gui/FontManager.h"

namespace {

// Taken from the source tree, so the tests do not depend on the folder they are started in.
const std::string kFontsDir = std::string(QZ_SOURCE_DIR) + "/data/fonts";

// A resource root holding the DejaVu fonts (a link to data/fonts) and a fonts XML written by
// the test. The current
// glyph map holds the default set plus a few Cyrillic letters.
class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlyphIndexMap* map = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) +
                                               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
        GlyphIndexMap::setCurrent(map);
        // Released only after setCurrent has taken the map, so it is never without a holder.
        map->release();
        // With this link a configured "/fonts/x.ttf" resolves below the temporary root and still
        // opens the real file. Without it the tests that create fonts would fail, hence the
        // assertion.
        ASSERT_EQ(::symlink(kFontsDir.c_str(), root_.file("fonts").c_str()), 0);
        app_.setResourceRoot(root_.path());
        Application::setInstance(&app_);
    }
    // Both globals are cleared while the fixture still exists: app_ is a member, and the instance
    // pointer must not outlive it.
    void TearDown() override {
        Application::setInstance(nullptr);
        GlyphIndexMap::setCurrent(nullptr);
    }

    // fontconfig.xml under the root (in `folder` when given), with the body between <Fonts>.
    std::string writeConfig(const std::string& body, const std::string& folder = "") {
        // The folder matters to the result, since font paths without a leading "/" are resolved
        // against the folder of the XML.
        std::string rel = folder.empty() ? "fontconfig.xml" : folder + "/fontconfig.xml";
        root_.write(rel, "<?xml version=\"1.0\"?>\n<Fonts>\n" + body + "\n</Fonts>\n");
        return root_.file(rel);
    }
    // Builds a Font element whose path starts at the resource root. A line height of 0 is the same
    // value the tables hold when the attribute is absent.
    static std::string font(const std::string& name, const std::string& file, int size,
                            int lineHeight = 0) {
        return "<Font name=\"" + name + "\" path=\"/fonts/" + file + "\" size=\"" +
               std::to_string(size) + "\" line_height=\"" + std::to_string(lineHeight) + "\"/>";
    }

    TempDir root_;
    Application app_;
};

TEST_F(FontManagerTest, LanguageSectionOverridesTheCommonFontOfItsName) {
    FontManager manager;
    manager.loadConfig(writeConfig(
        "<Font name=\"title\" path=\"/fonts/a.ttf\" size=\"30\" line_height=\"40\"/>"
        "<Font name=\"body\" path=\"/fonts/b.ttf\" size=\"16\"/>"
        "<Language name=\"ru\"><Font name=\"title\" path=\"/fonts/c.ttf\" size=\"26\"/></Language>"));
    const FontManager::Configuration* config = manager.getConfiguration();
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->size(), 2u);
    const FontManager::FontTable& common = config->at("common");
    // The section name "ru" is stored in upper case. Its table is complete in itself: the title is
    // its own and the body is copied from the common fonts, so a lookup needs no second table.
    const FontManager::FontTable& ru = config->at("RU");
    // The leading "/" is dropped, which leaves a path relative to the resource root.
    EXPECT_EQ(common.at("title").path, "fonts/a.ttf");
    EXPECT_EQ(common.at("title").size, 30);
    EXPECT_EQ(common.at("title").lineHeight, 40);
    EXPECT_EQ(ru.at("title").path, "fonts/c.ttf");
    EXPECT_EQ(ru.at("title").size, 26);
    EXPECT_EQ(ru.at("body").path, "fonts/b.ttf");
    EXPECT_EQ(ru.at("body").lineHeight, 0);
}

TEST_F(FontManagerTest, LaterLanguageSectionsInheritTheEarlierOnes) {
    FontManager manager;
    manager.loadConfig(writeConfig(
        "<Font name=\"body\" path=\"/b.ttf\" size=\"16\"/>"
        "<Language name=\"ru\"><Font name=\"title\" path=\"/ru.ttf\" size=\"26\"/></Language>"
        "<Language name=\"zh\"></Language>"
        "<Language name=\"de\"><Font name=\"body\" path=\"/de.ttf\" size=\"15\"/></Language>"
        "<Language name=\"RU\"><Font name=\"title\" path=\"/second.ttf\" size=\"20\"/></Language>"
        "<Language name=\"\"><Font name=\"x\" path=\"/x.ttf\" size=\"20\"/></Language>"));
    const FontManager::Configuration& config = *manager.getConfiguration();
    // The ZH section is empty, yet it has the Russian title: a section builds on those before it
    // and not on the common fonts alone. The order of the sections in the XML therefore changes
    // the result.
    EXPECT_EQ(config.at("ZH").at("title").path, "ru.ttf");
    EXPECT_EQ(config.at("ZH").at("body").path, "b.ttf");
    EXPECT_EQ(config.at("DE").at("title").path, "ru.ttf");
    // DE replaces only the body; ZH, which came earlier, keeps "b.ttf".
    EXPECT_EQ(config.at("DE").at("body").path, "de.ttf");
    // a language met twice keeps its first table; a nameless one is not stored
    EXPECT_EQ(config.at("RU").at("title").path, "ru.ttf");
    EXPECT_EQ(config.count(""), 0u);
    EXPECT_EQ(config.size(), 4u);   // common, RU, ZH, DE
    EXPECT_EQ(config.count("de"), 0u);
}

TEST_F(FontManagerTest, SkipsIncompleteFontsAndKeepsTheLastOfAName) {
    FontManager manager;
    manager.loadConfig(writeConfig(
        "<Font name=\"body\" path=\"/first.ttf\" size=\"16\"/>"
        "<Font name=\"body\" path=\"/second.ttf\" size=\"18\" load_all_characters=\"1\"/>"
        "<Font path=\"/nameless.ttf\" size=\"16\"/>"
        "<Font name=\"nopath\" size=\"16\"/>"
        "<Font name=\"nosize\" path=\"/n.ttf\"/>"
        "<Font name=\"zero\" path=\"/n.ttf\" size=\"0\"/>"
        "<Font name=\"inside\" path=\"../../etc/x.ttf\" size=\"10\"/>"
        "<Font name=\"escape\" path=\"../../../etc/x.ttf\" size=\"10\"/>"
        "<Font name=\"relative\" path=\"fonts/r.ttf\" size=\"10\"/>",
        "resolution/1024x768"));
    const FontManager::FontTable& common = manager.getConfiguration()->at("common");
    // Body, inside and relative are left; an entry lacking a name, a path or a size above zero is
    // dropped without stopping the load.
    ASSERT_EQ(common.size(), 3u);
    // Two steps up from resolution/1024x768 reach the root exactly, so "etc/x.ttf" is still
    // inside. The third step of "escape" would leave it, and that font is dropped.
    EXPECT_EQ(common.at("inside").path, "etc/x.ttf");
    EXPECT_EQ(common.count("escape"), 0u);
    EXPECT_EQ(common.at("body").path, "second.ttf");
    EXPECT_EQ(common.at("body").size, 18);
    // relative to the fonts XML's folder, below the resource root
    EXPECT_EQ(common.at("relative").path, "resolution/1024x768/fonts/r.ttf");
    // Tables hold paths relative to the root; resourcePath puts the root in front when a file is
    // to be opened.
    EXPECT_EQ(manager.resourcePath(common.at("relative").path),
              root_.path() + "/resolution/1024x768/fonts/r.ttf");
}

// A leading "/" means the resource root; such a path is normalised like any other, so it
// cannot climb out of the root.
TEST_F(FontManagerTest, RootPathsAreNormalisedAndCannotLeaveTheRoot) {
    FontManager manager;
    // The XML lies two folders deep on purpose of the check: resolved against that folder, both
    // climbing paths would end inside the root. Counted from the root, "/fonts/../../outside.ttf"
    // goes down one and up two, so it has to be refused.
    manager.loadConfig(writeConfig(
        "<Font name=\"outside\" path=\"/fonts/../../outside.ttf\" size=\"10\"/>"
        "<Font name=\"deep\" path=\"/fonts/x/../../../../outside.ttf\" size=\"10\"/>"
        "<Font name=\"messy\" path=\"//fonts/./a/../b.ttf\" size=\"10\"/>",
        "resolution/1024x768"));
    const FontManager::FontTable& common = manager.getConfiguration()->at("common");
    EXPECT_EQ(common.count("outside"), 0u);
    EXPECT_EQ(common.count("deep"), 0u);
    ASSERT_EQ(common.count("messy"), 1u);
    // The doubled slash and "." vanish, and "a/.." cancels out.
    EXPECT_EQ(common.at("messy").path, "fonts/b.ttf");
}

TEST_F(FontManagerTest, MissingFileOrDocumentWithoutFontsGivesNoSections) {
    FontManager manager;
    // Null means that nothing was loaded yet; after a load that found no fonts the configuration
    // exists but is empty.
    EXPECT_EQ(manager.getConfiguration(), nullptr);
    manager.loadConfig(root_.file("absent.xml"));
    ASSERT_NE(manager.getConfiguration(), nullptr);
    EXPECT_TRUE(manager.getConfiguration()->empty());
    root_.write("other.xml", "<Other><Font name=\"a\" path=\"/a.ttf\" size=\"3\"/></Other>");
    manager.loadConfig(root_.file("other.xml"));
    EXPECT_TRUE(manager.getConfiguration()->empty());
    // Choosing a language without any section is allowed and creates no fonts.
    manager.setLanguage("EN");
    EXPECT_TRUE(manager.getFonts().empty());
}

// The Fonts element's readable size: read as a number of logical units; absent, unreadable,
// negative or absurd it is no bound (0), and a new configuration forgets the last one.
TEST_F(FontManagerTest, TheReadableSizeIsReadFromTheFontsElement) {
    const struct {
        const char* attribute;
        float size;
    } cases[] = {
        {" readable_size=\"18\"", 18}, {" readable_size=\"12.5\"", 12.5f}, {"", 0},
        {" readable_size=\"-4\"", 0},  {" readable_size=\"big\"", 0},      {" readable_size=\"1e9\"", 0},
    };
    FontManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        // A leftover 7 would show that loading did not reset the value, so the expected 0 has to
        // come from loadConfig.
        manager.setReadableSize(7);
        // Written directly because writeConfig leaves no room for an attribute on the Fonts
        // element.
        root_.write("fontconfig.xml", std::string("<?xml version=\"1.0\"?>\n<Fonts") + c.attribute + ">\n" +
                                          font("body", "DejaVuSans.ttf", 16) + "\n</Fonts>\n");
        manager.loadConfig(root_.file("fontconfig.xml"));
        EXPECT_EQ(manager.getReadableSize(), c.size);
    }
}

TEST_F(FontManagerTest, SetLanguageCreatesTheCommonFontsAndTheLanguagesOwn) {
    FontManager manager;
    manager.loadConfig(writeConfig(font("title", "DejaVuSerif-Bold.ttf", 30, 36) +
                                   font("body", "DejaVuSans.ttf", 16, 20) +
                                   "<Language name=\"ru\">" +
                                   font("title", "DejaVuSans-Bold.ttf", 26, 32) + "</Language>"));
    manager.setLanguage("RU");
    // One title and one body: the Russian title takes the place of the common one under the same
    // name.
    ASSERT_EQ(manager.getFonts().size(), 2u);
    ScalingFont* title = manager.getFont("title");
    ScalingFont* body = manager.getFont("body");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(title->getPath(), root_.path() + "/fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(title->getSize(), 26);
    EXPECT_EQ(body->getSize(), 16);
    // The qualified name asks the base class for its line height, here the configured 20.
    EXPECT_FLOAT_EQ(body->ofTrueTypeFont::getLineHeight(), 20);
    EXPECT_EQ(body->getGlyphMap(), GlyphIndexMap::current());

    // language codes are matched as stored: upper case only
    manager.setLanguage("ru");
    // "ru" matches no table, so the common fonts are created and the title has size 30, not 26.
    ASSERT_NE(manager.getFont("title"), nullptr);
    EXPECT_EQ(manager.getFont("title")->getSize(), 30);
    EXPECT_EQ(manager.getFont("nothing"), nullptr);
}

TEST_F(FontManagerTest, FontsAreRecreatedAtTheManagersScaleOnEveryLanguageChange) {
    FontManager manager;
    // The scale is set before setLanguage, since fonts take it when they are created.
    manager.setScale(2);
    manager.loadConfig(writeConfig(font("body", "DejaVuSans.ttf", 16, 20)));
    manager.setLanguage("EN");
    ScalingFont* first = manager.getFont("body");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getScale(), 2);
    // 16 * 2 = 32: the glyphs are loaded at the scaled size, while the line height stays at the
    // configured 20.
    EXPECT_EQ(first->getSize(), 32);
    EXPECT_FLOAT_EQ(first->ofTrueTypeFont::getLineHeight(), 20);

    // a new glyph map is taken by the fonts of the next language change
    GlyphIndexMap* map = new GlyphIndexMap("xyz");
    GlyphIndexMap::setCurrent(map);
    map->release();
    // Setting the same language again still recreates the fonts. The pointer in first is not used
    // after this call, as the font it named has been replaced.
    manager.setLanguage("EN");
    ASSERT_NE(manager.getFont("body"), nullptr);
    EXPECT_EQ(manager.getFont("body")->getGlyphMap(), map);
    EXPECT_EQ(manager.getFont("body")->getCharacterCount(), 5);
}

TEST_F(FontManagerTest, FontThatFailsToLoadIsNotRegistered) {
    FontManager manager;
    // LICENSE exists but is no font, and the other file does not exist. Neither failure keeps the
    // body font from being created.
    manager.loadConfig(writeConfig(font("body", "DejaVuSans.ttf", 16) +
                                   font("broken", "LICENSE", 16) +
                                   font("absent", "NoSuchFont.ttf", 16)));
    manager.setLanguage("EN");
    EXPECT_NE(manager.getFont("body"), nullptr);
    EXPECT_EQ(manager.getFont("broken"), nullptr);
    EXPECT_EQ(manager.getFont("absent"), nullptr);
    EXPECT_EQ(manager.getFonts().size(), 1u);

    // creating under a name replaces the font; a failed creation leaves the name free
    EXPECT_NE(manager.createFont("body", kFontsDir + "/DejaVuSans-Bold.ttf", 12, 14, nullptr),
              nullptr);
    EXPECT_EQ(manager.getFont("body")->getSize(), 12);
    EXPECT_EQ(manager.createFont("body", kFontsDir + "/LICENSE", 12, 14, nullptr), nullptr);
    // The size 12 font is gone too: a failed creation does not bring back the font it was to
    // replace.
    EXPECT_EQ(manager.getFont("body"), nullptr);
    manager.removeFont("body");   // nothing to remove
}

TEST_F(FontManagerTest, WithoutAnApplicationPathsAreTakenFromTheWorkingFolder) {
    // The fixture has installed an application, so it is taken out first.
    Application::setInstance(nullptr);
    EXPECT_EQ(FontManager::resourcePath("fonts/a.ttf"), "fonts/a.ttf");
    FontManager manager;
    // Makes the temporary root the working folder, so the relative font path below opens through
    // the fonts link.
    ScopedChdir cd(root_.path());
    root_.write("data/fontconfig.xml",
                "<Fonts><Font name=\"body\" path=\"/fonts/DejaVuSans.ttf\" size=\"12\"/>"
                "<Font name=\"near\" path=\"f/n.ttf\" size=\"12\"/></Fonts>");
    manager.loadConfig("data/fontconfig.xml");
    const FontManager::FontTable& common = manager.getConfiguration()->at("common");
    // A leading "/" now means the working folder, while a plain path still starts at the folder of
    // the XML, "data".
    EXPECT_EQ(common.at("body").path, "fonts/DejaVuSans.ttf");
    EXPECT_EQ(common.at("near").path, "data/f/n.ttf");
    manager.setLanguage("EN");
    ASSERT_NE(manager.getFont("body"), nullptr);
    EXPECT_EQ(manager.getFont("body")->getPath(), "fonts/DejaVuSans.ttf");
}

TEST_F(FontManagerTest, DemoConfigurationLoadsEveryFontInEveryLanguage) {
    // Replaces the temporary root with the real data folder, so the shipped configuration finds
    // its own fonts.
    app_.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    FontManager manager;
    manager.loadConfig(std::string(QZ_SOURCE_DIR) + "/data/fontconfig.xml");
    ASSERT_NE(manager.getConfiguration(), nullptr);
    for (const char* language : {"EN", "RU"}) {
        // Checked first, because a language without a table would fall back to the common fonts
        // and at() below would throw.
        ASSERT_EQ(manager.getConfiguration()->count(language), 1u) << language;
        manager.setLanguage(language);
        // A font that fails to load is not registered, so equal counts mean that none failed.
        EXPECT_EQ(manager.getFonts().size(), manager.getConfiguration()->at(language).size());
        for (const auto& entry : manager.getFonts()) {
            ASSERT_TRUE(entry.second->isLoaded()) << entry.first;
            // every character of the map, Cyrillic included, has its own glyph
            EXPECT_GT(entry.second->stringWidth("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"), 0)
                << entry.first;
        }
    }
    // RU was set last, so this is the Russian title_48, which is configured smaller than its name
    // says.
    EXPECT_LT(manager.getFont("title_48")->getSize(), 48);
}

}  // namespace
