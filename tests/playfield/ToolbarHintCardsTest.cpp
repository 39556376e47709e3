// The wide play page's toolbar hint cards, in both landscape shapes and both languages: each
// card's count, measured with the shape's own fonts as its largest and smallest counts draw it,
// lies under none of the card's buttons and pictures drawn over it (its buy dot, its bulb); the
// card's frame, a picture around the whole card, is no such cover. The log button's words lie
// off its badge.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoFontsTest.h"
#include "gui/Label.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kCardsData = std::string(QZ_SOURCE_DIR) + "/data";

class ToolbarHintCards : public DemoFontsTest {};

void findCards(const TiXmlElement* parent, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "HintItem") out.push_back(e);
        findCards(e, out);
    }
}

ofRectangle boxOf(const TiXmlElement* e) {
    return ofRectangle(getXmlAttributeFloat(e, "x", 0), getXmlAttributeFloat(e, "y", 0), getXmlAttributeFloat(e, "width", 0),
                       getXmlAttributeFloat(e, "height", 0));
}

bool meets(const ofRectangle& a, const ofRectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST_F(ToolbarHintCards, NoDotOrPictureOfACardLiesOverItsCount) {
    for (const char* language : {"EN", "RU"}) {
        for (const char* shape : {"1366x768", "1024x768"}) {
            use(shape, language);
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kCardsData + "/aspect/" + shape + "/groups_landscape.xml")) << shape;
            std::vector<const TiXmlElement*> cards;
            findCards(page.RootElement(), cards);
            ASSERT_EQ(cards.size(), 3u) << shape;
            for (const TiXmlElement* card : cards) {
                const TiXmlElement* remain = nullptr;
                for (const TiXmlElement* e = card->FirstChildElement(); e; e = e->NextSiblingElement())
                    if (getXmlAttribute(e, "name", std::string()) == "remain") remain = e;
                ASSERT_NE(remain, nullptr) << shape;
                const ofRectangle box = boxOf(remain);
                for (const char* count : {"1", "5", "21", "99"}) {
                    std::unique_ptr<Label> label(new Label());
                    label->loadXml("layout.xml", const_cast<TiXmlElement*>(remain));
                    label->setText(false, count);
                    label->relayout(0, true);
                    const ofRectangle ink = label->getMeasuredRect();
                    // centred in its box, as the count's alignment ("C") draws it
                    const ofRectangle drawn(box.x + (box.width - ink.width) / 2, box.y + (box.height - ink.height) / 2,
                                            ink.width, ink.height);
                    ASSERT_GT(drawn.width, 0.0f) << shape << " " << count;
                    bool after = false;
                    for (const TiXmlElement* e = card->FirstChildElement(); e; e = e->NextSiblingElement()) {
                        // drawn after the count: listed after it, or raised above it
                        after = after || e == remain;
                        const bool over = after || getXmlAttributeFloat(e, "z", 0) > getXmlAttributeFloat(remain, "z", 0);
                        if (e == remain || !over || (e->ValueStr() != "Button" && e->ValueStr() != "Image")) continue;
                        const ofRectangle cover = boxOf(e);
                        // (a picture around the whole card: its frame)
                        if (cover.width >= 2 * drawn.width && cover.height >= 2 * drawn.height && cover.x <= drawn.x &&
                            cover.y <= drawn.y && cover.x + cover.width >= drawn.x + drawn.width &&
                            cover.y + cover.height >= drawn.y + drawn.height)
                            continue;
                        EXPECT_FALSE(meets(cover, drawn))
                            << language << " " << shape << " card " << getXmlAttribute(card, "name", std::string()) << ": "
                            << getXmlAttribute(e, "name", std::string()) << " at " << cover.x << "," << cover.y << " "
                            << cover.width << "x" << cover.height << " over the count \"" << count << "\" drawn at "
                            << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height;
                    }
                }
            }
        }
    }
}

// The toolbar's log button of the play and puzzle pages: its words, measured in both languages
// with the shape's fonts, lie clear of the badge that counts new entries at its corner.
// («Записи» ran under the badge.)
TEST_F(ToolbarHintCards, TheLogButtonsBadgeLiesOffItsWords) {
    for (const char* language : {"EN", "RU"}) {
        for (const std::string shape : {"1366x768/groups_landscape.xml", "1024x768/groups_landscape.xml",
                                        "1366x768/puzzle_landscape.xml", "1024x768/puzzle_landscape.xml"}) {
            use(shape.substr(0, shape.find('/')), language);
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kCardsData + "/aspect/" + shape)) << shape;
            const TiXmlElement* log = nullptr;
            for (const TiXmlElement* e = page.RootElement()->FirstChildElement(); e && !log; e = e->NextSiblingElement())
                for (const TiXmlElement* c = e->FirstChildElement("Button"); c && !log; c = c->NextSiblingElement("Button"))
                    if (getXmlAttribute(c, "name", std::string()) == "log") log = c;
            ASSERT_NE(log, nullptr) << shape;
            const TiXmlElement* words = nullptr;
            const TiXmlElement* badge = nullptr;
            for (const TiXmlElement* e = log->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (getXmlAttribute(e, "name", std::string()) == "log_text") words = e;
                if (getXmlAttribute(e, "name", std::string()) == "badge") badge = e;
            }
            ASSERT_TRUE(words && badge) << shape;
            std::unique_ptr<Label> label(new Label());
            label->loadXml("layout.xml", const_cast<TiXmlElement*>(words));
            label->setText(false, strings_->getString("MENU_LOG"));
            label->relayout(0, true);
            const ofRectangle ink = label->getMeasuredRect();
            const ofRectangle box = boxOf(words);
            const ofRectangle drawn(box.x + (box.width - ink.width) / 2, box.y + (box.height - ink.height) / 2, ink.width,
                                    ink.height);
            EXPECT_FALSE(meets(boxOf(badge), drawn))
                << language << " " << shape << ": the badge at " << boxOf(badge).x << " over \""
                << strings_->getString("MENU_LOG") << "\" drawn from " << drawn.x << " to " << drawn.x + drawn.width;
        }
    }
}
