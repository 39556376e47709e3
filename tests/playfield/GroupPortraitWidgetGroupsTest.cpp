/*
 * Checks a selector that shows the opened groups as pictures placed by page templates. Each test
 * loads a selector from an XML string whose attributes name the page files, calls prepare to
 * collect the group names, then layoutChildren, which picks the template named after the number of
 * groups and fills its numbered slots. A press on a picture is posted through the event dispatcher
 * with the selector as sender. The number of groups comes from the demo game, so a probe selector
 * is prepared first and the templates are written to match it.
 */
#include "playfield/GroupPortraitWidgetGroups.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupImagesManager.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

// Keeps the sender and object of the latest event; the count tells whether a further one arrived.
class PressRecorder : public EventListener {
public:
    bool onEvent(Event* event) override {
        sender = event->sender();
        picture = event->object();
        ++count;
        return false;
    }
    void* sender = nullptr;
    im::FactoryObject* picture = nullptr;
    int count = 0;
};

class GroupPortraitWidgetGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadDemoGame(demo, saves.path());
        Device::setInstance(&device);
        startDemoMainGame(demo);
    }
    // The page files are deleted one by one by the paths noted in writePage. The device pointer is
    // reset because the device is a member of the fixture and goes away with it.
    void TearDown() override {
        for (const std::string& path : written) std::remove(path.c_str());
        Device::setInstance(nullptr);
    }
    // A page file below the aspect folder; its name as the layout refers to it.
    std::string writePage(const std::string& name, const std::string& body) {
        const std::string path = demo.app.aspectPath(name);
        std::ofstream(path) << body;
        written.push_back(path);
        return name;
    }
    // A selector loaded from <GroupPortraitWidgetGroups attributes/>.
    std::unique_ptr<GroupPortraitWidgetGroups> load(const std::string& attributes) {
        // The document is local and dies on return, so the selector must have taken what it needs
        // from the element by the end of loadXml.
        TiXmlDocument doc;
        doc.Parse(("<GroupPortraitWidgetGroups name=\"sel\" " + attributes + "/>").c_str());
        std::unique_ptr<GroupPortraitWidgetGroups> w(new GroupPortraitWidgetGroups());
        w->loadXml("", doc.RootElement());
        return w;
    }
    // A template for n groups with slots at the given cells.
    static std::string templateFor(size_t n, const std::string& slots, float scale = 1) {
        // The inner widget's name is the group count, the key by which the selector finds its
        // template; its scale applies to the size of the pictures placed by it.
        std::ostringstream out;
        out << "<Widget><Widget name=\"" << n << "\" scale=\"" << scale << "\">" << slots << "</Widget></Widget>";
        return out.str();
    }
    // x and y count cells, not pixels: a slot at 1,0 puts its picture one standard picture width
    // to the right.
    static std::string slot(const std::string& name, int x, int y) {
        return "<Widget name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    std::vector<std::string> written;
};

TEST_F(GroupPortraitWidgetGroupsTest, PlacesEachOpenedGroupInItsSlotAndPostsPresses) {
    std::unique_ptr<GroupPortraitWidgetGroups> probe = load("");
    probe->prepare();
    const size_t n = probe->getGroupNames().size();
    ASSERT_GE(n, 1u);
    EXPECT_EQ(probe->getCurrentPage(), GroupPortraitWidgetGroups::PageLeft);

    std::string slots;
    // Two columns filled row by row: group 3 gets column 1, row 1, and so a frame at (cell.x,
    // cell.y). The frame check below repeats the same arithmetic.
    for (size_t i = 0; i < n; ++i) slots += slot(std::to_string(i), static_cast<int>(i % 2), static_cast<int>(i / 2));
    // Were the later slot to win, group 0 would sit five cells right and down and fail the frame
    // check.
    slots += slot("0", 5, 5);  // a second slot 0: the first one wins
    const std::string page = writePage("portrait_selector_test_page.xml", templateFor(n, slots));
    std::unique_ptr<GroupPortraitWidgetGroups> w = load("middle=\"" + page + "\" page=\"middle\"");
    ASSERT_NE(w->getPage(GroupPortraitWidgetGroups::PageMiddle), nullptr);
    EXPECT_EQ(w->getPage(GroupPortraitWidgetGroups::PageLeft), nullptr);
    w->prepare();
    w->layoutChildren();

    const ofPoint cell = GroupImage::standardSize();
    ASSERT_EQ(w->getPictures().size(), n);
    for (size_t i = 0; i < n; ++i) {
        GroupImage* p = w->getPictures()[i];
        EXPECT_EQ(p->getGroup(), w->getGroupNames()[i]);
        EXPECT_EQ(p->getParent(), w->getContainer());
        EXPECT_EQ(p->getFrame(), ofRectangle(static_cast<float>(i % 2) * cell.x, static_cast<float>(i / 2) * cell.y,
                                             cell.x, cell.y))
            << i;
    }
    EXPECT_EQ(w->getContainer()->getParent(), w.get());

    PressRecorder presses;
    EventDispatcher::instance().addListener("closed_group_pressed", &presses);
    w->buttonClicked(w->getPictures()[0]);
    EXPECT_EQ(presses.count, 1);
    EXPECT_EQ(presses.sender, w.get());
    EXPECT_EQ(presses.picture, static_cast<im::FactoryObject*>(w->getPictures()[0]));
    // A null press must post nothing, so the count stays at 1.
    w->buttonClicked(nullptr);
    EXPECT_EQ(presses.count, 1);

    // Unloading takes the container out of the selector but does not destroy it, as the next line
    // still asks it for its parent.
    w->unload();
    EXPECT_EQ(w->getContainer()->getParent(), nullptr);
}

TEST_F(GroupPortraitWidgetGroupsTest, MissingSlotsTemplatesAndPagesAreHandledQuietly) {
    std::unique_ptr<GroupPortraitWidgetGroups> probe = load("");
    probe->prepare();
    const size_t n = probe->getGroupNames().size();
    ASSERT_GE(n, 1u);

    // a template without the slot of group 0: that group is left out, the others placed
    std::string slots;
    // Starts at 1 to leave out slot 0. With a single opened group the loop writes no slot at all,
    // and the expected n - 1 pictures are then zero.
    for (size_t i = 1; i < n; ++i) slots += slot(std::to_string(i), 0, static_cast<int>(i));
    slots += slot("x1", 3, 3);  // not a number: no slot
    const std::string page = writePage("portrait_selector_test_gaps.xml", templateFor(n, slots, 0.5f));
    std::unique_ptr<GroupPortraitWidgetGroups> w = load("left=\"" + page + "\"");
    w->prepare();
    w->layoutChildren();
    ASSERT_EQ(w->getPictures().size(), n - 1);
    // The maximum width is cut to a whole number before the template's scale of 0.5 is applied:
    // 121.6 would become 121 and give 60.5, not 60.8.
    const float half = static_cast<float>(static_cast<int>(PlayfieldModule::of(demo.app).getGroupImagesManager()->maxGroupSize.x)) * 0.5f;
    if (n > 1) {
        // Slots are matched by number, not by order: the first picture belongs to group 1 and does
        // not move up to stand for group 0.
        EXPECT_EQ(w->getPictures()[0]->getGroup(), w->getGroupNames()[1]);
        EXPECT_EQ(w->getPictures()[0]->getFrame().width, half);
    }

    // no page for the current key, or no template for the count: nothing is rebuilt
    const std::vector<GroupImage*> before = w->getPictures();
    // Only the left page was loaded. Comparing the picture pointers shows that the old pictures
    // are kept, not replaced by equal ones.
    w->setCurrentPage(GroupPortraitWidgetGroups::PageRight);
    w->layoutChildren();
    EXPECT_EQ(w->getPictures(), before);
    // The only template is named n + 7, which can't match the n opened groups, so the layout finds
    // none and creates no pictures.
    std::unique_ptr<GroupPortraitWidgetGroups> none = load("left=\"" + writePage("portrait_selector_test_none.xml", templateFor(n + 7, "")) + "\"");
    none->prepare();
    none->layoutChildren();
    EXPECT_TRUE(none->getPictures().empty());
    // an unknown page name keeps the left page
    EXPECT_EQ(load("page=\"top\"")->getCurrentPage(), GroupPortraitWidgetGroups::PageLeft);
    EXPECT_EQ(load("page=\"right\"")->getCurrentPage(), GroupPortraitWidgetGroups::PageRight);
}

}  // namespace
