/*
 * Checks a skeleton widget without a window, on a small skeleton of two bones and four slots. The
 * fixture writes the atlas and the JSON into a temporary folder and installs a recording device
 * and an application as the global instances, which must be in place before a widget is prepared.
 * Tests build the widget from layout XML with a scenario of JSON commands, advance it by
 * milliseconds, and read back its track, bones, bounds, bus events or queued quads. Two plain
 * tests at the end cover page names and class registration.
 */
#include "effects/SkeletonWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Spine/AnimationState.h"
#include "Spine/Skeleton.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Device.h"
#include "gui/VertexBuffer.h"
#include "effects/SpineTexture.h"
#include "graphics/ImageManager.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/FactoryObject.h"
#include "core/JEvent.h"
#include "title/TitleRegistry.h"

namespace {

// The atlas names a page picture that does not exist: quads come without a texture.
const char* kAtlas =
    "parts.png\n"
    "size: 64, 64\n"
    "block\n"
    "  xy: 0, 0\n"
    "  size: 32, 32\n";

// Four slots alternating normal and additive blending; "walk" keys an event with a text and
// one without; "idle" lasts one second.
const char* kSkeleton = R"({
  "bones": [{"name": "root", "x": 5, "y": 7}, {"name": "body", "parent": "root", "y": 10}],
  "slots": [
    {"name": "a", "bone": "body", "attachment": "block", "color": "ff800080"},
    {"name": "b", "bone": "body", "attachment": "block", "blend": "additive"},
    {"name": "c", "bone": "root", "attachment": "block"},
    {"name": "d", "bone": "root", "attachment": "block", "blend": "additive"}
  ],
  "skins": {"default": {
    "a": {"block": {"width": 20, "height": 10}, "wide": {"path": "block", "width": 40, "height": 10}},
    "b": {"block": {"width": 2, "height": 2}},
    "c": {"block": {"width": 2, "height": 2}},
    "d": {"block": {"width": 2, "height": 2}}
  }},
  "events": {"footstep": {"string": "left"}, "silent": {}},
  "animations": {
    "idle": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
    "walk": {
      "bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}},
      "events": [{"time": 0.25, "name": "footstep"}, {"time": 0.75, "name": "silent"}]
    }
  }
})";

// Logs the calls as one letter each, so a test can compare the order of quads and flushes with a
// string. Quads are copied, since the reference need not outlast the call.
class RecordingBuffer : public VertexBuffer {
public:
    void addTriangle(const BufferTriangle&) override { log += 'T'; }
    void addQuad(const BufferQuad& quad) override {
        quads.push_back(quad);
        log += 'Q';
    }
    void flush() override { log += 'F'; }
    std::vector<BufferQuad> quads;
    std::string log;
};

class RecordingDevice : public Device {
public:
    VertexBuffer* createVertexBuffer(uint32_t count) override {
        // Kept so that a test can check the size the widget asks for.
        requested = count;
        return new RecordingBuffer();
    }
    uint32_t requested = 0;
};

// Records the events of some names with their text payloads.
class BusRecorder : public EventListener {
public:
    explicit BusRecorder(const std::vector<std::string>& names) {
        for (const auto& n : names) EventDispatcher::instance().addListener(n, this);
    }
    // The dispatcher was given a plain pointer to this object, so listening must end before the
    // object does.
    ~BusRecorder() override { stopListening(); }
    bool onEvent(Event* event) override {
        const std::string* text = event->text();
        heard.push_back(event->name() + ":" + (text ? *text : "<none>"));
        // Comes last, because a test lets it delete the widget whose event is being delivered.
        if (onHeard) onHeard();
        return false;
    }
    std::vector<std::string> heard;
    std::function<void()> onHeard;
};

class SkeletonWidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Device::instance();
        Device::setInstance(&device);
        app.setResourceRoot(dir.path());
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"r", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        // The atlas lies below the variant's folder, resolution/r, and the JSON straight below the
        // root, so a widget's two paths are resolved differently.
        dir.write("resolution/r/skeletons/hero.atlas", kAtlas);
        dir.write("skeletons/hero.json", kSkeleton);
    }
    // Both globals may refer to members of this fixture, so they are reset before the members are
    // destroyed.
    void TearDown() override {
        Application::setInstance(nullptr);
        Device::setInstance(previous);
    }

    // A widget made from layout XML and prepared.
    std::unique_ptr<SkeletonWidget> fromXml(const std::string& attributes, const std::string& scenario) {
        const std::string xml = "<SkeletonWidget name=\"hero\" " + attributes + "><Scenario>" + scenario +
                                "</Scenario></SkeletonWidget>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        std::unique_ptr<SkeletonWidget> widget(new SkeletonWidget());
        widget->loadXml("", doc.RootElement());
        widget->prepare();
        return widget;
    }
    std::unique_ptr<SkeletonWidget> hero(const std::string& scenario) {
        return fromXml("atlas=\"skeletons/hero.atlas\" data=\"skeletons/hero.json\" event=\"hero_cmd\"", scenario);
    }
    // Empty for no state, no entry on track 0 or an entry without an animation. An animation that
    // has ended without looping still counts as current; isPlaying tells that it is over.
    static std::string current(SkeletonWidget& w) {
        const spine::TrackEntry* e = w.getAnimationState() ? w.getAnimationState()->getCurrent(0) : nullptr;
        return e && e->animation ? e->animation->name : "";
    }
    static void advance(Widget& w, double ms) { w.update(ms); }

    TempDir dir;
    Application app;
    RecordingDevice device;
    Device* previous = nullptr;
};

}  // namespace

// Idle loops and walk is queued 1 s after it. At 900 ms idle still runs; at 1100 ms walk has run
// for 0.1 s; another 1000 ms bring it to 1.1 s, past its single second.
TEST_F(SkeletonWidgetFixture, ScenarioPlaysLoopAndQueuesAfterItsDelay) {
    auto widget = hero(R"([{"id": "play", "ani": "idle", "loop": true}, {"id": "add", "ani": "walk", "delay": 1}])");
    ASSERT_NE(widget->getSkeleton(), nullptr);
    EXPECT_EQ(device.requested, 16u);  // eight vertices per bone
    EXPECT_EQ(widget->getAtlasPath(), dir.path() + "/resolution/r/skeletons/hero.atlas");
    EXPECT_EQ(widget->getDataPath(), dir.path() + "/skeletons/hero.json");
    advance(*widget, 900);
    EXPECT_EQ(current(*widget), "idle");
    EXPECT_TRUE(widget->isPlaying());
    advance(*widget, 200);
    EXPECT_EQ(current(*widget), "walk");
    EXPECT_NEAR(widget->getAnimationState()->getCurrent(0)->trackTime, 0.1f, 1e-4);
    advance(*widget, 1000);
    EXPECT_FALSE(widget->isPlaying());  // walk plays once and has ended

    // every preparation starts again from the files and the scenario
    widget->prepare();
    EXPECT_EQ(current(*widget), "idle");
    advance(*widget, 5000);
    EXPECT_EQ(current(*widget), "walk");
}

// A missing member leaves the value as it was: the second flip keeps y, and a timeScale without
// scale keeps 2. For loop just the JSON value true counts, not 1 or "true". An unknown animation,
// an unknown command and an empty name leave the track empty.
TEST_F(SkeletonWidgetFixture, CommandsReadOnlyTheirOwnMembers) {
    const struct {
        const char* commands;
        bool flipX, flipY, looping;
        float timeScale;
        const char* animation;
    } cases[] = {
        {R"([{"id": "flip", "y": true}, {"id": "flip", "x": true}])", true, true, false, 1, ""},
        {R"([{"id": "flip", "x": true}])", true, false, false, 1, ""},
        {R"([{"id": "timeScale", "scale": 2}, {"id": "timeScale"}])", false, false, false, 2, ""},
        {R"([{"id": "play", "ani": "idle", "loop": 1}])", false, false, false, 1, "idle"},
        {R"([{"id": "play", "ani": "idle", "loop": "true"}])", false, false, false, 1, "idle"},
        {R"([{"id": "play", "ani": "idle", "loop": true}])", false, false, true, 1, "idle"},
        {R"([{"id": "play", "ani": "idle", "loop": true}, {"id": "clear"}])", false, false, false, 1, ""},
        {R"([{"id": "play", "ani": "nothing"}, {"id": "dance"}, {"id": "play", "ani": ""}])", false, false, false, 1, ""},
    };
    for (const auto& c : cases) {
        auto widget = hero(c.commands);
        SCOPED_TRACE(c.commands);
        EXPECT_EQ(widget->getFlipX(), c.flipX);
        EXPECT_EQ(widget->getFlipY(), c.flipY);
        EXPECT_EQ(widget->getSkeleton()->flipX, c.flipX);
        EXPECT_EQ(widget->getSkeleton()->flipY, c.flipY);
        EXPECT_FLOAT_EQ(widget->getTimeScale(), c.timeScale);
        EXPECT_EQ(current(*widget), c.animation);
        const spine::TrackEntry* entry = widget->getAnimationState()->getCurrent(0);
        // With nothing on the track the entry is null and the expression false, which is what such
        // rows expect.
        EXPECT_EQ(entry && entry->loop, c.looping);
    }
}

TEST_F(SkeletonWidgetFixture, TimeScaleTwoDoublesTheSpeed) {
    auto normal = hero(R"([{"id": "play", "ani": "walk", "loop": true}])");
    auto fast = hero(R"([{"id": "play", "ani": "walk", "loop": true}, {"id": "timeScale", "scale": 2}])");
    advance(*normal, 200);
    advance(*fast, 200);
    // Bone 1 is body, which walk moves from x 0 to 10 in 1 s: 0.2 s gives 2, and double speed
    // makes it 0.4 s and 4.
    EXPECT_NEAR(normal->getSkeleton()->bones()[1].x, 2, 1e-4);
    EXPECT_NEAR(fast->getSkeleton()->bones()[1].x, 4, 1e-4);
}

TEST_F(SkeletonWidgetFixture, BusCommandsAndSkeletonEvents) {
    // The animation names are listened for too, so that a start or end posted under them would
    // show in the log.
    BusRecorder recorder({"footstep", "silent", "idle", "walk"});
    auto widget = hero("");
    JEvent command("hero_cmd", nullptr, R"([{"id": "play", "ani": "walk"}])");
    EventDispatcher::instance().dispatch(&command);
    JEvent other("other_cmd", nullptr, R"([{"id": "play", "ani": "idle"}])");
    EventDispatcher::instance().dispatch(&other);
    EXPECT_EQ(current(*widget), "walk");
    // The first half second passes footstep at 0.25 s, the next one silent at 0.75 s. Silent has
    // no string in the skeleton and arrives with an empty text, not a null one.
    advance(*widget, 500);
    advance(*widget, 500);
    // start, completion and end post nothing; each skeleton event posts its definition's text
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"footstep:left", "silent:"}));

    // after deactivation bus commands no longer reach the widget
    widget->deactivate();
    EventDispatcher::instance().dispatch(&other);
    EXPECT_EQ(current(*widget), "walk");
}

// One update of 1000 ms covers both events, but the listener deletes the page at the first. The
// second must not be heard, and the update must touch neither widget nor page afterwards.
TEST_F(SkeletonWidgetFixture, ListenerMayDeleteTheWidgetFromItsEvent) {
    BusRecorder recorder({"footstep", "silent"});
    std::unique_ptr<Widget> page(new Widget("page"));
    SkeletonWidget* widget = hero(R"([{"id": "play", "ani": "walk"}])").release();
    // Owned by the page from here on, so that deleting the page deletes the widget; release() gave
    // up the other owner.
    widget->setOwned(true);
    page->addChild(widget, 0, true);
    recorder.onHeard = [&] { page.reset(); };
    double ms = 1000;
    Widget* raw = page.get();
    raw->update(ms);  // deletes the page (and the widget) at the first event
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(recorder.heard.size(), 1u);
}

// Quads queued under one blend mode must go out before the mode changes. The four slots alternate
// with one quad each, so no two quads can share a flush.
TEST_F(SkeletonWidgetFixture, AlternatingBlendModesFlushOncePerChange) {
    auto widget = hero("");
    RecordingBuffer buffer;
    const float tint[4] = {1, 1, 1, 1};
    widget->queueQuads(buffer, 1, tint);
    // normal, additive, normal, additive: a flush before each change, one at the end
    EXPECT_EQ(buffer.log, "QFQFQFQF");
}

TEST_F(SkeletonWidgetFixture, QuadsCarryCornersColourAndPageCoordinates) {
    auto widget = hero("");
    RecordingBuffer buffer;
    const float tint[4] = {1, 1, 1, 0.5f};
    // The picture reaches 10 to each side of (0, -10) and 5 up and down, so y runs from -15 to -5;
    // scale 2 makes that -20 to 20 across and -30 to -10 down. Corners run bottom left, top left,
    // top right, bottom right.
    widget->queueQuads(buffer, 2, tint);
    ASSERT_EQ(buffer.quads.size(), 4u);
    const BufferQuad& q = buffer.quads[0];
    // root at (0, 0) after loading, body 10 above it (y down); 20 x 10 picture around it, scale 2
    const float expected[8] = {-20, -10, -20, -30, 20, -30, 20, -10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q.vertices[i].x, expected[i * 2], 1e-4) << i;
        EXPECT_NEAR(q.vertices[i].y, expected[i * 2 + 1], 1e-4) << i;
        EXPECT_EQ(q.vertices[i].color[0], 255);
        // The slot's colour ff800080 has 0x80 = 128 as its green and its alpha; the tint then
        // halves the alpha.
        EXPECT_EQ(q.vertices[i].color[1], 128);
        EXPECT_EQ(q.vertices[i].color[2], 0);
        EXPECT_EQ(q.vertices[i].color[3], 64);  // trunc(255 x 128/255 x 0.5)
    }
    // no page picture: normalised coordinates scaled by 1
    EXPECT_EQ(q.image, nullptr);
    // The block covers 32 of the page's 64 pixels from the corner (0, 0), so its right and lower
    // edges lie at 0.5.
    EXPECT_FLOAT_EQ(q.vertices[2].u, 0.5f);
    EXPECT_FLOAT_EQ(q.vertices[1].v, 0.0f);
    EXPECT_FLOAT_EQ(q.vertices[0].v, 0.5f);
}

TEST_F(SkeletonWidgetFixture, AcceptedAttachmentMeasuresTheBounds) {
    auto widget = hero("");
    EXPECT_EQ(widget->getBounds().width, 0);
    EXPECT_FALSE(widget->setAttachment("a", "nothing"));
    EXPECT_EQ(widget->getBounds().width, 0);
    // This name is accepted, yet the result is false as for the unknown one; the bounds tell the
    // two apart.
    EXPECT_FALSE(widget->setAttachment("a", "wide"));
    // the wide picture (40 x 10 around (0, -10)) spans the width; the 2 x 2 ones on the root
    // reach down to y 1
    const ofRectangle b = widget->getBounds();
    EXPECT_FLOAT_EQ(b.width, 40);
    // The topmost corners are at y -15 and the lowest at 1, which makes 16. The expected y is
    // minus this height, not the top corner's own value.
    EXPECT_FLOAT_EQ(b.height, 16);
    EXPECT_FLOAT_EQ(b.x, -20);
    EXPECT_FLOAT_EQ(b.y, -16);
}

TEST_F(SkeletonWidgetFixture, BaseScaleSetFromCodeDividesTheMeasuredSize) {
    auto widget = hero("");
    widget->setBaseScale(2);
    EXPECT_EQ(widget->getBaseScale(), 2.0f);
    widget->setAttachment("a", "wide");
    // The measured width of 40 is divided by the base scale 2. NaN and infinity are replaced by 1,
    // as the loop below checks.
    EXPECT_FLOAT_EQ(widget->getBounds().width, 20);
    for (float bad : {NAN, INFINITY}) {
        widget->setBaseScale(bad);
        EXPECT_EQ(widget->getBaseScale(), 1.0f);
    }
}

// In turn: no such atlas, no such JSON, an atlas path that climbs out of the folder, and no atlas
// named at all.
TEST_F(SkeletonWidgetFixture, MissingFilesLeaveNoSkeleton) {
    const char* attributes[] = {
        "atlas=\"skeletons/none.atlas\" data=\"skeletons/hero.json\"",
        "atlas=\"skeletons/hero.atlas\" data=\"skeletons/none.json\"",
        "atlas=\"../../etc/hero.atlas\" data=\"skeletons/hero.json\"",
        "data=\"skeletons/hero.json\"",
    };
    for (const char* a : attributes) {
        auto widget = fromXml(a, R"([{"id": "play", "ani": "idle", "loop": true}, {"id": "flip", "x": true}])");
        SCOPED_TRACE(a);
        EXPECT_EQ(widget->getSkeleton(), nullptr);
        EXPECT_EQ(widget->getAnimationState(), nullptr);
        EXPECT_EQ(widget->getVertexBuffer(), nullptr);
        EXPECT_FALSE(widget->isPlaying());
        EXPECT_FALSE(widget->setAttachment("a", "wide"));
        advance(*widget, 16);
        widget->drawSelf();
        // The flip is kept by the widget itself, so the scenario's command takes hold even with no
        // skeleton to turn.
        EXPECT_TRUE(widget->getFlipX());
    }
    // The JSON path comes first and the atlas second; either one empty gives null. The paths are
    // full ones, unlike those in the layout attributes.
    EXPECT_EQ(SkeletonWidget::create("skeletons/hero.json", "", "x"), nullptr);
    EXPECT_EQ(SkeletonWidget::create("", dir.file("resolution/r/skeletons/hero.atlas"), "x"), nullptr);
    std::unique_ptr<SkeletonWidget> made(
        SkeletonWidget::create(dir.file("skeletons/hero.json"), dir.file("resolution/r/skeletons/hero.atlas"), "made"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "made");
    EXPECT_NE(made->getSkeleton(), nullptr);
    made->unload();
    EXPECT_EQ(made->getSkeleton(), nullptr);
}

// The name starts at the separator after the folder that follows resolution, so data/resolution/hd
// is cut off. Without resolution just the first folder goes. With no folder after resolution, or
// no separator at all, the name is empty. Separators stay as written.
TEST(SpineTexture, PageNameRule) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"data/resolution/hd/skeletons/hero.png", "/skeletons/hero.png"},
        {"data\\resolution\\hd\\hero.png", "\\hero.png"},
        {"data/skeletons/hero.png", "/skeletons/hero.png"},
        {"data/resolution/hero.png", ""},
        {"hero.png", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SpineTexture::pageName(c.path), c.name) << c.path;
}

TEST(SkeletonWidgetClass, RegisteredByItsTagName) {
    // Creation by tag name depends on this registration, which the fixture above does not do.
    registerAllClasses();
    std::unique_ptr<SkeletonWidget> object(im::FactoryObject::create<SkeletonWidget>("SkeletonWidget"));
    EXPECT_NE(object, nullptr);
}
