// The progress bars without a drawing context: the value model, the cut of a bar's image
// children in every direction, the event that sets a bar, the radial bar's triangles (through
// a recording vertex buffer) and the splash bar fed from another thread.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Device.h"
#include "gui/VertexBuffer.h"
#include "graphics/ScalingImage.h"
#include "title/TitleRegistry.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/ProgressBar.h"
#include "gui/ProgressBarWidget.h"
#include "gui/RadialProgressBarWidget.h"
#include "gui/SplashProgressBarWidget.h"

namespace {

// Counts the notifications, so a test can tell a silent call from one that notified without
// changing the value.
class CountingBar : public ProgressBar {
public:
    void valueChanged() override { ++notified; }
    int notified = 0;
};

// A request is compared with the stored value before it is clamped. That is why asking for 15
// twice on a bar that ends at 10 notifies twice, while asking for 10 then stays silent.
TEST(ProgressBar, ClampsTheValueAndNotifiesOnEveryRequestThatDiffers) {
    CountingBar bar;
    bar.setMax(10);
    EXPECT_EQ(bar.notified, 1);
    // Changing the range notifies too, so the counter is cleared to count only the setValue calls
    // that follow.
    bar.notified = 0;
    bar.setValue(15);
    EXPECT_EQ(bar.getValue(), 10);
    EXPECT_EQ(bar.notified, 1);
    bar.setValue(15);  // the request differs from the stored 10: notifies again
    EXPECT_EQ(bar.notified, 2);
    bar.setValue(10);
    EXPECT_EQ(bar.notified, 2);
    bar.setValue(-3);
    EXPECT_EQ(bar.getValue(), 0);
    EXPECT_DOUBLE_EQ(bar.percent(), 0);
    // On the range 0 to 10 this is 100 * 2.5 / 10, thus 25.
    bar.setValue(2.5);
    EXPECT_DOUBLE_EQ(bar.percent(), 25);
}

// Each case starts from a fresh bar, which has the range 0 to 1 and the value 0. The limit set
// last wins: it pushes the other limit and the value along instead of being refused.
TEST(ProgressBar, RangeChangesKeepMinBelowMaxAndTheValueInside) {
    struct Case {
        double setMin, setMax;  // NAN: not called
        double min, max, value;
        const char* what;
    } cases[] = {
        {NAN, -1, -1, -1, -1, "a max below min drags min and the value along"},
        {5, NAN, 5, 5, 5, "a min above max drags max and the value along"},
        {-2, 4, -2, 4, 0, "a wider range keeps the value"},
        {0.5, NAN, 0.5, 1, 0.5, "a min above the value lifts it"},
    };
    for (const Case& c : cases) {
        CountingBar bar;
        // NAN marks a setter that is not called. It equals nothing, itself included, so it has to
        // be found with isnan.
        if (!std::isnan(c.setMax)) bar.setMax(c.setMax);
        if (!std::isnan(c.setMin)) bar.setMin(c.setMin);
        EXPECT_EQ(bar.getMin(), c.min) << c.what;
        EXPECT_EQ(bar.getMax(), c.max) << c.what;
        EXPECT_EQ(bar.getValue(), c.value) << c.what;
        // An empty range, as in the first two cases, gives 0 percent instead of a division by
        // zero. The range -2 to 4 with the value 0 gives 100 * 2 / 6, about 33.3.
        EXPECT_DOUBLE_EQ(bar.percent(), c.max > c.min ? 100 * (c.value - c.min) / (c.max - c.min) : 0) << c.what;
    }
    CountingBar bar;
    bar.setMin(0);  // the same min: no notification
    EXPECT_EQ(bar.notified, 0);
    // Numbers that are not finite are ignored by all three setters, so the bar keeps its starting
    // range and value.
    bar.setValue(NAN);
    bar.setMax(INFINITY);
    bar.setMin(-INFINITY);
    EXPECT_EQ(bar.getMin(), 0);
    EXPECT_EQ(bar.getMax(), 1);
    EXPECT_EQ(bar.getValue(), 0);
}

// A bar of 200 x 20 whose two children show the picture rectangle (10, 0, 200, 20).
struct Bar {
    // Builds a ready widget: the properties go into its Properties element and the attributes into
    // its own tag. The pictures start at (10, 0) in the texture but at (5, 2) on screen, so code
    // that mixed up the two origins would fail the tests.
    explicit Bar(const std::string& properties, const std::string& attributes = "") {
        registerAllClasses();
        const std::string xml =
            "<ProgressBarWidget width=\"200\" height=\"20\" " + attributes + ">" +
            "<Properties>" + properties + "</Properties>"
            "<Image name=\"bkg\" x=\"5\" y=\"2\" width=\"200\" height=\"20\" image=\"b.png\" tex_rect=\"10 0 200 20\"/>"
            "<Image name=\"bar\" x=\"5\" y=\"2\" width=\"200\" height=\"20\" image=\"a.png\" tex_rect=\"10 0 200 20\"/>"
            "<Image name=\"glow_bar\" x=\"0\" y=\"7\" width=\"10\" height=\"10\" image=\"g.png\"/>"
            "</ProgressBarWidget>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        widget.loadXml("ui/page.xml", doc.RootElement());
        // Comes after loadXml, because the children it looks up by name must exist by then.
        widget.prepare();
    }
    ~Bar() {
        // A deactivated bar no longer answers its event. This matters because the dispatcher is
        // shared and outlives the widget.
        widget.deactivate();
        widget.unload();
    }
    JImage* image(const char* name) { return Widget::findImage(&widget, name, false); }
    ProgressBarWidget widget;
};

// The two images split the picture at the bar's end. A quarter of 200 is 50, so the background
// keeps the other 150, starting at 10 + 50 = 60 in the texture and 5 + 50 = 55 on screen.
TEST(ProgressBarWidget, AnEastBarAtAQuarterShowsTheLeftQuarterOfItsPicture) {
    Bar bar("<Property key=\"val\">0.25</Property>");
    EXPECT_EQ(bar.widget.getDirection(), ProgressBarWidget::East);
    JImage* fill = bar.image("bar");
    JImage* bkg = bar.image("bkg");
    EXPECT_EQ(fill->getTexRect(), ofRectangle(10, 0, 50, 20));
    EXPECT_EQ(fill->getFrame(), ofRectangle(5, 2, 50, 20));
    EXPECT_EQ(bkg->getTexRect(), ofRectangle(60, 0, 150, 20));
    EXPECT_EQ(bkg->getFrame(), ofRectangle(55, 2, 150, 20));
    // the glow follows the bar's right end, keeping its own y
    EXPECT_EQ(bar.image("glow_bar")->getFrame(), ofRectangle(55, 7, 10, 10));
    EXPECT_EQ(bar.widget.get("needInit"), "0");

    // later values cut from the captured full geometry, not from the last cut
    bar.widget.setValue(1);
    // Cutting again from the last cut would give at most 50 here; the full 200 shows that the
    // original geometry was kept.
    EXPECT_EQ(fill->getTexRect(), ofRectangle(10, 0, 200, 20));
    EXPECT_EQ(bkg->getFrame().width, 0);
    bar.widget.setValue(0.5);
    EXPECT_EQ(fill->getFrame(), ofRectangle(5, 2, 100, 20));
    // Laying out the parts brings back the full geometry of both images, although the value is
    // still 0.5.
    bar.widget.layoutParts();
    EXPECT_EQ(fill->getFrame(), ofRectangle(5, 2, 200, 20));
    EXPECT_EQ(bkg->getFrame(), ofRectangle(5, 2, 200, 20));
}

// At a quarter, the vertical bars are 5 of 20 high and the horizontal ones 50 of 200 wide. North
// fills from the bottom up, so its bar starts at 2 + 15 = 17; West fills from the right, so its
// bar starts at 5 + 150 = 155. An unknown direction such as "x" falls back to East.
TEST(ProgressBarWidget, EachDirectionGrowsFromItsSide) {
    struct Case {
        const char* dir;
        int direction;
        ofRectangle barTex, barFrame, bkgTex, bkgFrame;
    } cases[] = {
        {"N", ProgressBarWidget::North, {10, 15, 200, 5}, {5, 17, 200, 5}, {10, 0, 200, 15}, {5, 2, 200, 15}},
        {"south", ProgressBarWidget::South, {10, 0, 200, 5}, {5, 2, 200, 5}, {10, 5, 200, 15}, {5, 7, 200, 15}},
        {"w", ProgressBarWidget::West, {160, 0, 50, 20}, {155, 2, 50, 20}, {10, 0, 150, 20}, {5, 2, 150, 20}},
        {"x", ProgressBarWidget::East, {10, 0, 50, 20}, {5, 2, 50, 20}, {60, 0, 150, 20}, {55, 2, 150, 20}},
        {"", ProgressBarWidget::East, {10, 0, 50, 20}, {5, 2, 50, 20}, {60, 0, 150, 20}, {55, 2, 150, 20}},
    };
    for (const Case& c : cases) {
        Bar bar(std::string("<Property key=\"val\">0.25</Property><Property key=\"dir\">") + c.dir + "</Property>");
        EXPECT_EQ(bar.widget.getDirection(), c.direction) << c.dir;
        EXPECT_EQ(bar.image("bar")->getTexRect(), c.barTex) << c.dir;
        EXPECT_EQ(bar.image("bar")->getFrame(), c.barFrame) << c.dir;
        EXPECT_EQ(bar.image("bkg")->getTexRect(), c.bkgTex) << c.dir;
        EXPECT_EQ(bar.image("bkg")->getFrame(), c.bkgFrame) << c.dir;
    }
    // The word need not be a real direction: "sideways" counts as South just as "south" does,
    // while "Up" matches none and becomes East.
    EXPECT_EQ(ProgressBarWidget::parseDirection("sideways"), ProgressBarWidget::South);
    EXPECT_EQ(ProgressBarWidget::parseDirection("Up"), ProgressBarWidget::East);
}

TEST(ProgressBarWidget, ItsEventSetsTheRangeAndTheValue) {
    Bar bar("", "event=\"e_demo_progress\"");
    EXPECT_EQ(bar.widget.getValue(), 1);  // "val" absent: full
    // This payload has no limits, and the range is 0 to 1 afterwards.
    JEvent half("e_demo_progress", nullptr, "{\"val\":0.5}");
    EventDispatcher::instance().dispatch(&half);
    EXPECT_EQ(bar.widget.getMin(), 0);
    EXPECT_EQ(bar.widget.getMax(), 1);
    EXPECT_EQ(bar.widget.getValue(), 0.5);
    EXPECT_EQ(bar.image("bar")->getFrame().width, 100);

    // The limits have to be applied before the value. Taken first, 12 would be clamped to the old
    // max of 1 and then lifted to 10 by the new min. In the right order the bar shows (12 - 10) /
    // 10 of 200, which is 40.
    JEvent range("e_demo_progress", nullptr, "{\"min\":10,\"max\":20,\"val\":12}");
    // Dispatching returns false even though the bar has taken the values from the event.
    EXPECT_FALSE(EventDispatcher::instance().dispatch(&range));
    EXPECT_EQ(bar.widget.getMin(), 10);
    EXPECT_EQ(bar.widget.getMax(), 20);
    EXPECT_EQ(bar.widget.getValue(), 12);
    EXPECT_FLOAT_EQ(bar.image("bar")->getFrame().width, 40);

    // other names, payloads that are not JSON events, and a deactivated bar change nothing
    JEvent other("e_other", nullptr, "{\"val\":15}");
    bar.widget.onEvent(&other);
    // Has the right name but is no JEvent, so it carries no values to read. It is handed straight
    // to the widget, as the one before it was, without going through the dispatcher.
    Event plain("e_demo_progress", nullptr, nullptr);
    bar.widget.onEvent(&plain);
    EXPECT_EQ(bar.widget.getValue(), 12);
    bar.widget.deactivate();
    JEvent late("e_demo_progress", nullptr, "{\"val\":18}");
    EventDispatcher::instance().dispatch(&late);
    EXPECT_EQ(bar.widget.getValue(), 12);
}

// A widget that was never given children still has to survive the whole sequence of preparing,
// setting a value and laying out; its parts just hold null.
TEST(ProgressBarWidget, MissingChildrenLeaveEmptyParts) {
    registerAllClasses();
    ProgressBarWidget widget;
    widget.prepare();
    widget.setValue(0.3);
    EXPECT_EQ(widget.getBarPart().image, nullptr);
    EXPECT_EQ(widget.getGlow(), nullptr);
    widget.layoutParts();
}

// Records every triangle and flush.
class RecordingBuffer : public VertexBuffer {
public:
    void addTriangle(const BufferTriangle& triangle) override { triangles.push_back(triangle); }
    void addQuad(const BufferQuad&) override { ++quads; }
    void flush() override { ++flushes; }
    std::vector<BufferTriangle> triangles;
    int quads = 0, flushes = 0;
};

class RecordingDevice : public Device {
public:
    // Notes the requested size for the tests and answers a zero count with no buffer at all.
    VertexBuffer* createVertexBuffer(uint32_t count) override {
        requested = count;
        return count ? new RecordingBuffer() : nullptr;
    }
    uint32_t requested = 0;
};

// Puts a radial bar on a recording device. The device is installed before the widget is built,
// because the widget asks the current device for its vertex buffer without being told to.
struct Radial {
    Radial() {
        previous = Device::instance();
        Device::setInstance(&device);
        widget.reset(new RadialProgressBarWidget());
        // Wider than high on purpose: the pie's radius comes from the shorter side, 60 / 2 = 30,
        // not from the width.
        widget->setFrame(ofRectangle(0, 0, 100, 60));
        widget->setImage(&picture);
        widget->setTexRect(ofRectangle(0, 0, 40, 40));
    }
    ~Radial() {
        // The widget goes first, while the device that made its buffer is still the current one.
        widget.reset();
        Device::setInstance(previous);
    }
    // The cast holds because RecordingDevice creates no other kind of buffer.
    RecordingBuffer& buffer() { return *static_cast<RecordingBuffer*>(widget->getVertexBuffer()); }

    Device* previous;
    RecordingDevice device;
    ScalingImage picture;
    std::unique_ptr<RadialProgressBarWidget> widget;
};

TEST(RadialProgressBarWidget, AtHalfQueues180OneDegreeTrianglesFromTheTopClockwise) {
    Radial radial;
    EXPECT_EQ(radial.device.requested, RadialProgressBarWidget::kVertexCount);
    radial.widget->setValue(0.5);
    radial.widget->queuePie(radial.buffer(), 2.0f);
    const std::vector<BufferTriangle>& t = radial.buffer().triangles;
    // One triangle per degree: 0.5 * 360 is 180, and they all go out in a single flush.
    ASSERT_EQ(t.size(), 180u);
    EXPECT_EQ(radial.buffer().flushes, 1);
    // centre (50, 30), radius 30, texture centre (20, 20), texture radius 20, all times b = 2
    const BufferVertex& centre = t[0].vertices[0];
    EXPECT_FLOAT_EQ(centre.x, 100);
    EXPECT_FLOAT_EQ(centre.y, 60);
    EXPECT_FLOAT_EQ(centre.u, 40);
    EXPECT_FLOAT_EQ(centre.v, 40);
    // Vertex 0 is the centre, vertex 1 the rim where the degree begins and vertex 2 the rim where
    // it ends. The rim points come from sines and cosines, hence the small tolerance.
    EXPECT_NEAR(t[0].vertices[1].x, 100, 1e-3);  // the top
    EXPECT_NEAR(t[0].vertices[1].y, 0, 1e-3);
    EXPECT_NEAR(t[0].vertices[1].v, 0, 1e-3);
    EXPECT_GT(t[0].vertices[2].x, 100);  // clockwise on screen: towards the right
    // Triangle 89 ends the 90th degree, at the centre plus the radius: (50 + 30) * 2 = 160 across
    // and 30 * 2 = 60 down.
    EXPECT_NEAR(t[89].vertices[2].x, 160, 1e-3);  // the right side after 90 degrees
    EXPECT_NEAR(t[89].vertices[2].y, 60, 1e-3);
    EXPECT_NEAR(t[179].vertices[2].x, 100, 1e-3);  // the bottom after 180
    EXPECT_NEAR(t[179].vertices[2].y, 120, 1e-3);
    for (const BufferTriangle& triangle : t) {
        EXPECT_EQ(triangle.image, &radial.picture);
        for (const BufferVertex& v : triangle.vertices) EXPECT_EQ(v.color[3], 255);
    }
}

// A degree that has only begun is not drawn: 90.5 degrees give 90 triangles and half a degree
// gives none. The value 2 is clamped to 1 and so draws the full 360.
TEST(RadialProgressBarWidget, GrowsInWholeDegrees) {
    struct Case {
        double value;
        size_t triangles;
    } cases[] = {{0, 0}, {0.5 / 360, 0}, {90.5 / 360, 90}, {1, 360}, {2, 360}};
    for (const Case& c : cases) {
        // A new bar for each case, since the recording buffer keeps adding up its triangles.
        Radial radial;
        radial.widget->setValue(c.value);
        radial.widget->queuePie(radial.buffer(), 1.0f);
        EXPECT_EQ(radial.buffer().triangles.size(), c.triangles) << c.value;
    }
    Radial noPicture;
    // Without a picture even a full bar queues nothing.
    noPicture.widget->setImage(nullptr);
    noPicture.widget->setValue(1);
    noPicture.widget->queuePie(noPicture.buffer(), 1.0f);
    EXPECT_TRUE(noPicture.buffer().triangles.empty());
}

TEST(RadialProgressBarWidget, WithoutADeviceBufferNothingIsDrawn) {
    Device* previous = Device::instance();
    Device plain;  // answers no buffer
    Device::setInstance(&plain);
    RadialProgressBarWidget widget;
    EXPECT_EQ(widget.getVertexBuffer(), nullptr);
    // Has to return without drawing, as there is no buffer to fill.
    widget.drawSelf();
    Device::setInstance(previous);
}

// The child lies left of its place by the part still missing, so its x is (value - 1) * 300. The
// loader's events only store the value; the move itself waits for update.
TEST(SplashProgressBarWidget, SlidesItsChildInWithTheLoadingProgressFromAnotherThread) {
    registerAllClasses();
    SplashProgressBarWidget splash;
    TiXmlDocument doc;
    // Another widget named "progress" is nested ahead of the real one, so a search that went down
    // into the children would pick the wrong one.
    doc.Parse("<SplashProgressBarWidget width=\"300\" height=\"20\">"
              "<Widget><Widget name=\"progress\"/></Widget>"
              "<Widget name=\"progress\" width=\"300\" height=\"20\"/></SplashProgressBarWidget>");
    splash.loadXml("ui/splash.xml", doc.RootElement());
    ASSERT_NE(splash.getProgress(), nullptr);
    EXPECT_EQ(splash.getProgress()->getFrame().width, 300);  // the direct child, not the nested one
    splash.prepare();
    // Clipping hides the part of the child that still sticks out on the left.
    EXPECT_EQ(splash.getClipMode(), Widget::ClipBounds);
    EXPECT_EQ(splash.getProgress()->getPosition().x, -300);

    std::thread loader([] {
        // The two payloads in the middle hold no number; they must not keep the later 0.75 from
        // arriving.
        for (const char* text : {"{\"val\":0.1}", "{\"val\":\"x\"}", "{}", "{\"val\":0.75}"}) {
            JEvent progress(SplashProgressBarWidget::kProgressEvent, nullptr, text);
            EventDispatcher::instance().dispatch(&progress);
        }
    });
    // Joined before anything is read, so all four events have been delivered and the unmoved child
    // below is not just a matter of timing.
    loader.join();
    EXPECT_EQ(splash.getProgress()->getPosition().x, -300) << "moves only in the main thread's update";
    double elapsed = 16;
    splash.update(elapsed);
    EXPECT_FLOAT_EQ(splash.getValue(), 0.75f);
    // A quarter is still missing: (0.75 - 1) * 300 = -75.
    EXPECT_FLOAT_EQ(splash.getProgress()->getPosition().x, -75);

    // A whole number without a decimal point counts as a value too.
    JEvent integer(SplashProgressBarWidget::kProgressEvent, nullptr, "{\"val\":1}");
    EventDispatcher::instance().dispatch(&integer);
    splash.update(elapsed);
    EXPECT_EQ(splash.getProgress()->getPosition().x, 0);

    splash.deactivate();
    JEvent late(SplashProgressBarWidget::kProgressEvent, nullptr, "{\"val\":0.2}");
    EventDispatcher::instance().dispatch(&late);
    // The update still runs after deactivation, so the unchanged value of 1 shows that the late
    // event was never taken in.
    splash.update(elapsed);
    EXPECT_EQ(splash.getValue(), 1);
}

}  // namespace
