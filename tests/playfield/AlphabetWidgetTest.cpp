// The alphabet index: grouping under first letters with the language's letter map and sort
// order, headers and index labels, lines of pictures, the touches it forwards and the
// commands it sends, on fixture alphabets and the demo pictures; the portrait alphabet page's
// "selectElement".
#include "playfield/AlphabetWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/ChangeWidgetController.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "playfield/LayoutGroups.h"
#include "base/Random.h"

namespace {

// A language folder "XX" with the given strings and alphabet, published as the localisation.
class AlphabetFixtureLanguage {
public:
    // Both files must be on disk before the Localization is built on the folder and setLanguage
    // runs. The global instance is a plain pointer to an object this fixture owns, so the fixture
    // has to live for as long as a test looks up texts.
    AlphabetFixtureLanguage(const std::string& strings, const std::string& alphabet) {
        dir.write("XX/interface.xml", "<Localization>" + strings + "</Localization>");
        dir.write("XX/alphabet.xml", alphabet);
        localization.reset(new Localization(dir.path(), "XX"));
        utf8::CharacterSet characters;
        localization->setLanguage("XX", characters);
        Localization::setInstance(localization.get());
    }
    // A destructor's body runs before the members are destroyed, so the global pointer is cleared
    // while the localisation still exists.
    ~AlphabetFixtureLanguage() { Localization::setInstance(nullptr); }

    // Declared before the localisation and so destroyed after it: the folder outlasts the object
    // built on it.
    TempDir dir;
    std::unique_ptr<Localization> localization;
};

// The sort order is one SortOrder entry per letter, a to z, and the optional Letter entries go in
// front of it. Only lower-case letters are listed; a test that needs a capital or an accent mapped
// to one of them passes it in `letters`.
std::string latinAlphabet(bool lexical, const std::string& letters = std::string()) {
    std::string text = std::string("<Alphabet lexical_order=\"") + (lexical ? "true" : "false") + "\">" + letters;
    for (char c = 'a'; c <= 'z'; ++c) text += std::string("<SortOrder>") + c + "</SortOrder>";
    return text + "</Alphabet>";
}

// Each pair is an element's name and its shown text. Nothing is escaped, so the texts must not
// hold characters such as & or <.
std::string stringsOf(const std::vector<std::pair<std::string, std::string>>& names) {
    std::string text;
    for (const auto& n : names) text += "<String name=\"" + n.first + "\">" + n.second + "</String>";
    return text;
}

// Records the touches the index forwards.
class AlphabetTouchRecorder : public ElementImageDelegate {
public:
    // The points are stored just as they arrive, so a test can compare them with the ones it gave
    // to the index.
    void elementDown(BaseElementImage*, const ofPoint& p) override { downs.push_back(p); }
    void elementMoved(BaseElementImage*, const ofPoint& p) override { moves.push_back(p); }
    void elementUp(BaseElementImage*, const ofPoint& p) override { ups.push_back(p); }
    std::vector<ofPoint> downs, moves, ups;
};

// Records the commands sent to the handler "alphabet_test".
class AlphabetCommandRecorder : public CommandHandler {
public:
    AlphabetCommandRecorder() { CommandHandler::registerHandler("alphabet_test", this); }
    ~AlphabetCommandRecorder() override { CommandHandler::unregister("alphabet_test", this); }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        // Only the first parameter is kept: "pick" with "fire" is recorded as "pick(fire)", and
        // without parameters as "pick()".
        commands.push_back(name + "(" + (params.empty() ? std::string() : params.front()) + ")");
        return true;
    }
    std::vector<std::string> commands;
};

// Counts the rebuild events from its construction on, so a test that wants a single rebuild
// compares the count before and after.
class AlphabetRebuildCounter : public EventListener {
public:
    AlphabetRebuildCounter() { EventDispatcher::instance().addListener(AlphabetWidget::kRebuildEvent, this); }
    ~AlphabetRebuildCounter() override { stopListening(); }
    bool onEvent(Event*) override {
        ++count;
        return false;
    }
    int count = 0;
};

class AlphabetWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { loadDemoGame(demo, saves.path()); }

    // Records for the element names (all of the group "basics").
    AlphabetWidget::ElementMap records(const std::vector<std::string>& names) {
        // The map holds plain pointers while `owned` keeps the records. Moving the unique_ptr into
        // `owned` does not move the record itself, so the pointer put in the map just before stays
        // valid until the fixture goes.
        AlphabetWidget::ElementMap map;
        for (const std::string& name : names) {
            std::unique_ptr<Game::ElementInfo> info(new Game::ElementInfo());
            info->name = name;
            info->group = "basics";
            map[name] = info.get();
            owned.push_back(std::move(info));
        }
        return map;
    }
    // A search panel of the given width with an index strip of `buttons` buttons, over the
    // records of the names; prepared.
    void makeView(float width, int buttons, const std::vector<std::string>& names, const std::string& extra = "") {
        // The width is written as a whole number, so a fraction is cut off: 50.5 becomes '50'.
        std::string xml = "<LayoutAlphabetView width='700' height='600'>"
                          "<AlphabetWidget name='search' width='" +
                          std::to_string(static_cast<int>(width)) +
                          "' height='560' header_xml='interface/alphabet_header.xml' header_label='letters'"
                          " index_label_xml='interface/alphabet_index_label.xml' sound='0'>" +
                          extra + "</AlphabetWidget><Widget name='index'>";
        // The buttons are named "1", "2" and so on, which is how indexText finds them.
        for (int i = 1; i <= buttons; ++i) xml += "<Button name='" + std::to_string(i) + "' width='48' height='40'/>";
        xml += "</Widget></LayoutAlphabetView>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // A second call in the same test destroys the earlier view, and the old `search` pointer
        // with it; it is looked up anew below.
        view.reset(new LayoutAlphabetView());
        view->loadXml("groups_landscape.xml", document.RootElement());
        search = dynamic_cast<AlphabetWidget*>(view->findChild("search", false));
        // ASSERT_NE returns from the function it stands in, so makeView has to stay void.
        ASSERT_NE(search, nullptr);
        AlphabetWidget::ElementMap map = records(names);
        map["no_record"] = nullptr;  // a name without its record is left out
        // The provider captures the map by value because the local one ends with this function. It
        // is set before prepare, as the tests read the finished pictures straight after makeView.
        search->setElementProvider([map]() { return map; });
        view->prepare();
    }
    std::vector<std::string> pictureNames() const {
        std::vector<std::string> names;
        for (BaseElementImage* picture : search->getPictures()) names.push_back(picture->getElementName());
        return names;
    }
    // The header texts of the content, in order.
    std::vector<std::string> headers() const {
        std::vector<std::string> texts;
        for (Widget* child : search->getContent()->children()) {
            // Whatever child is not a line of pictures counts as a header. One without the
            // "letters" label gives "?", so it shows up in a comparison instead of vanishing.
            if (dynamic_cast<AlphabetLine*>(child)) continue;
            Label* label = Widget::findLabel(child, "letters", false);
            texts.push_back(label ? label->getText() : "?");
        }
        return texts;
    }
    // Gives the text of the button's first Label child. A missing strip, a missing button and an
    // invisible one all read "(hidden)"; a visible button without a label reads "(no label)".
    std::string indexText(int number) const {
        Widget* button = search->getIndex() ? search->getIndex()->findChild(std::to_string(number), false) : nullptr;
        if (!button || !button->isVisible()) return "(hidden)";
        for (Widget* child : button->children())
            if (auto* label = dynamic_cast<Label*>(child)) return label->getText();
        return "(no label)";
    }
    size_t lineCount() const {
        size_t lines = 0;
        for (Widget* child : search->getContent()->children()) lines += dynamic_cast<AlphabetLine*>(child) ? 1 : 0;
        return lines;
    }

    // First of the members, so the screen is set up before the demo, the view and the pictures,
    // and restored after they are gone.
    ScopedScreen scoped{1366, 768};
    DemoImages demo;
    TempDir saves;
    // Stands before `view` so that the records outlive the widgets that were given pointers to
    // them.
    std::vector<std::unique_ptr<Game::ElementInfo>> owned;
    std::unique_ptr<LayoutAlphabetView> view;
    // Points into `view`, which owns the widget; it is valid only until the next makeView.
    AlphabetWidget* search = nullptr;
};

TEST_F(AlphabetWidgetTest, WithoutLexicalOrderAllElementsFormOneGroupWithoutHeadersAndTheStripHides) {
    // Sorted by text the order is Alpha, Mu, Zeta, hence e2, e3, e1 below.
    AlphabetFixtureLanguage language(stringsOf({{"e1", "Zeta"}, {"e2", "Alpha"}, {"e3", "Mu"}}), latinAlphabet(false));
    makeView(600, 4, {"e1", "e2", "e3"});
    EXPECT_TRUE(headers().empty());
    EXPECT_FALSE(view->findChild("index", false)->isVisible());
    EXPECT_EQ(pictureNames(), (std::vector<std::string>{"e2", "e3", "e1"}));  // by the full keys
    EXPECT_EQ(lineCount(), 1u);
    // The view is a fixture member and outlives the language made in the test body, so it is
    // unloaded while the localisation is still published. The widget itself still exists
    // afterwards and can be asked for its pictures.
    view->unload();
    EXPECT_TRUE(search->getPictures().empty());
}

TEST_F(AlphabetWidgetTest, TheLetterMapJoinsAnAccentedCapitalWithThePlainLetterInOneGroup) {
    // The literal is split after \x89 because a hex escape takes every hex digit that follows, and
    // the c of "clair" is one. The two bytes are the UTF-8 form of the capital E with an acute
    // accent, which the letter map sends to e.
    AlphabetFixtureLanguage language(
        stringsOf({{"e1", "\xC3\x89" "clair"}, {"e2", "eel"}, {"e3", "Apple"}, {"e4", "Avocado"}}),
        latinAlphabet(true, "<Letter name='\xC3\x89'>e</Letter><Letter name='A'>a</Letter>"));
    makeView(600, 4, {"e1", "e2", "e3", "e4"});
    // "Apple" and "Avocado" tie under the comparison (one first letter): both are kept
    EXPECT_EQ(pictureNames(), (std::vector<std::string>{"e3", "e4", "e1", "e2"}));
    // Both words of the first group start with a capital A, so the header shows that letter alone.
    // The second group has two different first letters, and its header lists both.
    EXPECT_EQ(headers(), (std::vector<std::string>{"A", "\xC3\x89, e"}));
    EXPECT_EQ(indexText(1), "A");
    EXPECT_EQ(indexText(2), "e");  // the first letters differ: the group key
    EXPECT_EQ(indexText(3), "(hidden)");
    view->unload();
}

TEST_F(AlphabetWidgetTest, TheLastIndexButtonStandsForTheRemainingGroupsMarkedOnceAlsoAfterARebuild) {
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::string> names;
    // Makes the names "na" to "nl" with the texts "Ax" to "Lx": twelve first letters, two more
    // than the strip has buttons.
    for (char c = 'a'; c < 'a' + 12; ++c) {
        const std::string name = std::string("n") + c;
        strings.emplace_back(name, std::string(1, static_cast<char>(c - 'a' + 'A')) + "x");
        names.push_back(name);
    }
    AlphabetFixtureLanguage language(stringsOf(strings), latinAlphabet(true));
    AlphabetRebuildCounter rebuilds;
    makeView(600, 10, names);
    EXPECT_EQ(headers().size(), 12u);
    EXPECT_EQ(indexText(1), "A");
    EXPECT_EQ(indexText(9), "I");
    // Buttons 1 to 9 take A to I, and the tenth stands for J, K and L together. The dots must not
    // pile up when the same button is labelled again by the rebuild below.
    EXPECT_EQ(indexText(10), "J..");
    // Preparing the view may already have posted rebuild events, so only the difference counts.
    const int before = rebuilds.count;
    search->rebuild();
    EXPECT_EQ(rebuilds.count, before + 1);
    EXPECT_EQ(indexText(10), "J..");
    EXPECT_EQ(headers().size(), 12u);
    EXPECT_EQ(search->getPictures().size(), 12u);
    view->unload();
}

TEST_F(AlphabetWidgetTest, LinesTakeWhatFitsAndAnElementWiderThanTheIndexGetsALineOfItsOwn) {
    // All three texts start with A and share one group, so the number of lines depends on the
    // width alone.
    AlphabetFixtureLanguage language(stringsOf({{"e1", "Ant"}, {"e2", "Ape"}, {"e3", "Asp"}}), latinAlphabet(true));
    const float w = PlayfieldModule::of(demo.app).getElementImagesManager()->maxFrameSize.x;
    ASSERT_GT(w, 0.0f);
    struct LineCase {
        float width;
        size_t lines;
    };
    // With room for three pictures there is one line, with room for two the third moves to a
    // second line, and at half a picture's width each still gets placed, one to a line.
    for (const LineCase& c : {LineCase{w * 3, 1}, LineCase{w * 2, 2}, LineCase{w * 0.5f, 3}}) {
        makeView(c.width, 2, {"e1", "e2", "e3"});
        EXPECT_EQ(search->getPictures().size(), 3u) << c.width;
        EXPECT_EQ(lineCount(), c.lines) << c.width;
        view->unload();
    }
}

TEST_F(AlphabetWidgetTest, AReleaseInsideThePictureRunsTheCommandAndMovesAreCorrectedForScrolling) {
    AlphabetFixtureLanguage language(stringsOf({{"fire", "Fire"}}), latinAlphabet(true));
    AlphabetCommandRecorder handler;
    makeView(600, 2, {"fire"}, "<Command cmd='pick' handler='alphabet_test'/>");
    AlphabetTouchRecorder delegate;
    search->setElementDelegate(&delegate);
    ASSERT_EQ(search->getPictures().size(), 1u);
    BaseElementImage* picture = search->getPictures().front();
    const ofRectangle b = picture->getBounds();

    search->elementDown(picture, ofPoint(5, 5));
    // the content scrolls 30 up since the press: a move reaches the delegate as if it had not
    Widget* content = search->getContent();
    // The press was at y 5 and the content is now 30 higher, so the move to y 50 has to arrive as
    // 50 - 30 = 20; x is untouched because the content moved only vertically.
    content->setPosition(content->getPosition().x, content->getPosition().y - 30);
    search->elementMoved(picture, ofPoint(5, 50));
    ASSERT_EQ(delegate.moves.size(), 1u);
    EXPECT_FLOAT_EQ(delegate.moves[0].y, 20.0f);
    EXPECT_FLOAT_EQ(delegate.moves[0].x, 5.0f);

    struct UpCase {
        ofPoint point;
        bool runs;
    };
    // The releases are 40 units past the right side, exactly on the left edge, and in the middle.
    // The left edge itself counts as outside, so only the last runs the command.
    for (const UpCase& c : {UpCase{ofPoint(b.width + 40, 5), false}, UpCase{ofPoint(b.x, b.y + 5), false},
                            UpCase{ofPoint(b.width / 2, b.height / 2), true}}) {
        handler.commands.clear();
        search->elementUp(picture, c.point);
        EXPECT_EQ(handler.commands.size(), c.runs ? 1u : 0u) << c.point.x << "," << c.point.y;
        if (c.runs && !handler.commands.empty()) EXPECT_EQ(handler.commands[0], "pick(fire)");
    }
    // The delegate hears of every release, also of the two that ran no command.
    EXPECT_EQ(delegate.ups.size(), 3u);
    view->unload();
}

TEST_F(AlphabetWidgetTest, TheMostOverlappedPictureKeepsTheEarlierOnATieAndTouchingSharesNothing) {
    AlphabetFixtureLanguage language(stringsOf({{"e1", "One"}, {"e2", "Two"}}), latinAlphabet(false));
    makeView(600, 2, {"e1", "e2"});
    ASSERT_EQ(search->getPictures().size(), 2u);
    BaseElementImage* first = search->getPictures()[0];
    BaseElementImage* second = search->getPictures()[1];
    const ofRectangle r = first->getFrame();
    // The probe becomes a child of the view, so the first picture's place is converted from its
    // line's coordinates to the view's.
    const ofPoint origin = Widget::convertPoint(first->getPosition(), first->getParent(), view.get());
    Widget probe;
    view->addChild(&probe, 0, true);
    struct ProbeCase {
        float dx;
        BaseElementImage* expected;
        float ratio;
    };
    // The two pictures lie side by side. Shifted by half a width the probe has 0.5 on each and the
    // first wins; shifted by three quarters it has 0.25 on the first and 0.75 on the second. A
    // shared edge has no area, so a full width to the left finds nothing.
    for (const ProbeCase& c : {ProbeCase{r.width / 2, first, 0.5f},     // half on each: the earlier
                               ProbeCase{r.width, second, 1.0f},        // touches the first
                               ProbeCase{-r.width, nullptr, 0.0f},      // touches the first only
                               ProbeCase{r.width * 0.75f, second, 0.75f}}) {
        probe.setFrame(ofRectangle(origin.x + c.dx, origin.y, r.width, r.height));
        float ratio = 0;
        EXPECT_EQ(search->findMostOverlapped(&probe, &ratio), c.expected) << c.dx;
        if (c.expected) EXPECT_NEAR(ratio, c.ratio, 1e-4) << c.dx;
    }
    second->setVisible(false);
    // The probe lies exactly on the hidden second picture and only touches the first, so neither
    // may be returned.
    probe.setFrame(ofRectangle(origin.x + r.width, origin.y, r.width, r.height));
    EXPECT_EQ(search->findMostOverlapped(&probe), nullptr) << "hidden pictures are left out";
    // The probe is a local object, so it leaves the view's children before the view is unloaded
    // and the probe's scope ends.
    view->removeChild(&probe);
    view->unload();
}

TEST_F(AlphabetWidgetTest, ARandomElementIsThePictureOrNullWithoutOne) {
    AlphabetFixtureLanguage language(stringsOf({{"fire", "Fire"}}), latinAlphabet(true));
    // A fixed seed keeps the draw the same in every run.
    qzSrand(7);
    makeView(600, 2, {"fire"});
    ASSERT_EQ(search->getPictures().size(), 1u);
    EXPECT_EQ(search->randomElement(), search->getPictures().front());
    search->clearContent();
    EXPECT_EQ(search->randomElement(), nullptr);
    view->unload();
}

TEST_F(AlphabetWidgetTest, SelectElementAsksThePlayPageForTheElementAndGoesBackToIt) {
    ChangeWidgetController& pages = demo.app.getChangeWidgetController();
    // The history is reduced to the play page alone, so that is the page the command has to go
    // back to.
    pages.history.clear();
    pages.history.push_back("Groups");
    // the application answers the default handler, as once it has loaded
    CommandHandler::registerHandler("", &demo.app);
    LayoutAlphabetViewPortrait page;
    EXPECT_FALSE(page.handleCommand("other", {"fire"}));
    EXPECT_TRUE(page.handleCommand("selectElement", {"fire"}));
    // The element's name travels through a message list, and taking it out here also leaves the
    // list empty for the second command.
    EXPECT_EQ(demo.app.getMessageLists().pop(LayoutAlphabetViewPortrait::kSelectList), "fire");
    EXPECT_TRUE(pages.hasPendingChanges());
    // Without a parameter the command still counts as handled, and the list yields an empty name.
    EXPECT_TRUE(page.handleCommand("selectElement", {}));
    EXPECT_EQ(demo.app.getMessageLists().pop(LayoutAlphabetViewPortrait::kSelectList), "");
    // The handler was registered by hand, so it is removed here, before the fixture destroys the
    // application.
    CommandHandler::unregister("", &demo.app);
}

}  // namespace
