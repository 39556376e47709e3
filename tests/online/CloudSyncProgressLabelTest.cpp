// The cloud save dialog's progress label: the counts in its "main_game" and "quests" labels,
// with the language's number forms and an unknown count said in words.
#include "online/CloudSyncProgressLabel.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "app/Localization.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "gui/Label.h"
#include "utils/Utf8.h"

namespace {

// The tests read the project's own localization files, so the texts they expect change whenever
// those files do.
const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

// The parse result is not checked: a typing error in a test's XML shows up only later, as a label
// that is not found.
std::unique_ptr<Widget> loadWidget(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    std::unique_ptr<Widget> root(new Widget("root"));
    root->loadXml("test.xml", document.RootElement());
    return root;
}

class CloudSyncProgressLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
    }
    // The global pointer is cleared here because the fixture's destructor frees the object it
    // points to right afterwards.
    void TearDown() override { Localization::setInstance(nullptr); }
    // The fixture owns the Localization and the global holds only a raw pointer to it. The
    // language is set before the object is installed, so widgets see it only with its texts
    // chosen.
    void useLanguage(const std::string& code) {
        strings.reset(new Localization(kData + "/localization", "EN"));
        utf8::CharacterSet characters;
        strings->setLanguage(code, characters);
        Localization::setInstance(strings.get());
    }
    // Gives null both when no child has the name and when the child is of another class, so tests
    // check it once before using it.
    QJCloudSyncProgressLabel* label(Widget& root) {
        return dynamic_cast<QJCloudSyncProgressLabel*>(root.findChild("current_progress", false));
    }
    // A missing label reads as "(none)", so a comparison fails with a readable text instead of
    // dereferencing null.
    static std::string textOf(Widget& root, const char* name) {
        Label* text = Widget::findLabel(&root, name, true);
        return text ? text->getText() : "(none)";
    }
    static bool shown(Widget& root, const char* name) {
        Widget* widget = root.findChild(name, true);
        return widget && widget->isVisible();
    }

    std::unique_ptr<Localization> strings;
};

// Both texts start hidden, so finding them visible later proves that setProgress showed them.
const char* kDialog =
    "<Widget><CloudSyncProgressLabel name='current_progress'>"
    "<Widget name='box'><Text name='main_game' visible='0'/><Text name='quests' visible='0'/></Widget>"
    "</CloudSyncProgressLabel></Widget>";

TEST_F(CloudSyncProgressLabelTest, CountsUseTheLanguagesNumberForms) {
    useLanguage("RU");
    std::unique_ptr<Widget> root = loadWidget(kDialog);
    ASSERT_NE(label(*root), nullptr);
    // The first number is the main game's, the second the quests'. Russian takes the singular for
    // 1 and the genitive plural for 5.
    label(*root)->setProgress({1, 5});
    EXPECT_EQ(textOf(*root, "main_game"), "1 элемент в основной игре");
    EXPECT_EQ(textOf(*root, "quests"), "5 элементов в квестах");
    EXPECT_TRUE(shown(*root, "main_game"));
    EXPECT_TRUE(shown(*root, "quests"));
    // 22 takes the form of 2, as it ends in 2 and is not 12: the rule looks at the last digits,
    // not at the size.
    label(*root)->setProgress({22, 0});
    EXPECT_EQ(textOf(*root, "main_game"), "22 элемента в основной игре");

    // The widget tree stays the same across the switch, so the next setProgress has to fetch its
    // texts anew.
    useLanguage("EN");
    label(*root)->setProgress({1, 5});
    EXPECT_EQ(textOf(*root, "main_game"), "1 element in the main game");
    EXPECT_EQ(textOf(*root, "quests"), "5 elements in quests");
}

// A count the box does not know (a save that could not be read) is said in words, no "?".
TEST_F(CloudSyncProgressLabelTest, UnknownCountsAreSaidInWords) {
    const struct {
        const char* language;
        const char* mainGame;
        const char* quests;
    } cases[] = {{"EN", "Main game: unknown", "Quests: unknown"},
                 {"RU", "Основная игра: неизвестно", "Квесты: неизвестно"}};
    std::unique_ptr<Widget> root = loadWidget(kDialog);
    for (const auto& c : cases) {
        useLanguage(c.language);
        label(*root)->setProgress({-1, -1});
        EXPECT_EQ(textOf(*root, "main_game"), c.mainGame);
        EXPECT_EQ(textOf(*root, "quests"), c.quests);
        // Each count is judged alone: an unknown main game must not turn the 3 quests into an
        // unknown count.
        label(*root)->setProgress({-1, 3});
        EXPECT_EQ(textOf(*root, "main_game"), c.mainGame);
        EXPECT_EQ(textOf(*root, "quests").find('?'), std::string::npos) << textOf(*root, "quests");
    }
}

TEST_F(CloudSyncProgressLabelTest, WithoutLocalisationTheKeysAreShown) {
    // No language is loaded here. Any negative count is meant to be unknown, not just -1, and
    // gives the third argument; 2 gives the number, the bare key "ELEMENTS" and the second
    // argument.
    EXPECT_EQ(QJCloudSyncProgressLabel::countText(-3, "K", "U"), "U");
    EXPECT_EQ(QJCloudSyncProgressLabel::countText(2, "K", "U"), "2 ELEMENTS K");
}

TEST_F(CloudSyncProgressLabelTest, PreparingShowsTheCountsAndAMissingLabelIsSkipped) {
    useLanguage("EN");
    std::unique_ptr<Widget> root = loadWidget(
        "<Widget><CloudSyncProgressLabel name='current_progress'><Text name='main_game' visible='0'/>"
        "</CloudSyncProgressLabel></Widget>");
    root->prepare();
    EXPECT_EQ(textOf(*root, "main_game"), "0 elements in the main game");
    EXPECT_TRUE(shown(*root, "main_game"));
    label(*root)->setProgress({3, 4});
    EXPECT_EQ(textOf(*root, "main_game"), "3 elements in the main game");
    // The quest count is kept although this dialog has no label to show it in.
    EXPECT_EQ(label(*root)->getQuestCount(), 4);
}

}  // namespace
