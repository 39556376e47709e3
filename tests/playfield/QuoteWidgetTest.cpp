/*
 * Checks how a quote is picked for a reaction's pair of sources, cut to length, laid out in two
 * labels and faded in, and that the demo data has quotes for its reactions. The widget tests share
 * one path: build() makes the widget from an XML string and finds its labels, show() passes a
 * reaction in as JSON, and run() moves the time on. A test fills the widget's own table before
 * show(), because the quote is chosen during that call. The final test uses no widget: it gathers
 * the source pairs from the demo episodes' files and looks them up in the English and Russian
 * quote tables.
 */
#include "playfield/QuoteWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "title/TitleRegistry.h"
#include "gui/FontManager.h"
#include "gui/Label.h"
#include "graphics/GlyphIndexMap.h"
#include "base/Random.h"
#include "utils/json/JsonDocument.h"

namespace {

// The widget with its own quote table instead of the application's.
class TableQuoteWidget : public QuoteWidget {
public:
    // Public so that tests can fill it, keyed by category; the general quotes stand under the
    // empty key.
    QuoteTable table;

protected:
    // Returns the member by reference, so a record added between two calls of show() is found by
    // the second one.
    const QuoteTable& quoteTable() const override { return table; }
};

// Fixture that gives the widget a screen, an application with demo images and two real fonts,
// since label heights decide the font and the placing that the tests measure.
class QuoteWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class names must be known before build(), which lets the XML loader create the
        // labels from their tags.
        registerAllClasses();
        GlyphIndexMap* glyphs = new GlyphIndexMap(GlyphIndexMap::defaultCharacters());
        std::unique_ptr<FontManager> fonts(new FontManager());
        const std::string sans = demo.app.resourcePath("fonts/DejaVuSans.ttf");
        // These are the two names the widget chooses between: "medium" at size 20 for ordinary
        // quotes and the half-size "font" for those that grow too tall. Both share one glyph map,
        // whose local reference is released after the two fonts have been created with it.
        fonts->createFont("medium", sans, 20, 24, glyphs);
        fonts->createFont("font", sans, 10, 12, glyphs);
        glyphs->release();
        demo.app.setFontManager(std::move(fonts));
    }

    // The widget with a text label 200 wide at (50, 10) and an author label at (60, 40);
    // containerHeight 0 leaves out "quote_container".
    void build(float containerHeight) {
        std::string xml = "<Quote name='quote' width='400' height='300'>";
        if (containerHeight > 0)
            xml += "<Widget name='quote_container' width='400' height='" +
                   std::to_string(containerHeight) + "'>";
        // The labels are the same with or without the container; just the wrapping element
        // differs. That is why they are looked up afterwards through the whole tree and not among
        // the widget's direct children.
        xml += "<Text name='quote_text' x='50' y='10' width='200'/>"
               "<Text name='quote_author' x='60' y='40' width='100'/>";
        if (containerHeight > 0) xml += "</Widget>";
        xml += "</Quote>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        widget.loadXml("", document.RootElement());
        widget.prepare();
        text = Widget::findLabel(&widget, "quote_text", true);
        author = Widget::findLabel(&widget, "quote_author", true);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(author, nullptr);
    }
    // The parsed document is local, so its root is valid for the length of the setSources() call.
    void show(const std::string& reaction, const std::vector<std::string>& fallbacks = {}) {
        JsonDocument document(reaction);
        widget.setSources(document.getRoot(), fallbacks);
    }
    // Moves the widget on in 50 ms steps, so that run(550) makes eleven updates; a length that is
    // no multiple of 50 is rounded up to the next step.
    void run(double ms) {
        for (double t = 0; t < ms; t += 50) {
            double step = 50;
            widget.update(step);
        }
    }

    // Declaration order matters: members are destroyed from the last to the first, so the widget
    // goes before the demo application and the screen it uses. The label pointers belong to the
    // widget's tree and are not deleted here.
    ScopedScreen screen{1366, 768};
    DemoImages demo;
    TableQuoteWidget widget;
    Label* text = nullptr;
    Label* author = nullptr;
};

TEST_F(QuoteWidgetTest, CategoriesRunBothWaysThenWithTheGamePrefix) {
    build(0);
    show(R"({"game":"main_game_1","sources":["water","fire"]})");
    EXPECT_EQ(widget.getCategories(),
              (std::vector<std::string>{"waterfire", "firewater", "main_game_1_waterfire",
                                        "main_game_1_firewater"}));
    // Without sources both names are empty, yet the four places stay: twice the empty category and
    // twice the bare prefix "g_".
    show(R"({"game":"g"})");
    EXPECT_EQ(widget.getCategories(), (std::vector<std::string>{"", "", "g_", "g_"}));
}

TEST_F(QuoteWidgetTest, ThePairQuoteWinsThenTheGeneralOneThenTheFallbacks) {
    build(0);
    // Stored under "firewater" while the reaction names water first, so the quote is found through
    // the reversed category. The fallback is offered at the same time and must lose.
    widget.table["firewater"] = {{"firewater", "Steam rises.", "A. Cook"}};
    widget.table["later"] = {{"later", "From the fallback.", "B"}};
    show(R"({"game":"g","sources":["water","fire"]})", {"later"});
    EXPECT_EQ(widget.getQuote().text, "Steam rises.");
    EXPECT_EQ(text->getText(), "Steam rises.");
    EXPECT_EQ(author->getText(), "A. Cook");

    // no pair quote and no general quote: the fallback list is drawn from
    show(R"({"game":"g","sources":["earth","air"]})", {"later"});
    EXPECT_EQ(widget.getQuote().text, "From the fallback.");

    // a general quote comes before the fallbacks
    widget.table[""] = {{"general", "Anything goes.", "C"}};
    show(R"({"game":"g","sources":["earth","air"]})", {"later"});
    EXPECT_EQ(widget.getQuote().text, "Anything goes.");
}

TEST_F(QuoteWidgetTest, NothingToShowClearsTheQuoteOfAnEarlierReaction) {
    // the page is reused from reaction to reaction: a pair without a quote shows none, not
    // the last one shown
    build(0);
    widget.table["airwater"] = {{"airwater", "A cloud floats.", "F"}};
    show(R"({"game":"g","sources":["water","air"]})");
    EXPECT_EQ(text->getText(), "A cloud floats.");
    show(R"({"game":"g","sources":["cloud","air"]})");
    // An empty key marks that no quote is chosen. This pair has no record of its own, the table
    // has no general one and no fallbacks are given, so the text and the author must both be
    // cleared.
    EXPECT_TRUE(widget.getQuote().key.empty());
    EXPECT_EQ(text->getText(), "");
    EXPECT_EQ(author->getText(), "");
}

TEST_F(QuoteWidgetTest, ALongQuoteIsCutOnACharacterBoundaryWithAnEllipsis) {
    const std::string ascii(1500, 'a');
    // The limit counts bytes of the quote alone and the ellipsis comes on top, so a limit of 1020
    // gives 1023 bytes. A text of exactly the limit, as below, stays whole and gets no dots.
    EXPECT_EQ(QuoteWidget::cutText(ascii, 1020), std::string(1020, 'a') + "...");
    const std::string exact(1020, 'b');
    EXPECT_EQ(QuoteWidget::cutText(exact, 1020), exact);
    // Cyrillic letters take two bytes, the euro sign three: limits that fall inside a
    // character keep only the characters before it
    const std::string ru = "\xD0\xB6\xD0\xB8\xD0\xB2";  // three two-byte letters
    // The letters begin at bytes 0, 2 and 4. A limit of 3 falls inside the second letter and keeps
    // one; a limit of 4 falls between letters and keeps two.
    EXPECT_EQ(QuoteWidget::cutText(ru, 3), "\xD0\xB6...");
    EXPECT_EQ(QuoteWidget::cutText(ru, 4), "\xD0\xB6\xD0\xB8...");
    const std::string euro = "x\xE2\x82\xAC\xE2\x82\xAC";
    // The euro signs begin at bytes 1 and 4. Limits 2 and 3 both fall inside the first of them and
    // leave just the "x", while 4 takes it in whole.
    EXPECT_EQ(QuoteWidget::cutText(euro, 2), "x...");
    EXPECT_EQ(QuoteWidget::cutText(euro, 3), "x...");
    EXPECT_EQ(QuoteWidget::cutText(euro, 4), "x\xE2\x82\xAC...");
    // The limit falls inside the very first character, so nothing but the ellipsis remains.
    EXPECT_EQ(QuoteWidget::cutText("\xE2\x82\xAC\xE2\x82\xAC", 1), "...");

    build(0);
    std::string longRu;
    while (longRu.size() < 1500) longRu += "\xD0\xB6";
    // With the one-byte "x" in front, letters begin at odd offsets: the one at 1019 and 1020 would
    // be split by the limit. The cut steps back to 1019 bytes, which is the "x" and 509 letters.
    longRu = "x" + longRu;  // odd start: byte 1020 falls inside a letter
    widget.table["ab"] = {{"ab", longRu, "D"}};
    show(R"({"game":"g","sources":["a","b"]})");
    const std::string shown = widget.getQuote().text;
    ASSERT_EQ(shown.size(), 1019u + 3u);
    EXPECT_EQ(shown.substr(0, 1019), longRu.substr(0, 1019));
    EXPECT_EQ(shown.substr(1019), "...");
}

TEST_F(QuoteWidgetTest, ATallQuoteTakesTheSmallerFontAndIsCentredInTheContainer) {
    build(400);
    widget.table["ab"] = {{"ab", "Short.", "E"}};
    show(R"({"game":"g","sources":["a","b"]})");
    EXPECT_EQ(text->getFontName(), "medium");

    const float textHeight = text->getFrame().height;
    const float authorHeight = author->getFrame().height;
    // The block is the text, a gap of half the author's height, and the author. With a text 24
    // high and an author 12 high the total is 42, so in a container of 400 the text starts at 179
    // and the author at 179 + 24 + 6 = 209.
    const float total = textHeight + 1.5f * authorHeight;
    EXPECT_FLOAT_EQ(text->getFrame().y, (400 - total) / 2);
    EXPECT_FLOAT_EQ(author->getFrame().y, (400 - total) / 2 + textHeight + authorHeight / 2);
    // both labels share the wider width, centred on their own XML places
    EXPECT_EQ(text->getFrame().width, author->getFrame().width);

    std::string tall;
    // Sixty times sixteen characters make 960, below the 1020 at which a quote is cut, so the full
    // text is laid out and its height alone brings the smaller font.
    for (int i = 0; i < 60; ++i) tall += "many words here ";
    widget.table["ab"] = {{"ab", tall, "E"}};
    show(R"({"game":"g","sources":["a","b"]})");
    EXPECT_EQ(text->getFontName(), "font");
}

TEST_F(QuoteWidgetTest, WithoutAContainerTheAuthorSitsBelowTheText) {
    build(0);
    widget.table["ab"] = {{"ab", "Short.", "E"}};
    show(R"({"game":"g","sources":["a","b"]})");
    EXPECT_EQ(text->getFrame().y, 10);
    // Without a container there is no centring: the text keeps its y from the XML, and the
    // author's y of 40 is moved down by the height of the text. A text 24 high puts the author at
    // 64.
    EXPECT_EQ(author->getFrame().y, 40 + text->getFrame().height);
}

TEST_F(QuoteWidgetTest, TheAuthorFadesInAHundredMillisecondsAfterTheTextAndBothSway) {
    build(0);
    widget.table["ab"] = {{"ab", "Short.", "E"}};
    show(R"({"game":"g","sources":["a","b"]})");
    // Both labels are fully transparent straight after the quote is set, before any update, so the
    // new text does not flash up ahead of its fade.
    EXPECT_EQ(text->getAlpha(), 0.0f);
    EXPECT_EQ(author->getAlpha(), 0.0f);
    const float x0 = text->getPosition().x;
    // A moment between the two starts: the text has begun to show and the author has not. Another
    // 1000 ms brings both to full strength.
    run(550);
    EXPECT_GT(text->getAlpha(), 0.0f);
    EXPECT_EQ(author->getAlpha(), 0.0f);
    run(1000);
    EXPECT_FLOAT_EQ(text->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(author->getAlpha(), 1.0f);
    // the sway moves sideways only, by at most 15 units
    const ofPoint now = text->getPosition();
    EXPECT_NE(now.x, x0);
    EXPECT_LE(std::abs(now.x - x0), 15.0f);
    // Both fades are complete by now, so an effect still present is one that goes on after them.
    EXPECT_FALSE(widget.getEffects().empty());
}

}  // namespace

namespace {

// The source pairs of every reaction of the demo episodes, as "first,second".
std::set<std::pair<std::string, std::string>> demoReactionPairs() {
    // A set, so a pair that occurs in several files is checked once. A file that cannot be opened
    // adds nothing; the size check in the test below guards against that.
    std::set<std::pair<std::string, std::string>> pairs;
    const std::string episodes = std::string(QZ_SOURCE_DIR) + "/data/episodes/";
    for (const char* csv : {"main_game_1/reactions.csv", "main_game_2/reactions.csv"}) {
        std::ifstream in(episodes + csv);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t a = line.find(',');
            // A pair needs two commas; lines with fewer are skipped. For "fire,water,steam" a is 4
            // and b is 10, which gives "fire" and the five characters "water".
            const std::size_t b = a == std::string::npos ? a : line.find(',', a + 1);
            if (b != std::string::npos) pairs.emplace(line.substr(0, a), line.substr(a + 1, b - a - 1));
        }
    }
    TiXmlDocument quest;
    quest.LoadFile((episodes + "quest_lost/reactions.xml").c_str());
    if (TiXmlElement* root = quest.RootElement()) {
        for (TiXmlElement* r = root->FirstChildElement("Reaction"); r; r = r->NextSiblingElement("Reaction")) {
            // Attribute() returns null for a missing name, and a std::string must not be made from
            // null, so both are tested first.
            if (r->Attribute("e0") && r->Attribute("e1")) pairs.emplace(r->Attribute("e0"), r->Attribute("e1"));
        }
    }
    return pairs;
}

TEST(DemoQuotes, EveryLanguageHasAQuoteWithAnAuthorForEveryDemoReactionBothWays) {
    const auto pairs = demoReactionPairs();
    // Without this the loops below would pass with nothing to check if the episode files were
    // missing or empty.
    ASSERT_GT(pairs.size(), 40u);
    for (const char* language : {"EN", "RU"}) {
        // A new table for each language, so an English quote cannot stand in for a missing Russian
        // one.
        QuoteTable table;
        std::set<std::string> characters;
        Quotes::loadTable(std::string(QZ_SOURCE_DIR) + "/data/localization/" + language + "/quotes.txt", characters,
                          table, false);
        for (const auto& pair : pairs) {
            // For fire and water the keys are "firewater" and "waterfire"; each needs records of
            // its own in the table.
            for (const std::string& key : {pair.first + pair.second, pair.second + pair.first}) {
                const std::vector<QuoteRecord> records = Quotes::findRecords(table, key);
                // Has to be an ASSERT, because the next lines read records[0].
                ASSERT_FALSE(records.empty()) << language << " " << key;
                EXPECT_FALSE(records[0].text.empty()) << language << " " << key;
                EXPECT_FALSE(records[0].author.empty()) << language << " " << key;
            }
        }
    }
}

}  // namespace
