// The head-up display's counts (the bottles held, up to 99 each, in the values row and on the
// bottle buttons, and the free skill points) with the demo fonts in every window shape: two
// digits stay on one line in the label the layout gives them.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "../game/DemoPageFixture.h"
#include "GlTestWindow.h"
#include "gui/Label.h"
#include "utils/XmlUtils.h"

namespace {

class RPGHudCountsDisplay : public demopage::DemoPageDisplay {
protected:
    RPGHudCountsDisplay() : DemoPageDisplay(1366, 768) {}
    static void SetUpTestSuite() { gltest::openWindow("RPGHudCountsDisplayTest", 1366, 768); }
    void SetUp() override { setUpDemo(nullptr); }
};

// The count labels of a layout: the "Text" children of its bottle widgets and buttons.
void rpgHudCountLabels(TiXmlElement* element, std::vector<TiXmlElement*>& out) {
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "RPGItemWidget" || tag == "RPGBottleControl" || tag == "RPGSkillPoint") {
            for (TiXmlElement* text = child->FirstChildElement("Text"); text; text = text->NextSiblingElement("Text"))
                if (getXmlAttribute(text, "name", std::string()) != "price") out.push_back(text);
        } else {
            rpgHudCountLabels(child, out);
        }
    }
}

TEST_F(RPGHudCountsDisplay, TwoDigitBottleCountsStayOnOneLine) {
    for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(aspect);
        TiXmlDocument document;
        ASSERT_TRUE(loadXmlFile(&document, demopage::kData + "/aspect/" + aspect + "/rpg_game.xml"));
        std::vector<TiXmlElement*> labels;
        rpgHudCountLabels(document.RootElement(), labels);
        ASSERT_EQ(labels.size(), 5u) << "two bottle values, the skill points, two buttons";
        for (TiXmlElement* element : labels) {
            Label label;
            label.loadXml("", element);
            label.setText(false, "99");
            label.relayout(0, true);
            EXPECT_EQ(label.getWrappedText(), "99") << "label " << getXmlAttribute(element, "name", std::string("(count)"))
                                                    << " of width " << label.getFrame().width;
        }
    }
}

}  // namespace
