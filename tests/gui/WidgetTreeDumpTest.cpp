#include "gui/WidgetTreeDump.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cxxabi.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "graphics/ScreenScale.h"
#include "gui/DrawnCaption.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/ScrollView.h"
#include "gui/Widget.h"
#include "WidgetTree.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

// A screen that draws the design twice as large, 10 px from the left and 4 px from the top.
ScreenScale doubledScreen() {
    ScreenScale screen;
    screen.fitScale = 2.0f;
    screen.baseFactor = 1.0f;
    screen.offsetX = 10;
    screen.offsetY = 4;
    return screen;
}

Widget* framed(Widget* widget, float x, float y, float w, float h) {
    widget->setFrame(ofRectangle(x, y, w, h));
    return widget;
}

// The parent owns the child (deletes it with itself).
void adopt(Widget* parent, Widget* child, int z) {
    child->setOwned(true);
    parent->addChild(child, z, true);
}

TEST(WidgetTreeDump, ListsEveryShownWidgetWithItsWindowBoxAlphaAndText) {
    const ScreenScale screen = doubledScreen();
    Widget page("page");
    framed(&page, 0, 0, 100, 50);
    Label* title = new Label("title");
    framed(title, 5, 6, 30, 10);
    title->setAlpha(0.6f);
    title->setText(false, "Hi\tthere\n");
    adopt(&page, title, 1);
    // scaled by half about its centre; its child's alpha multiplies with its own (0.6 is a
    // whole step of the colour's alpha byte)
    Widget* icon = framed(new Widget("icon"), 10, 10, 40, 20);
    icon->setScale(0.5f);
    icon->setAlpha(0.6f);
    Widget* dot = framed(new Widget("dot"), 0, 0, 4, 4);
    dot->setAlpha(0.6f);
    adopt(icon, dot, 1);
    adopt(&page, icon, 2);
    // hidden: its own line says so, its children are left out
    Widget* menu = framed(new Widget("main menu"), 0, 40, 100, 10);
    menu->setVisible(false);
    adopt(menu, framed(new Widget("item"), 0, 0, 10, 10), 1);
    adopt(&page, menu, 3);
    Widget overlay("overlay");

    Widget* roots[] = {&page, nullptr, &overlay};
    EXPECT_EQ(dumpWidgetTree("Groups", roots, 3, screen),
              "page\tGroups\n"
              "page\tWidget\t10\t4\t200\t100\t1.000\t1\n"
              "  title\tLabel\t20\t16\t60\t20\t0.600\t1\tHi there \n"
              "  icon\tWidget\t50\t34\t40\t20\t0.600\t1\n"
              "    dot\tWidget\t50\t34\t4\t4\t0.360\t1\n"
              "  main_menu\tWidget\t10\t84\t200\t20\t1.000\t0\n"
              "overlay\tWidget\t10\t4\t0\t0\t1.000\t1\n");
}

// Draws two pictures it does not own as children, in the coordinates of another widget.
// A class's name as the dump writes it, with the namespaces this file is compiled in.
std::string dumpedClassName(const std::type_info& type) {
    int status = 0;
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : type.name();
    std::free(plain);
    return name;
}

class PictureDrawer : public Widget, public DrawnWidgetSource {
public:
    PictureDrawer(Widget* space, std::vector<Widget*> pictures)
        : Widget("drawer"), space_(space), pictures_(std::move(pictures)) {}
    void listDrawnWidgets(std::vector<Widget*>& out, Widget*& space) override {
        out = pictures_;
        space = space_;
    }

private:
    Widget* space_;
    std::vector<Widget*> pictures_;
};

TEST(WidgetTreeDump, PicturesDrawnOutsideTheTreeAppearUnderTheirDrawerInTheirSpace) {
    const ScreenScale screen = doubledScreen();
    Widget page("page");
    framed(&page, 5, 0, 100, 50);
    Widget picture("fire");
    framed(&picture, 20, 10, 8, 8);
    picture.setAlpha(0.6f);
    Widget hidden("water");
    framed(&hidden, 0, 0, 8, 8);
    hidden.setVisible(false);
    // the drawer stands inside the page; the pictures are placed in the page's coordinates
    auto* drawer = new PictureDrawer(&page, {&picture, &hidden});
    framed(drawer, 10, 10, 50, 30);
    drawer->setAlpha(0.6f);
    adopt(&page, drawer, 1);

    Widget* roots[] = {&page};
    EXPECT_EQ(dumpWidgetTree("Groups", roots, 1, screen),
              "page\tGroups\n"
              "page\tWidget\t20\t4\t200\t100\t1.000\t1\n"
              "  drawer\t" + dumpedClassName(typeid(PictureDrawer)) + "\t40\t24\t100\t60\t0.600\t1\n"
              "    fire\tWidget\t60\t24\t16\t16\t0.360\t1\n"
              "    water\tWidget\t20\t4\t16\t16\t0.600\t0\n");
}

TEST(WidgetTreeDump, WithoutRootsItIsTheHeaderAlone) {
    const ScreenScale screen = doubledScreen();
    EXPECT_EQ(dumpWidgetTree("", nullptr, 0, screen), "page\t\n");
    EXPECT_EQ(dumpWidgetTree("Menu\tX", nullptr, 0, screen), "page\tMenu X\n");
}

TEST(WidgetTreeDump, ClassNamesAreTheDemangledOnes) {
    Label label;
    Widget widget;
    EXPECT_EQ(widgetClassName(label), "Label");
    EXPECT_EQ(widgetClassName(widget), "Widget");
}

// A button that ignores presses says so after an empty text field, and so does one shown in
// its "active" state (the chosen tab); an enabled one in its plain state adds nothing.
TEST(WidgetTreeDump, ADisabledOrActiveButtonIsMarked) {
    const ScreenScale screen = doubledScreen();
    Widget page("page");
    framed(&page, 0, 0, 100, 50);
    JButton* on = new JButton("on");
    framed(on, 0, 0, 10, 10);
    adopt(&page, on, 1);
    JButton* off = new JButton("off");
    framed(off, 10, 0, 10, 10);
    off->setEnabled(false);
    adopt(&page, off, 2);
    JButton* tab = new JButton("tab");
    framed(tab, 20, 0, 10, 10);
    tab->setState("active");
    adopt(&page, tab, 3);
    Widget* roots[] = {&page};
    EXPECT_EQ(dumpWidgetTree("P", roots, 1, screen),
              "page\tP\n"
              "page\tWidget\t10\t4\t200\t100\t1.000\t1\n"
              "  on\tJButton\t10\t4\t20\t20\t1.000\t1\n"
              "  off\tJButton\t30\t4\t20\t20\t1.000\t1\t\tdisabled\n"
              "  tab\tJButton\t50\t4\t20\t20\t1.000\t1\t\tactive\n");
}

// A widget drawn turned, by its own rotation or its parent's, says so: its box is the upright
// one around it, which holds more than it covers. A half turn keeps boxes upright.
TEST(WidgetTreeDump, AWidgetDrawnTurnedIsMarked) {
    const ScreenScale screen = doubledScreen();
    Widget page("page");
    framed(&page, 0, 0, 100, 50);
    Widget* wheel = framed(new Widget("wheel"), 10, 10, 20, 20);
    wheel->setRotation(45);
    Label* caption = new Label("caption");
    framed(caption, 0, 0, 20, 20);
    adopt(wheel, caption, 1);
    adopt(&page, wheel, 1);
    Widget* flipped = framed(new Widget("flipped"), 40, 10, 20, 10);
    flipped->setRotation(180);
    adopt(&page, flipped, 2);
    Widget* roots[] = {&page};
    const WidgetTree tree = WidgetTree::parse(dumpWidgetTree("P", roots, 1, screen));
    ASSERT_EQ(tree.nodes.size(), 4u);
    EXPECT_FALSE(tree.nodes[0].turned);
    EXPECT_TRUE(tree.nodes[1].turned) << "turned by its own rotation";
    EXPECT_TRUE(tree.nodes[2].turned) << "turned with its parent";
    EXPECT_FALSE(tree.nodes[3].turned) << "a half turn";
    // the turned square's upright box is larger than the square
    EXPECT_GT(tree.nodes[1].w, 40);
}

}  // namespace

// The shop's list of each window shape (data/aspect/<shape>/shop.xml, its rows as plain widgets)
// scrolled so that a row stands half below the list's foot: the list cuts that row at its foot
// (it clips), so the listing gives the row whole, at its own height, from inside the list past
// its foot, never squeezed (squeezed, the rows at the list's ends had texts 8 to 9 pixels high),
// and so is every other row; a row wholly inside lists its parts inside the list.
TEST(WidgetTreeDump, AScrolledListsRowCutByItsFootIsListedWholeAtItsHeight) {
    registerAllClasses();
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape + "/shop.xml"));
        TiXmlElement* list = nullptr;
        for (TiXmlElement* e = page.RootElement()->FirstChildElement(); e && !list; e = e->NextSiblingElement())
            if (getXmlAttribute(e, "name", std::string()) == "scroll_field") list = e;
        ASSERT_NE(list, nullptr);
        for (TiXmlElement* row = list->FirstChildElement(); row; row = row->NextSiblingElement()) row->SetValue("Widget");
        ScrollView view;
        view.loadXml("shop.xml", list);
        view.prepare();
        const ofRectangle box = view.getFrame();
        // the first row reaching past the foot, moved to stand half below it
        Widget* cut = nullptr;
        for (Widget* row : view.getContent()->children())
            if (!cut && row->getFrame().y + row->getFrame().height > box.height) cut = row;
        ASSERT_NE(cut, nullptr);
        const ofRectangle r = cut->getFrame();
        view.getContent()->setPosition(ofPoint(0, box.height - r.y - r.height / 2, 0));

        const std::string out = listWidgets(&view, "Shop");
        const WidgetTree tree = WidgetTree::parse(out);
        int cutRows = 0, checked = 0;
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            const TreeNode& n = tree.nodes[i];
            if (n.depth != 1) continue;
            const bool isCut = n.name == cut->getName();
            cutRows += isCut ? 1 : 0;
            if (isCut) {
                EXPECT_NEAR(n.h, r.height, 1) << "the cut row is listed at its own height";
                EXPECT_NEAR(n.y + n.h / 2, box.y + box.height, 1) << "the cut row stands half below the foot";
                continue;
            }
            if (Widget* row = view.findChild(n.name, true))
                EXPECT_NEAR(n.h, row->getFrame().height, 1) << n.name << " is listed squeezed";
            // rows cut by the list's top or foot, or not drawn, aside
            if (n.y < box.y - 1 || n.y + n.h > box.y + box.height + 1) continue;
            for (size_t j = i + 1; j < tree.nodes.size() && tree.nodes[j].depth > 1; ++j) {
                const TreeNode& part = tree.nodes[j];
                if (part.w <= 0 || part.h <= 0) continue;
                ++checked;
                EXPECT_TRUE(part.y >= box.y - 1 && part.y + part.h <= box.y + box.height + 1)
                    << n.name << "/" << part.name << " listed at " << part.y << ", " << part.h << " high, the list "
                    << box.y << " to " << box.y + box.height;
            }
        }
        EXPECT_EQ(cutRows, 1);
        EXPECT_GT(checked, 20);
    }
}

namespace {

// A widget that draws a name of its own, 14 units tall under its lower edge (as an element
// picture of a list draws its name).
class CaptionedPicture : public Widget, public DrawnCaption {
public:
    explicit CaptionedPicture(const std::string& name) : Widget(name) {}
    ofRectangle captionBox() const override {
        return shown_ ? ofRectangle(0, getBounds().height, getBounds().width, 14) : ofRectangle();
    }
    bool shown_ = true;
};

}  // namespace

// A caption a widget draws itself is listed where it may be drawn, in window pixels; none
// while it shows none.
TEST(WidgetTreeDump, ACaptionAWidgetDrawsItselfIsListedWithItsBox) {
    const ScreenScale screen = doubledScreen();
    Widget page("page");
    framed(&page, 5, 0, 100, 50);
    auto* picture = new CaptionedPicture("energy");
    framed(picture, 10, 10, 20, 16);
    adopt(&page, picture, 1);
    Widget* roots[] = {&page};
    const std::string className = dumpedClassName(typeid(CaptionedPicture));
    EXPECT_EQ(dumpWidgetTree("Encyclopedia", roots, 1, screen),
              "page\tEncyclopedia\n"
              "page\tWidget\t20\t4\t200\t100\t1.000\t1\n"
              "  energy\t" + className + "\t40\t24\t40\t32\t1.000\t1\t\tcaption:40,56,40,28\n");
    picture->shown_ = false;
    EXPECT_EQ(dumpWidgetTree("Encyclopedia", roots, 1, screen),
              "page\tEncyclopedia\n"
              "page\tWidget\t20\t4\t200\t100\t1.000\t1\n"
              "  energy\t" + className + "\t40\t24\t40\t32\t1.000\t1\n");
}

// The listing's check of a list's arrow hinting at more below, against its rows: only while a
// shown row lies below the part the list draws its rows in (a pixel of rounding aside), and
// over no part of it. The first case is the portrait shop scrolled to its last row, whose arrow
// stood inside that row.
TEST(WidgetTreeDump, AListsArrowIsJudgedAgainstItsRows) {
    struct Case {
        const char* what;
        const char* list;  // the list's flags
        const char* rows;  // its rows' lines: name, y, height, shown
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"at the end, the arrow inside the last row", "list cut:11,72,410,333 scroll_arrow:205,388,22,14",
         "chest 308 48 1\nlast 356 49 1\n",
         {"the scroll arrow at 205,388 22x14 while the list shows its end (no row below its rows' part 11,72 "
          "410x333)",
          "the scroll arrow at 205,388 22x14 over the row \"last\" drawn at 11,356 410x49"}},
        {"rows below, the arrow in a strip of its own", "list cut:11,72,410,307 scroll_arrow:205,388,22,14",
         "chest 353 48 1\nlast 401 48 1\n", {}},
        {"a row a pixel past the strip's top is rounding", "list cut:11,72,410,307 scroll_arrow:205,388,22,14",
         "last 331 49 1\n",
         {"the scroll arrow at 205,388 22x14 while the list shows its end (no row below its rows' part 11,72 "
          "410x307)"}},
        {"only a hidden row below", "list cut:11,72,410,307 scroll_arrow:205,388,22,14",
         "chest 320 48 1\nhidden 401 48 0\n",
         {"the scroll arrow at 205,388 22x14 while the list shows its end (no row below its rows' part 11,72 "
          "410x307)"}},
        {"no part listed: the list's box, under the arrow", "list scroll_arrow:205,388,22,14", "low 420 48 1\n",
         {"the scroll arrow at 205,388 22x14 over the list's rows' part 11,72 410x333"}},
        {"no arrow at the end", "list cut:11,72,410,333", "last 356 49 1\n", {}},
    };
    for (const Case& c : cases) {
        std::string listing = "page\tShop\nscroll_field\tScrollView\t11\t72\t410\t333\t1.000\t1\t\t" + std::string(c.list) + "\n";
        std::istringstream rows(c.rows);
        std::string name;
        int y = 0, h = 0, shown = 0;
        while (rows >> name >> y >> h >> shown)
            listing += "  " + name + "\tSPentagramItem\t11\t" + std::to_string(y) + "\t410\t" + std::to_string(h) +
                       "\t1.000\t" + std::to_string(shown) + "\n";
        std::vector<std::string> got;
        for (const ScrollArrowFault& fault : scrollArrowFaults(WidgetTree::parse(listing))) {
            EXPECT_EQ(fault.list, 0) << c.what;
            got.push_back(fault.what);
        }
        EXPECT_EQ(got, c.faults) << c.what << "\n" << listing;
    }
}
