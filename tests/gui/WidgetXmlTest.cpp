// Loading widgets from layout XML, against layout files in a temporary resource folder.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/FactoryObject.h"
#include "gui/RectWidget.h"
#include "gui/Widget.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "gui/XmlDocumentCache.h"

namespace {

// Registered in SetUp as a tag the factory can create although its class is no Widget, which is a
// different case from a tag the factory does not know.
class NotAWidget : public im::FactoryObject {};

// Gives each test a resource folder and an Application of its own. The document cache outlives a
// single test, so it is cleared on both sides: a layout parsed in one test, or remembered as
// missing, must not answer for the same file name in another.
class WidgetXml : public ::testing::Test {
protected:
    void SetUp() override {
        clearXmlDocumentCache();
        app.reset(new Application());
        app->setResourceRoot(dir.path() + "/");
        app->setAspectFolder("800x600");
        Application::setInstance(app.get());
        // The creator is assigned through the reference that registerCreator returns, so running
        // this again for each test stores the same function once more.
        im::FactoryObject::registerCreator("NotAWidget") = &im::createInstance<NotAWidget>;
    }
    void TearDown() override {
        clearXmlDocumentCache();
        app.reset();
    }

    // writes a layout file below the aspect folder
    void layout(const std::string& name, const std::string& text) { dir.write("aspect/800x600/" + name, text); }

    // loads one element (given as XML text) into the widget, with base path "base.xml"
    static void load(Widget& w, const std::string& text) {
        // The document ends with this call, so what a test checks afterwards is what the widget
        // itself has kept.
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        // ASSERT needs a function that returns void, and it leaves only this helper: after XML
        // without a root the calling test still goes on to its own expectations.
        ASSERT_TRUE(doc.RootElement()) << text;
        w.loadXml("base.xml", doc.RootElement());
    }

    static std::vector<std::string> names(const Widget& w) {
        std::vector<std::string> out;
        for (Widget* child : w.children()) out.push_back(child->getName());
        return out;
    }

    // Created with the fixture, before SetUp asks for its path, and declared before app so that
    // the folder outlives it.
    TempDir dir;
    std::unique_ptr<Application> app;
};

}  // namespace

TEST_F(WidgetXml, CommonAttributes) {
    Widget w;
    load(w,
         "<Widget name='panel' x='10' y='20' width='300' height='200' scale='2' center_x='5' center_y='6'"
         " visible='1' intermediate='true' additive_blending='1' color='80ffffff' rotation='-90'"
         " anchor='SE' align_direction='v' preload='a,,b' show_if='$property.k == 1'>"
         "<Properties><Property key='k'>1</Property><Property>skipped</Property></Properties>"
         "</Widget>");
    EXPECT_EQ(w.getName(), "panel");
    EXPECT_EQ(w.getFrame(), ofRectangle(10, 20, 300, 200));
    EXPECT_EQ(w.getXmlRect(), ofRectangle(10, 20, 300, 200));
    // One number fills both x and y, and the frame checked above stays at 300 by 200: the scale is
    // kept beside the rectangle and not multiplied into it.
    EXPECT_EQ(w.getXmlScale(), ofPoint(2, 2, 0));
    EXPECT_EQ(w.transform().getPivot(), ofPoint(5, 6, 0));
    EXPECT_TRUE(w.isIntermediate());
    EXPECT_FALSE(w.isReplaceable());
    EXPECT_TRUE(w.isAdditiveBlending());
    EXPECT_EQ(w.getColor(), 0x80FFFFFFu);
    // A negative angle comes back in the range of one positive turn: -90 + 360 = 270.
    EXPECT_FLOAT_EQ(w.transform().getRotation(), 270);
    EXPECT_EQ(w.getAnchor(), 0x233);
    EXPECT_FALSE(w.isHorizontalFlow());
    // The empty piece between the two commas is dropped instead of becoming an empty name.
    EXPECT_EQ(w.getPreload(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(w.getShowIf(), "$property.k == 1");
    // Two Property elements were given, but the one without a key leaves no entry.
    EXPECT_EQ(w.properties().size(), 1u);
    EXPECT_TRUE(w.evaluateShowIf());

    // a second load keeps what it does not name, over the current frame
    load(w, "<Widget x='1' debug='1'/>");
    // Only x is named, so 20, 300 and 200 come from the first load.
    EXPECT_EQ(w.getFrame(), ofRectangle(1, 20, 300, 200));
    EXPECT_EQ(w.getName(), "panel");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FLOAT_EQ(w.transform().getRotation(), 270);
}

TEST_F(WidgetXml, ColoursAndClipModes) {
    struct ColourCase {
        const char* text;
        uint32_t colour;
    } colours[] = {{"80ffffff", 0x80FFFFFF}, {"ff0000", 0x00FF0000}, {"red", 0xFFFFFFFF}, {"", 0xFFFFFFFF}};
    // Eight digits carry the alpha in front. Six leave it at 0, so "ff0000" becomes 0x00FF0000 and
    // not an opaque red. Text that is no hex number, and empty text, end at 0xFFFFFFFF. A new
    // widget for each case is needed because a colour stays over later loads.
    for (const ColourCase& c : colours) {
        Widget w;
        load(w, std::string("<Widget color='") + c.text + "'/>");
        EXPECT_EQ(w.getColor(), c.colour) << c.text;
    }
    struct ClipCase {
        const char* attributes;
        int mode;
    } clips[] = {{"", 0}, {"clip='0'", 1}, {"clip='1'", 2}, {"clip='1' clip_rect='screen'", 4},
                 {"clip='1' clip_rect='1,2,3,4'", 3}, {"clip_rect='screen'", 0}};
    // A missing clip attribute (0) differs from clip='0' (1). With clip='1' the rectangle decides:
    // none gives 2, four numbers give 3, "screen" gives 4. A clip_rect without clip changes
    // nothing, so the mode stays 0.
    for (const ClipCase& c : clips) {
        Widget w;
        load(w, std::string("<Widget ") + c.attributes + "/>");
        EXPECT_EQ(w.getClipMode(), c.mode) << c.attributes;
    }
    Widget w;
    load(w, "<Widget clip='1' clip_rect='1,2,3,4'/>");
    EXPECT_EQ(w.getClipRect(), ofRectangle(1, 2, 3, 4));
}

TEST_F(WidgetXml, EveryLoadResetsAnchorClipFlagsAndProperties) {
    Widget w;
    load(w,
         "<Widget name='w' anchor='C' clip='1' intermediate='1' replaceable='true' color='ff00ff00'>"
         "<Properties><Property key='a'>1</Property></Properties></Widget>");
    // Makes sure the first load really set an anchor; otherwise the reset checked below would
    // prove nothing.
    ASSERT_EQ(w.getAnchor(), 0x222);
    load(w, "<Widget/>");
    EXPECT_EQ(w.getAnchor(), Widget::kAnchorNone);
    EXPECT_EQ(w.getClipMode(), 0);
    EXPECT_FALSE(w.isIntermediate());
    EXPECT_FALSE(w.isReplaceable());
    EXPECT_TRUE(w.properties().empty());
    EXPECT_EQ(w.getName(), "w");               // not reset
    EXPECT_EQ(w.getColor(), 0xFF00FF00u);      // not reset

    // the same through an include: the file's anchor and properties do not survive the element
    layout("part.xml",
           "<Widget name='file' anchor='C'><Properties><Property key='p'>v</Property></Properties></Widget>");
    Widget v;
    // The file is applied first and the element over it. The element names no anchor and no
    // properties, so its own pass resets those of the file, while its name replaces "file".
    load(v, "<Widget xml='part.xml' name='element'/>");
    EXPECT_EQ(v.getName(), "element");
    EXPECT_EQ(v.getAnchor(), Widget::kAnchorNone);
    EXPECT_TRUE(v.properties().empty());
}

TEST_F(WidgetXml, ChildrenWithoutZGetOneHundredAndSortStably) {
    Widget w;
    // Marked as owned like the children the XML makes, because the loop at the end checks this one
    // too.
    Widget* before = new Widget("before");
    before->setOwned(true);
    w.addChild(before, 100, true);
    load(w,
         "<Widget><Widget name='a' z='200'/><RectWidget name='b'/><Widget name='c' z='50'/>"
         "<widget name='d'/></Widget>");
    // By z: c has 50, then the three at 100 in the order they were added (before, b, d), then a
    // with 200. The lower-case widget tag makes a child as well.
    EXPECT_EQ(names(w), (std::vector<std::string>{"c", "before", "b", "d", "a"}));
    EXPECT_NE(dynamic_cast<RectWidget*>(w.findChild("b", false)), nullptr);
    for (Widget* child : w.children()) {
        EXPECT_EQ(child->getParent(), &w);
        EXPECT_TRUE(child->isOwned());
    }
    EXPECT_EQ(w.findChild("b", false)->getZ(), Widget::kDefaultXmlZ);
}

// A tag that yields no widget is skipped with its whole content, so "inner" does not move up to
// the outer widget. Elements beside it are still loaded.
TEST_F(WidgetXml, TagsThatAreNoWidgetCreateNothing) {
    Widget w;
    load(w,
         "<Widget><Unregistered name='x'><Widget name='inner'/></Unregistered><Properties/>"
         "<Click/><NotAWidget name='y'/><Widget name='ok'/></Widget>");
    EXPECT_EQ(names(w), (std::vector<std::string>{"ok"}));
}

TEST_F(WidgetXml, CreateIfDecidesWhetherAChildIsMade) {
    Widget w;
    load(w,
         "<Widget><Properties><Property key='mode'>full</Property></Properties>"
         "<Widget name='yes' create_if='$property.mode == full'/>"
         "<Widget name='no' create_if='$property.mode == lite'/>"
         "<Widget name='broken' create_if='(1 == 1'/>"
         "<Widget name='unset' create_if='$config.missing == x'/>"
         "<Widget name='always'/></Widget>");
    // "broken" has an unclosed parenthesis and counts as false. "unset" compares an empty text
    // with x, which is false too. Without create_if the child is made.
    EXPECT_EQ(names(w), (std::vector<std::string>{"yes", "always"}));
}

TEST_F(WidgetXml, CreateIfInsideAChildSeesOnlyThatChildsBag) {
    Widget page;
    page.set("mode", "full");
    Widget w;
    page.addChild(&w, 0, true);
    load(w,
         "<Widget><Widget name='direct' create_if='$property.mode == full'>"
         "<Widget name='nested' create_if='$property.mode == full'/></Widget></Widget>");
    ASSERT_EQ(names(w), (std::vector<std::string>{"direct"}));
    // "direct" is decided from w, where the lookup climbs to the page and finds "full". "nested"
    // is decided from "direct", whose own bag is empty, and from there the page's value is not
    // found.
    EXPECT_TRUE(w.children()[0]->children().empty());
}

TEST_F(WidgetXml, IncludeLoadsTheFileFirstThenTheElement) {
    // The root tag of an included file does not choose a class: this Image only supplies
    // attributes and children to the widget that is already being loaded.
    layout("dlg/part.xml", "<Image name='file' width='50'><Widget name='A'/><Widget name='B'/></Image>");
    Widget w;
    TiXmlDocument doc;
    doc.Parse("<Widget xml='part.xml' name='own'><Widget name='C'/></Widget>");
    w.loadXml("dlg/page.xml", doc.RootElement());  // relative to the folder of the page
    EXPECT_EQ(names(w), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(w.getName(), "own");
    // The element names no width, so the file's value stays, unlike the name, which both give.
    EXPECT_EQ(w.getFrame().width, 50);
    EXPECT_TRUE(w.isXmlLoaded());

    Widget v;  // a leading "/" is the resource root below the aspect folder
    TiXmlDocument rooted;
    rooted.Parse("<Widget xml='/dlg/part.xml'/>");
    v.loadXml("other/page.xml", rooted.RootElement());
    EXPECT_EQ(names(v), (std::vector<std::string>{"A", "B"}));
}

TEST_F(WidgetXml, IncludeCyclesStop) {
    layout("self.xml", "<Widget xml='self.xml'><Widget name='s'/></Widget>");
    layout("a.xml", "<Widget xml='b.xml'><Widget name='a'/></Widget>");
    // The "./" spells the same file differently, so the cycle is found only if paths are compared
    // after being normalised.
    layout("b.xml", "<Widget xml='./a.xml'><Widget name='b'/></Widget>");
    // every child includes the file again: without the cycle check this would branch forever
    layout("fan.xml",
           "<Widget><Widget name='f1' xml='fan.xml'/><Widget name='f2' xml='fan.xml'/>"
           "<Widget name='f3' xml='//fan.xml'/></Widget>");

    Widget self;
    self.loadXmlFile("self.xml");
    EXPECT_EQ(names(self), (std::vector<std::string>{"s"}));
    EXPECT_TRUE(self.isXmlLoaded());

    Widget a;
    a.loadXmlFile("a.xml");
    // Loading a.xml takes in b.xml first; its include of a.xml is refused, but its own child "b"
    // is still made, and then "a" follows.
    EXPECT_EQ(names(a), (std::vector<std::string>{"b", "a"}));

    Widget fan;
    fan.loadXmlFile("fan.xml");
    EXPECT_EQ(names(fan), (std::vector<std::string>{"f1", "f2", "f3"}));
    // A refused include costs only the file's content: the three children exist with their names
    // but stay empty.
    for (Widget* child : fan.children()) EXPECT_TRUE(child->children().empty());
}

TEST_F(WidgetXml, DeepIncludeChainsAreCut) {
    for (int i = 0; i < 40; ++i) {
        char name[32], next[32];
        std::snprintf(name, sizeof name, "chain%d.xml", i);
        std::snprintf(next, sizeof next, "chain%d.xml", i + 1);
        layout(name, std::string("<Widget><Widget name='n' xml='") + next + "'/></Widget>");
    }
    Widget w;
    w.loadXmlFile("chain0.xml");
    int depth = 0;
    // Counts the levels along the first child. Uncut, files 0 to 39 would give one level each, 40
    // in all, so a smaller depth shows the cut. The exact limit is left open.
    for (Widget* cur = &w; !cur->children().empty(); cur = cur->children()[0]) ++depth;
    EXPECT_GT(depth, 4);
    EXPECT_LT(depth, 40);
}

TEST_F(WidgetXml, PathsOutsideTheResourceFolderAreRefused) {
    // Two steps up from aspect/800x600 lead to exactly this file, so the first load stays empty
    // because the path is refused and not because nothing is there.
    dir.write("secret.xml", "<Widget><Widget name='leak'/></Widget>");
    Widget w;
    w.loadXmlFile("../../secret.xml");
    EXPECT_TRUE(w.children().empty());
    EXPECT_FALSE(w.isXmlLoaded());
    Widget v;
    load(v, "<Widget xml='../../../secret.xml'/>");
    EXPECT_TRUE(v.children().empty());
}

// Each level includes the next from twenty elements: five levels would be 3.2 million
// includes. One load stops at its file and element bounds, and the next load starts afresh.
TEST_F(WidgetXml, IncludeFanOutIsBoundedPerLoad) {
    const int levels = 5;
    for (int level = 0; level < levels; ++level) {
        std::string text = "<Widget>";
        for (int i = 0; i < 20; ++i)
            text += "<Widget xml='fan" + std::to_string(level + 1) + ".xml'/>";
        layout("fan" + std::to_string(level) + ".xml", text + "</Widget>");
    }
    // The last level of the fan: fan4.xml names it, and it includes nothing further.
    layout("fan5.xml", "<Widget><Widget/></Widget>");
    layout("small.xml", "<Widget><Widget name='a'/><Widget name='b'/></Widget>");

    // Counts the widget itself along with all its descendants, hence 20001 below for 20000 made
    // elements and the root. It is a std::function so that the lambda can call itself.
    std::function<int(const Widget&)> count = [&](const Widget& w) {
        int n = 1;
        for (Widget* child : w.children()) n += count(*child);
        return n;
    };
    Widget w;
    w.loadXmlFile("fan0.xml");
    EXPECT_TRUE(w.isXmlLoaded());
    const int built = count(w);
    EXPECT_GT(built, 20);
    EXPECT_LE(built, 20001);

    Widget v;
    v.loadXmlFile("small.xml");
    EXPECT_EQ(names(v), (std::vector<std::string>{"a", "b"})) << "counts start again per load";
}

TEST_F(WidgetXml, MissingFilesAndTheDocumentCache) {
    Widget w;
    // A name set beforehand shows that a failed load leaves the widget as it was.
    w.setName("kept");
    w.loadXmlFile("missing.xml");
    EXPECT_FALSE(w.isXmlLoaded());
    EXPECT_EQ(w.getName(), "kept");

    // a missing file stays missing until the cache is cleared
    layout("missing.xml", "<Widget name='late'/>");
    w.loadXmlFile("missing.xml");
    EXPECT_FALSE(w.isXmlLoaded());
    clearXmlDocumentCache();
    w.loadXmlFile("missing.xml");
    EXPECT_TRUE(w.isXmlLoaded());
    EXPECT_EQ(w.getName(), "late");

    layout("once.xml", "<Widget><Widget name='x'/></Widget>");
    Widget first;
    first.loadXmlFile("once.xml");
    // With the file gone from disk, the second load can succeed only from the cache, and the
    // third, after clearing, has to fail.
    std::remove(dir.file("aspect/800x600/once.xml").c_str());
    Widget second;
    second.loadXmlFile("once.xml");  // parsed once, served from the cache
    EXPECT_EQ(names(second), (std::vector<std::string>{"x"}));
    clearXmlDocumentCache();
    Widget third;
    third.loadXmlFile("once.xml");
    EXPECT_FALSE(third.isXmlLoaded());
}

TEST_F(WidgetXml, PrepareLoadsTheScheduledFileOnceAndShowsByCondition) {
    layout("page.xml",
           "<Widget show_if='$property.on == yes'><Properties><Property key='on'>no</Property></Properties>"
           "<Widget name='child'/></Widget>");
    Widget page;
    // Only notes the file; the page has no children until prepare() loads it.
    page.setXmlFile("page.xml");
    EXPECT_TRUE(page.children().empty());
    page.prepare();
    EXPECT_EQ(names(page), (std::vector<std::string>{"child"}));
    EXPECT_FALSE(page.isVisible());
    page.set("on", "yes");
    page.prepare();  // not loaded again; the condition is evaluated anew
    // A second load would add another "child" beside the first and put "on" back to "no", so a
    // single child and a visible page both show that only the condition ran again.
    EXPECT_EQ(names(page), (std::vector<std::string>{"child"}));
    EXPECT_TRUE(page.isVisible());
}

TEST_F(WidgetXml, SymbolScopes) {
    Widget parent, child;
    parent.addChild(&child, 0, true);
    parent.set("price", "30");
    WidgetXmlSymbolResolver resolver(&child);
    EXPECT_EQ(resolver.resolve("plain"), "plain");
    // The child has no "price" of its own, so the lookup climbs to its parent.
    EXPECT_EQ(resolver.resolve("$property.price"), "30");
    EXPECT_EQ(resolver.resolve("$config.level"), "");  // no store yet
    EXPECT_EQ(resolver.resolve("$offers.doWeHaveOffers"), "false");
    EXPECT_EQ(resolver.resolve("$offers.other"), "");
    EXPECT_EQ(resolver.resolve("$unknown.x"), "");
    EXPECT_EQ(resolver.resolve("$property"), "");

    std::unique_ptr<Config> config(new Config());
    config->setString("level", "7");
    app->setConfig(std::move(config));
    EXPECT_EQ(resolver.resolve("$config.level"), "7");
    EXPECT_EQ(resolver.resolve("$config.unset"), "");
    EXPECT_EQ(WidgetXmlSymbolResolver(nullptr).resolve("$property.price"), "");

    // The device published here is a local that ends with the test, so the earlier one is put back
    // at the end. The checks between are EXPECT and not ASSERT, so a failed one does not skip that
    // step.
    Device* previous = Device::instance();
    Device device;
    Device::setInstance(&device);
    EXPECT_EQ(resolver.resolve("$device.hasInApp"), device.query("hasInApp"));
    // Keeps the comparison above from passing with two empty texts, since an unknown query also
    // gives an empty one.
    EXPECT_FALSE(resolver.resolve("$device.hasInApp").empty());
    EXPECT_EQ(resolver.resolve("$device.noSuchQuery"), "");
    Device::setInstance(previous);
}
