/*
 * Checks how a tab bar picks its selected tab, driven by touches rather than direct calls. The
 * fixture parses a bar with three buttons and one plain widget from inline XML, then each step
 * taps a coordinate and reads back which button is selected. The document cache is cleared before
 * and after each fixture test, and the application instance is set before the XML is loaded.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "gui/JButton.h"
#include "gui/TabWidget.h"
#include "gui/XmlDocumentCache.h"
#include "TempDir.h"

namespace {

class TabWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearXmlDocumentCache();
        app.reset(new Application());
        app->setResourceRoot(dir.path());
        Application::setInstance(app.get());
        TiXmlDocument doc;
        doc.Parse(
            "<TabWidget width=\"400\" height=\"50\">"
            "  <Button name=\"t1\" x=\"0\" width=\"100\" height=\"50\"/>"
            "  <Widget name=\"not_a_tab\" x=\"100\" width=\"100\" height=\"50\"/>"
            "  <Button name=\"t2\" x=\"200\" width=\"100\" height=\"50\"/>"
            "  <Button name=\"t3\" x=\"300\" width=\"100\" height=\"50\"/>"
            "</TabWidget>");
        tabs.loadXml("base.xml", doc.RootElement());
    }
    void TearDown() override {
        app.reset();
        clearXmlDocumentCache();
    }

    JButton* tab(const char* name) { return dynamic_cast<JButton*>(tabs.findChild(name, false)); }
    // A tab counts only when its state is "selected" and it is disabled. Names are joined, so two
    // tabs selected at once would give "t1t2" and fail the comparison.
    std::string selected() {
        std::string out;
        for (JButton* b : tabs.getTabs())
            if (b->getState() == "selected" && !b->isEnabled()) out += b->getName();
        return out;
    }
    void tap(float x) {
        ofPoint p(x, 25);
        // The release is sent only if the press was taken, so a tap on the disabled tab ends here.
        if (tabs.touchDown(p)) tabs.touchUp(p);
    }

    TempDir dir;
    std::unique_ptr<Application> app;
    TabWidget tabs;
};

TEST_F(TabWidgetTest, PrepareSelectsTheFirstTabAndATapMovesTheSelection) {
    tabs.prepare();
    ASSERT_EQ(tabs.getTabs().size(), 3u);  // the plain widget is no tab
    EXPECT_EQ(selected(), "t1");
    tap(250);
    EXPECT_EQ(selected(), "t2");
    EXPECT_TRUE(tab("t1")->isEnabled());
    EXPECT_EQ(tab("t1")->getState(), "");
    tap(250);  // the selected tab takes no touch
    EXPECT_EQ(selected(), "t2");
    tap(350);
    EXPECT_EQ(selected(), "t3");
    tabs.unload();
    tabs.prepare();  // shown again: back on the first tab
    EXPECT_EQ(selected(), "t1");
}

TEST(TabWidget, WithoutButtonsNothingHappens) {
    TabWidget empty;
    empty.addChild(new Widget("w"), 1, true);
    empty.prepare();
    EXPECT_TRUE(empty.getTabs().empty());
    empty.buttonClicked(nullptr);
    // The child was never marked owned, so the test frees it itself, while its parent is still
    // alive.
    delete empty.children().front();
}

}  // namespace
