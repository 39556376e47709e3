#include "gui/Label.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Device.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScreenScale.h"
#include "title/TitleRegistry.h"
#include "gui/FontManager.h"
#include "gui/PropertyLabel.h"
#include "game/ReactionPropertyLabel.h"
#include "gui/VersionWidget.h"
#include "utils/TextLayout.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";

// An application with a font manager holding "body" (DejaVu Sans 20, lines of 24) and
// "tight" (the same face without a line height of its own).
class LabelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedScreen = ScreenScale::instance();
        ScreenScale::instance().baseFactor = 1.0f;
        ScreenScale::instance().logicalWidth = 300;
        app.reset(new Application());
        Application::setInstance(app.get());
        GlyphIndexMap* map = new GlyphIndexMap();
        std::unique_ptr<FontManager> fonts(new FontManager());
        ASSERT_NE(fonts->createFont("body", kSans, 20, 24, map), nullptr);
        ASSERT_NE(fonts->createFont("tight", kSans, 20, 0, map), nullptr);
        map->release();
        app->setFontManager(std::move(fonts));
    }
    void TearDown() override {
        Application::setInstance(nullptr);
        app.reset();
        ScreenScale::instance() = savedScreen;
    }

    ScalingFont* body() { return app->getFontManager()->getFont("body"); }

    // A widget of the class registered under the tag, loaded from the element's XML.
    template <class T>
    std::unique_ptr<T> load(const std::string& xml) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml, &document));
        TiXmlElement* element = document.RootElement();
        std::unique_ptr<Widget> widget(createWidget(element->Value()));
        T* typed = dynamic_cast<T*>(widget.get());
        EXPECT_NE(typed, nullptr) << element->Value();
        if (!typed) return nullptr;
        widget.release();
        typed->loadXml("layout.xml", element);
        return std::unique_ptr<T>(typed);
    }

    ScreenScale savedScreen;
    std::unique_ptr<Application> app;
};

class FixedVersionDevice : public Device {
public:
    std::string getVersion() override { return "1.4.2"; }
};

}  // namespace

TEST_F(LabelFixture, ReadsItsLayoutAttributes) {
    std::unique_ptr<Label> label = load<Label>(
        "<Text font='body' color='ff102030' lineHeight='30' align='NW' text='KEY' empty='1'"
        " dxShadow='2' dyShadow='3' colorShadow='80000000' no_format='1'/>");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getFontName(), "body");
    EXPECT_EQ(label->getTextColor(), 0xFF102030u);
    EXPECT_EQ(label->getLineHeight(), 30);
    EXPECT_EQ(label->getAlign(), 0x211);
    EXPECT_EQ(label->getText(), "KEY");
    EXPECT_TRUE(label->isLocalized());
    EXPECT_TRUE(label->isEmptyIfMissing());
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowOffset(), ofPoint(2, 3));
    EXPECT_EQ(label->getShadowColor(), 0x80000000u);
    EXPECT_TRUE(label->isNoFormat());
    // the IColor getter still answers the widget colour
    EXPECT_EQ(label->getColor(), 0xFFFFFFFFu);
}

TEST_F(LabelFixture, DefaultsAndRejectedValues) {
    std::unique_ptr<Label> label = load<Label>(
        "<Text color='ff10203g' colorShadow='red' dyShadow='4' no_format='2' empty='3'"
        " align='middle'/>");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getFontName(), "");
    EXPECT_EQ(label->getTextColor(), 0xFFFFFFFFu);   // not wholly hexadecimal: unchanged
    EXPECT_EQ(label->getShadowColor(), 0xFF000000u);
    EXPECT_FALSE(label->isShadowEnabled());          // dyShadow alone enables nothing
    EXPECT_EQ(label->getShadowOffset(), ofPoint(0, 4));
    EXPECT_FALSE(label->isNoFormat());
    EXPECT_FALSE(label->isEmptyIfMissing());
    EXPECT_EQ(label->getAlign(), 0x200);
    EXPECT_EQ(label->getText(), "");
}

TEST_F(LabelFixture, SetTextDropsTheLayoutOnlyOnAChange) {
    Label label;
    label.setFont("body");
    label.setFrame(ofRectangle(0, 0, 200, 50));
    label.setText(false, "Hello there");
    label.relayout(0, true);
    EXPECT_EQ(label.getResolvedText(), "Hello there");
    EXPECT_GT(label.getMeasuredRect().width, 0);

    label.setText(false, "Hello there");   // the same text and flag: nothing happens
    EXPECT_EQ(label.getResolvedText(), "Hello there");
    label.setText(true, "Hello there");    // the flag alone is a change
    EXPECT_EQ(label.getResolvedText(), "");
    EXPECT_EQ(label.getMeasuredRect(), ofRectangle());
}

TEST_F(LabelFixture, RelayoutWrapsAndMeasuresInWholeLines) {
    Label label;
    label.setFont("body");
    label.setFrame(ofRectangle(0, 0, 120, 0));
    label.setText(false, "one two three four five six");
    label.relayout(0, true);
    int32_t widest = 0, height = 0;
    const std::string wrapped = wrapText("one two three four five six", body(), 120, 0, &widest, &height);
    EXPECT_EQ(label.getWrappedText(), wrapped);
    EXPECT_NE(wrapped.find('\n'), std::string::npos);
    EXPECT_EQ(label.getMeasuredRect(), ofRectangle(0, 0, float(widest), float(height)));
    EXPECT_LE(widest, 120 + 4);
    const int lines = int(std::count(wrapped.begin(), wrapped.end(), '\n')) + 1;
    EXPECT_EQ(height, lines * 24);

    // the font's line height when the label has none: 0 for a font made without one
    label.setFont("tight");
    label.relayout(0, true);
    EXPECT_EQ(label.getMeasuredRect().height, 0);
    EXPECT_GT(label.getMeasuredRect().width, 0);

    // no_format: no wrapping, no measure
    label.setNoFormat(true);
    label.relayout(0, true);
    EXPECT_EQ(label.getWrappedText(), "one two three four five six");
    EXPECT_EQ(label.getMeasuredRect(), ofRectangle());
}

// Lines break between words: a word wider than the box makes the text smaller instead of
// being cut inside; only a word too wide even at the smallest scale is still cut.
TEST_F(LabelFixture, AWordWiderThanTheBoxShrinksTheTextInsteadOfBreakingIt) {
    const std::string word = "\xD0\xAD\xD0\xBD\xD1\x86\xD0\xB8\xD0\xBA\xD0\xBB\xD0\xBE\xD0\xBF\xD0\xB5"
                             "\xD0\xB4\xD0\xB8\xD1\x8F";  // a 12-letter Cyrillic word
    const int32_t wordWidth = widestWord(word, body());
    ASSERT_GT(wordWidth, 0);
    struct Case {
        std::string text;
        float width;
        bool shrinks;     // drawn smaller
        bool lineBreak;   // the wrapped text has more than one line
    };
    const Case cases[] = {
        {word, float(wordWidth) * 0.8f, true, false},                // one word a little too wide
        {word + " " + word, float(wordWidth) * 0.8f, true, true},    // two: a break between them
        {"one two three four", float(wordWidth), false, true},       // short words wrap as before
        {word, float(wordWidth) * 0.4f, false, true},                // too wide even shrunk: cut
        {word, float(wordWidth) + 2, false, false},                  // it fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        Label label;
        label.setFont("body");
        label.setFrame(ofRectangle(0, 0, c.width, 0));
        label.setText(false, c.text);
        label.relayout(0, true);
        EXPECT_EQ(label.getFitScale() < 1, c.shrinks);
        EXPECT_EQ(label.getWrappedText().find('\n') != std::string::npos, c.lineBreak) << label.getWrappedText();
        if (c.shrinks) {
            EXPECT_GE(label.getFitScale(), Label::kSmallestFitScale);
            // no line of the text inside a word, and what is measured fits the box: the measure
            // of a line holds the glyph cells' clear border on both sides (the word's own
            // width, which the label shrinks to the box, does not)
            EXPECT_EQ(label.getWrappedText().find(word + "\n"), c.lineBreak ? 0u : std::string::npos);
            const float border = 2.0f * body()->getVisibleBorder() * label.getFitScale();
            EXPECT_LE(label.getMeasuredRect().width - border, c.width + 1);
        }
    }
}

// no_format: the text is not wrapped, so a line wider than the box is drawn smaller (down to
// the smallest scale); a line too wide even then, or one that fits, keeps its size.
TEST_F(LabelFixture, AnUnwrappedLineWiderThanTheBoxShrinks) {
    const std::string text = "\xD0\xBF\xD0\xBE\xD0\xB4\xD1\x81\xD0\xBA\xD0\xB0\xD0\xB7\xD0\xBA\xD0\xB8 two";
    int32_t line = 0;
    wrapText(text, body(), INT32_MAX, 0, &line, nullptr);
    ASSERT_GT(line, 0);
    const struct {
        float width;
        float scale;  // 1: drawn at its size
    } cases[] = {
        {float(line) * 0.8f, 0.8f},
        {float(line) * 0.4f, 1},
        {float(line) + 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width));
        Label label;
        label.setFont("body");
        label.setNoFormat(true);
        label.setFrame(ofRectangle(0, 0, c.width, 20));
        label.setText(false, text);
        label.relayout(0, true);
        EXPECT_NEAR(label.getFitScale(), c.scale, 0.01f);
        EXPECT_EQ(label.getWrappedText(), text);
        EXPECT_EQ(label.getMeasuredRect(), ofRectangle());
    }
}

// fit_height: lines taller than the label's box draw the text smaller until they fit; without
// it the text keeps its size and overflows.
TEST_F(LabelFixture, FitHeightShrinksLinesTallerThanTheBox) {
    std::unique_ptr<Label> fitting =
        load<Label>("<Text font='body' width='120' height='60' fit_height='1' text='one two three four five six'/>");
    std::unique_ptr<Label> plain =
        load<Label>("<Text font='body' width='120' height='60' text='one two three four five six'/>");
    for (Label* label : {fitting.get(), plain.get()}) label->relayout(0, true);
    ASSERT_GT(plain->getMeasuredRect().height, 60.0f) << "the text is taller than the box";
    EXPECT_EQ(plain->getFitScale(), 1.0f);
    EXPECT_LT(fitting->getFitScale(), 1.0f);
    EXPECT_GE(fitting->getFitScale(), Label::kSmallestFitScale - 0.001f);
    EXPECT_LE(fitting->getMeasuredRect().height, 60.0f);
    EXPECT_LE(fitting->getMeasuredRect().width, 120.0f + 4);
}

// A window shape's readable size (the portrait pages': their texts are drawn at little more
// than half their size) bounds every way a text shrinks: a word too wide, an unwrapped line too
// wide and fit_height stop at that size, and a font no larger than it never shrinks. Without
// the bound (0) the label's own smallest scale holds. The fonts are "body" (20) and "big" (30).
TEST_F(LabelFixture, AReadableSizeBoundsHowSmallATextIsDrawn) {
    GlyphIndexMap* map = new GlyphIndexMap();
    ASSERT_NE(app->getFontManager()->createFont("big", kSans, 30, 36, map), nullptr);
    map->release();
    EXPECT_EQ(app->getFontManager()->getFontSize("big"), 30.0f);
    EXPECT_EQ(app->getFontManager()->getFontSize("none"), 0.0f);
    const std::string word = "\xD0\xAD\xD0\xBD\xD1\x86\xD0\xB8\xD0\xBA\xD0\xBB\xD0\xBE\xD0\xBF\xD0\xB5"
                             "\xD0\xB4\xD0\xB8\xD1\x8F";  // a 12-letter Cyrillic word
    const std::string lines = "one two three four five six seven eight nine ten";
    enum Kind { WideWord, WideLine, TallLines };
    struct Case {
        float readable;
        const char* font;
        Kind kind;
        float room;       // the box's width as a share of the text's unbroken width (WideWord,
                          // WideLine); the height for TallLines
        float smallest;   // the least scale the text may be drawn at
        float largest;    // the most
    };
    const Case cases[] = {
        // no bound: down to the label's smallest scale
        {0, "big", WideWord, 0.7f, Label::kSmallestFitScale, 0.99f},
        {0, "big", TallLines, 40, Label::kSmallestFitScale - 0.001f, 0.99f},
        // a bound of 24 for a font of 30: 0.8 at least (drawn there and cut when it needs more)
        {24, "big", WideWord, 0.95f, 0.8f, 0.99f},
        {24, "big", WideWord, 0.62f, 0.8f - 0.001f, 0.8f + 0.001f},
        {24, "big", WideLine, 0.62f, 0.8f - 0.001f, 0.8f + 0.001f},
        {24, "big", TallLines, 40, 0.8f - 0.001f, 0.99f},
        // a font no larger than the bound keeps its size
        {24, "body", WideWord, 0.62f, 1, 1},
        {20, "body", WideLine, 0.9f, 1, 1},
        {24, "body", TallLines, 40, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " readable " + std::to_string(c.readable) + " kind " +
                     std::to_string(c.kind) + " room " + std::to_string(c.room));
        app->getFontManager()->setReadableSize(c.readable);
        ScalingFont* font = app->getFontManager()->getFont(c.font);
        Label label;
        label.setFont(c.font);
        if (c.kind == TallLines) {
            label.setFitHeight(true);
            label.setFrame(ofRectangle(0, 0, 200, c.room));
            label.setText(false, lines);
        } else {
            const std::string text = c.kind == WideWord ? word : word + " two";
            int32_t unbroken = 0;
            if (c.kind == WideWord)
                unbroken = widestWord(text, font);
            else
                wrapText(text, font, INT32_MAX, 0, &unbroken, nullptr);
            ASSERT_GT(unbroken, 0);
            label.setNoFormat(c.kind == WideLine);
            label.setFrame(ofRectangle(0, 0, float(unbroken) * c.room, 30));
            label.setText(false, text);
        }
        label.relayout(0, true);
        EXPECT_GE(label.getFitScale(), c.smallest);
        EXPECT_LE(label.getFitScale(), c.largest);
    }
    app->getFontManager()->setReadableSize(0);
}

TEST_F(LabelFixture, WithoutFontOrWidthNothingIsResolved) {
    Label label;
    label.setText(false, "text");
    label.setFrame(ofRectangle(0, 0, 100, 0));
    label.relayout(0, true);   // no font name
    EXPECT_EQ(label.getResolvedText(), "");
    label.setFont("missing");
    label.relayout(0, true);
    EXPECT_EQ(label.getResolvedText(), "");
    EXPECT_TRUE(label.fitToChildren(false));
    EXPECT_EQ(label.getFrame(), ofRectangle(0, 0, 100, 0));   // a missing font leaves the size

    Label noWidth;
    noWidth.setFont("body");
    noWidth.setText(false, "text");
    noWidth.relayout(0, true);   // frame width 0 and no width given
    EXPECT_EQ(noWidth.getResolvedText(), "");
}

TEST_F(LabelFixture, WithoutSizeItWrapsToTheLogicalScreenWidth) {
    std::unique_ptr<Label> label = load<Label>("<Text font='body'/>");
    label->setText(false, "A line long enough to need wrapping at three hundred units wide, twice");
    label->prepare();
    const ofRectangle frame = label->getFrame();
    EXPECT_GT(frame.width, 150);
    EXPECT_LE(frame.width, 300 + 4);
    const std::string& wrapped = label->getWrappedText();
    const int lines = int(std::count(wrapped.begin(), wrapped.end(), '\n')) + 1;
    EXPECT_GE(lines, 2);
    EXPECT_EQ(frame.height, lines * 24);
    EXPECT_EQ(label->getMeasuredRect().height, lines * 24);

    // a font without a line height measures 0 high, and the label keeps its height
    std::unique_ptr<Label> flat = load<Label>("<Text font='tight'/>");
    flat->setText(false, "words");
    flat->prepare();
    EXPECT_EQ(flat->getFrame().height, 0);
    EXPECT_GT(flat->getFrame().width, 0);
}

TEST_F(LabelFixture, WithSizeItOnlyGrowsInHeightAndLaysOutAgain) {
    std::unique_ptr<Label> label = load<Label>("<Text font='body' width='90' height='10'/>");
    label->setText(false, "several words in a narrow label");
    label->setLayoutDirty(false);
    label->prepare();
    EXPECT_TRUE(label->isLayoutDirty());   // a label with a height lays out at the next pass
    double elapsed = 0;
    label->update(elapsed);
    EXPECT_EQ(label->getResolvedText(), "several words in a narrow label");
    EXPECT_TRUE(label->fitToChildren(false));
    EXPECT_EQ(label->getFrame().width, 90);
    EXPECT_EQ(label->getFrame().height, label->getMeasuredRect().height);
    EXPECT_GT(label->getFrame().height, 24);
}

TEST_F(LabelFixture, WidgetAlphaScalesTheAlphaByte) {
    Label label;
    EXPECT_EQ(label.applyAlpha(0x80FF0000u), 0x80FF0000u);
    label.setAlpha(0.5f);
    const float alpha = label.getAlpha();
    EXPECT_EQ(label.applyAlpha(0xFF00FF00u),
              (uint32_t(255.0f / 255.0f * alpha * 255.0f) << 24) | 0x0000FF00u);
    EXPECT_EQ(label.applyAlpha(0x000000FFu), 0x000000FFu);
}

TEST_F(LabelFixture, PropertyLabelShowsTheNearestProperty) {
    Widget parent;
    parent.set("score", "SCORE_KEY");
    std::unique_ptr<PropertyLabel> label = load<PropertyLabel>("<PropertyText font='body' text='$score'/>");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getTextSource(), "$score");
    parent.addChild(label.get(), 0, true);
    label->prepare();
    EXPECT_EQ(label->getText(), "SCORE_KEY");
    EXPECT_TRUE(label->isLocalized());
    label->set("score", "own");
    label->prepare();
    EXPECT_EQ(label->getText(), "own");
    parent.removeChild(label.get());

    std::unique_ptr<PropertyLabel> plain = load<PropertyLabel>("<PropertyText text='plain'/>");
    plain->prepare();
    EXPECT_EQ(plain->getText(), "plain");
    std::unique_ptr<PropertyLabel> none = load<PropertyLabel>("<PropertyText text='$nobody'/>");
    none->prepare();
    EXPECT_EQ(none->getText(), "");
}

TEST_F(LabelFixture, ReactionPropertyLabelShowsTheSumOverTheGames) {
    std::unique_ptr<ReactionPropertyLabel> label =
        load<ReactionPropertyLabel>("<ReactionPropertyText font='body' property='fire'/>");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getPropertyName(), "fire");
    label->prepare();
    EXPECT_EQ(label->getText(), "0");   // no game is loaded
    EXPECT_FALSE(label->isLocalized());
}

TEST_F(LabelFixture, VersionWidgetShowsTheDeviceVersion) {
    FixedVersionDevice device;
    Device* saved = Device::instance();
    Device::setInstance(&device);
    std::unique_ptr<VersionWidget> version =
        load<VersionWidget>("<VersionWidget font='body' align='NW' screen_align='SE'/>");
    Device::setInstance(saved);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->getText(), "1.4.2");
    EXPECT_FALSE(version->isLocalized());
    EXPECT_EQ(version->getAlign(), 0x233);
}

TEST_F(LabelFixture, RegisteredUnderTheirTags) {
    registerAllClasses();
    const std::vector<std::string> labels = {"Text", "text", "PropertyText", "ReactionPropertyText",
                                             "VersionWidget"};
    for (const std::string& name : labels) {
        std::unique_ptr<Widget> widget(createWidget(name));
        EXPECT_NE(dynamic_cast<Label*>(widget.get()), nullptr) << name;
    }
    std::unique_ptr<Widget> property(createWidget("PropertyText"));
    EXPECT_NE(dynamic_cast<PropertyLabel*>(property.get()), nullptr);
}
