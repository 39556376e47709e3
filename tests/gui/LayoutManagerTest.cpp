/*
 * Exercises the page cache of LayoutManager: reading a list of pages from XML, creating a page on
 * request, counting its uses, and deleting it by a purge or with the manager. The fixture
 * publishes an Application rooted in a temporary folder, so a list written there is the one
 * loadLayouts finds. CountedPage tracks its live objects in g_pagesAlive, which tells a page that
 * is merely out of use from one that was deleted. The tests rely on three answers of useCount: -1
 * for a name without a cached page, 0 for a cached page nobody holds, otherwise the gets not yet
 * released.
 */
#include "gui/LayoutManager.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "app/Application.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"

namespace {

int g_pagesAlive = 0;

// A page class that counts its live objects.
class CountedPage : public Layout {
public:
    CountedPage() { ++g_pagesAlive; }
    ~CountedPage() override { --g_pagesAlive; }
};

class LayoutManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lists name page classes by string, so both names must be known before getLayout is
        // called. TestPlainWidget is registered but is no Layout, which gives the tests a class
        // that exists and still cannot be a page.
        IM_REGISTER_CLASS("TestCountedPage", CountedPage);
        IM_REGISTER_CLASS("TestPlainWidget", Widget);
        g_pagesAlive = 0;
    }

    // Writes a list file into the application's aspect folder and reads it.
    void readList(const std::string& xml) {
        // The path is made of the resource root, "aspect" and the folder name "test" set in
        // Publish; loadLayouts gets only the bare file name.
        dir.write("aspect/test/layouts.xml", xml);
        manager.loadLayouts("layouts.xml");
    }

    // Destruction runs in reverse order: publish withdraws the Application first, then manager
    // deletes its pages while app and the folder still exist.
    TempDir dir;
    Application app;
    LayoutManager manager;

    // Does its work in a constructor, so the Application is published as soon as the fixture is
    // built, before SetUp. It has to be the last member because it uses app and dir.
    struct Publish {
        Publish(Application& app, const std::string& root) {
            app.setResourceRoot(root);
            app.setAspectFolder("test");
            Application::setInstance(&app);
        }
        ~Publish() { Application::setInstance(nullptr); }
    } publish{app, dir.path()};
};

}  // namespace

TEST_F(LayoutManagerTest, ReadsTheListFromTheAspectFolder) {
    readList(
        "<Layouts aspect=\"portrait\">"
        "  <Layout name=\"A\" class=\"TestCountedPage\" xml=\"a.xml\"/>"
        "  <Layout name=\"A\" class=\"Layout\" xml=\"second.xml\"/>"
        "  <Layout class=\"Layout\" xml=\"nameless.xml\"/>"
        "  <Layout name=\"B\" xml=\"b.xml\"/>"
        "  <Layout name=\"C\" class=\"TestPlainWidget\"/>"
        "  <Layout name=\"D\" class=\"NoSuchClass\" xml=\"d.xml\"/>"
        "</Layouts>");
    EXPECT_FALSE(manager.isLandscape());
    // Six elements give four entries: the second "A" and the one without a name are dropped,
    // leaving A, B, C and D.
    ASSERT_EQ(manager.getLayoutInfos().size(), 4u);
    // the first of two entries of one name counts
    EXPECT_EQ(manager.getLayoutInfos().at("A").className, "TestCountedPage");
    EXPECT_EQ(manager.getLayoutInfos().at("A").xmlFile, "a.xml");
    EXPECT_EQ(manager.getLayoutInfos().at("B").className, "Layout");

    Layout* a = manager.getLayout("A");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(dynamic_cast<CountedPage*>(a), nullptr);
    EXPECT_EQ(a->getLayoutName(), "A");
    EXPECT_EQ(a->getName(), "A");
    EXPECT_EQ(a->getXmlFile(), "a.xml");
    EXPECT_FALSE(a->isXmlLoaded());  // loaded at the first preparation, not here

    // no class, a class that is not a page, an unknown class: plain pages
    for (const char* name : {"B", "C", "D"}) {
        Layout* page = manager.getLayout(name);
        ASSERT_NE(page, nullptr) << name;
        // typeid demands exactly Layout, where a dynamic_cast would also accept a derived page.
        EXPECT_EQ(typeid(*page), typeid(Layout)) << name;
    }
    // An unknown class changes only the type of the page; the entry keeps its XML file.
    EXPECT_EQ(manager.getLayoutInfos().at("D").xmlFile, "d.xml");
    EXPECT_EQ(manager.getLayout("nowhere"), nullptr);
    EXPECT_EQ(manager.useCount("nowhere"), -1);
}

TEST_F(LayoutManagerTest, LandscapeByDefaultAndAMissingRootReadsNothing) {
    readList("<Layouts><Layout name=\"A\"/></Layouts>");
    EXPECT_TRUE(manager.isLandscape());
    readList("<Pages aspect=\"portrait\"><Layout name=\"B\"/></Pages>");
    // The wrong root element makes the whole list ignored, its portrait aspect included, so the
    // value of the first read stays.
    EXPECT_TRUE(manager.isLandscape());
    EXPECT_EQ(manager.getLayoutInfos().count("B"), 0u);

    LayoutManager fresh;
    fresh.loadLayouts("missing.xml");
    EXPECT_TRUE(fresh.getLayoutInfos().empty());
    // A manager that has read no list answers false, so the true above comes from reading a list
    // without an aspect.
    EXPECT_FALSE(fresh.isLandscape());
}

TEST_F(LayoutManagerTest, GetTwiceThenRelease) {
    manager.addLayoutInfo("TestCountedPage", "A", "a.xml");
    Layout* first = manager.getLayout("A");
    Layout* second = manager.getLayout("A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager.useCount("A"), 2);

    manager.releaseLayout("A");
    EXPECT_EQ(manager.findLayout("A"), first);
    manager.releaseLayout("A");
    EXPECT_EQ(manager.findLayout("A"), nullptr);  // not in use, yet still cached
    EXPECT_EQ(manager.useCount("A"), 0);
    // Releasing at count 0 or under an unknown name does nothing; the count must not fall below 0,
    // or the next get would not bring it to 1.
    manager.releaseLayout("A");
    manager.releaseLayout("unknown");
    EXPECT_EQ(manager.useCount("A"), 0);
    EXPECT_EQ(g_pagesAlive, 1);

    EXPECT_EQ(manager.getLayout("A"), first);  // reused
    EXPECT_EQ(manager.useCount("A"), 1);
    EXPECT_EQ(g_pagesAlive, 1);
}

TEST_F(LayoutManagerTest, PurgeUnusedKeepsPagesInUsePurgeAllExceptDoesNot) {
    for (const char* name : {"A", "B", "C"}) manager.addLayoutInfo("TestCountedPage", name, "");
    Layout* a = manager.getLayout("A");
    Layout* b = manager.getLayout("B");
    manager.getLayout("C");
    // C is now cached with count 0, while A and B are held once each.
    manager.releaseLayout("C");
    ASSERT_EQ(g_pagesAlive, 3);

    manager.purgeUnused();
    EXPECT_EQ(g_pagesAlive, 2);
    EXPECT_EQ(manager.useCount("C"), -1);
    EXPECT_EQ(manager.findLayout("A"), a);
    EXPECT_EQ(manager.findLayout("B"), b);

    // B is still in use and goes all the same; A keeps its entry and count
    manager.purgeAllExcept(a);
    EXPECT_EQ(g_pagesAlive, 1);
    EXPECT_EQ(manager.useCount("B"), -1);
    EXPECT_EQ(manager.useCount("A"), 1);
    EXPECT_EQ(manager.findLayout("A"), a);

    // a page released and purged is created anew
    manager.releaseLayout("A");
    manager.purgeUnused();
    EXPECT_EQ(g_pagesAlive, 0);
    EXPECT_NE(manager.getLayout("A"), nullptr);
    EXPECT_EQ(g_pagesAlive, 1);
}

TEST_F(LayoutManagerTest, DestroyingTheManagerDeletesEveryCachedPage) {
    {
        LayoutManager local;
        local.addLayoutInfo("TestCountedPage", "A", "");
        local.addLayoutInfo("TestCountedPage", "B", "");
        local.getLayout("A");
        local.getLayout("B");
        // One page is in use and one is released when the scope ends, and the destructor deletes
        // both whatever their counts.
        local.releaseLayout("B");
        EXPECT_EQ(g_pagesAlive, 2);
    }
    EXPECT_EQ(g_pagesAlive, 0);
}

TEST_F(LayoutManagerTest, AddLayoutInfoIgnoresEmptyNamesAndKeepsTheFirst) {
    manager.addLayoutInfo("Layout", "", "x.xml");
    manager.addLayoutInfo("Layout", "V", "first.xml");
    manager.addLayoutInfo("TestCountedPage", "V", "second.xml");
    ASSERT_EQ(manager.getLayoutInfos().size(), 1u);
    EXPECT_EQ(manager.getLayoutInfos().at("V").xmlFile, "first.xml");
}
