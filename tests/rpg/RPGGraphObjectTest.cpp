// Graphic world objects: bodies and shadows built from the prototype's graph, rebuilt
// without piling up, refused file names, skeleton attachments and animations.
#include "rpg/RPGGraphObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Spine/AnimationState.h"
#include "Spine/Skeleton.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Device.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "effects/SkeletonWidget.h"
#include "graphics/ImageManager.h"
#include "gui/JImage.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGStaticObj.h"
#include "rpg/RpgRegistry.h"

namespace {

using rpg::RPGGraphObject;
using rpg::RPGObjectInfo;

// Two regions on one 64 x 64 page. Only this text is written to the temp folder, not parts.png, so
// the tests look at paths, slots and widgets and do not check pixels.
const char* kGraphAtlas = "parts.png\nsize: 64, 64\nblock\n  xy: 0, 0\n  size: 32, 32\nhat\n  xy: 32, 0\n  size: 8, 8\n";
// The slot "head" starts with "block", and the skin also holds "hat", so an attachment can be
// swapped without a rebuild. Neither animation is used under a plain default: a test has to name
// it through the "ani" table.
const char* kGraphSkeleton = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "head", "bone": "root", "attachment": "block"}],
  "skins": {"default": {"head": {"block": {"width": 20, "height": 10}, "hat": {"width": 8, "height": 8}}}},
  "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
                 "swing": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 9}]}}}}
})";

// Keeps device, application, prototype and object as members and installs the first two as the
// global instances. Tests call describe() first, then build through prepare() or the static
// buildBody(), and look the result up among the object's children.
class RPGGraphObjectFixture : public ::testing::Test {
protected:
    // The image manager's single variant is named "r", so the atlas has to lie under
    // resolution/r/, while the skeleton JSON is found directly under the resource root. Moving
    // either file breaks the skeleton tests.
    void SetUp() override {
        previous = Device::instance();
        Device::setInstance(&device);
        app.setResourceRoot(dir.path());
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"r", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        dir.write("resolution/r/rpg/parts.atlas", kGraphAtlas);
        dir.write("rpg/parts.json", kGraphSkeleton);
        // Unequal coordinates, so that swapping x and y in the placement would show up in the
        // expected position.
        info.origin = ofPoint(10, 20, 0);
        // The object refers to this prototype instead of copying it: describe() fills in the
        // documents later and buildBody() still sees them. That is also why info is declared
        // before object, as members are destroyed in reverse order.
        object.setInfo(&info);
    }
    // The children go first, while the application and the device they were built under are still
    // installed. The globals are then reset, because they point at members of this fixture that
    // are about to be destroyed.
    void TearDown() override {
        object.removeAllChildren();
        Application::setInstance(nullptr);
        Device::setInstance(previous);
    }
    // The prototype's graph and info JSON.
    void describe(const std::string& graph, const std::string& infoJson = "{}") {
        info.graphDocument.reset(new JsonDocument("{\"graph\": " + graph + "}"));
        info.infoDocument.reset(new JsonDocument("{\"info\": " + infoJson + "}"));
    }
    // Counts the direct children of that name, because findChild() hands back a single widget and
    // could not reveal a second body stacked on the first.
    int countNamed(const std::string& name) const {
        int n = 0;
        for (const Widget* child : object.children()) n += child->getName() == name;
        return n;
    }
    // Null when there is no body and also when the body is a JImage, so tests assert the result
    // before relying on it.
    SkeletonWidget* skeleton() { return dynamic_cast<SkeletonWidget*>(object.findChild("body", false)); }

    TempDir dir;
    Device device;
    Device* previous = nullptr;
    Application app;
    RPGObjectInfo info;
    rpg::RPGStaticObj object;
};

// Each entry covers one path through buildBody(): "default" has no type and becomes an image like
// "open", "odd" has an unknown type, and the "outside" paths climb above the resource root.
// "rpg/../../shadow.png" does so after first going down one folder.
const char* kGraphImage = R"({"default": {"body": {"file": "rpg/tree.png"}, "shadow": {"file": "rpg/shadow.png", "scale": {"x": 2, "y": 0.5}}},
    "open": {"body": {"type": "image", "file": "rpg/open.png"}},
    "shadowOnly": {"shadow": {"file": "rpg/shadow.png"}},
    "bare": {"body": {"type": "skelet", "data": "rpg/parts.json", "atlas": ""}},
    "odd": {"body": {"type": "sprite", "file": "rpg/tree.png"}},
    "outside": {"body": {"file": "../tree.png"}, "shadow": {"file": "rpg/../../shadow.png"}},
    "skeleton": {"body": {"type": "skelet", "data": "rpg/parts.json", "atlas": "rpg/parts.atlas",
                          "offset": {"x": 4, "y": -6}, "baseScale": 0.5}},
    "skeletonOutside": {"body": {"type": "skelet", "data": "../../etc/parts.json", "atlas": "rpg/parts.atlas"}}})";

}  // namespace

// The expected numbers come from the object scale of 2. The origin (10, 20) is scaled and negated
// to (-20, -40), and the shadow's own scale (2, 0.5) is multiplied to (4, 1). No graph name is
// given, so prepare() has to pick "default" by itself.
TEST_F(RPGGraphObjectFixture, PreparingBuildsTheBodyAndShadowOfTheGraphName) {
    describe(kGraphImage);
    object.setObjectScale(2);
    object.prepare();
    JImage* body = dynamic_cast<JImage*>(object.findChild("body", false));
    JImage* shadow = dynamic_cast<JImage*>(object.findChild("shadow", false));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(body->getImagePath(), "rpg/tree.png");
    EXPECT_EQ(body->getZ(), 200);
    EXPECT_EQ(body->getPosition(), ofPoint(-20, -40, 0));  // the origin on the object's position
    EXPECT_EQ(body->transform().getScale().x, 2.0f);
    EXPECT_EQ(shadow->getZ(), 100);
    EXPECT_EQ(shadow->transform().getScale(), ofPoint(4, 1, 0));
    EXPECT_EQ(object.get("created"), "1");
    EXPECT_TRUE(object.isLayoutDirty());
}

// Body and shadow are replaced independently, each only when the entry describes it. After
// "default" twice and "shadowOnly" once there must still be one of each, and buildBody() returns
// true even for the entry that has no body.
TEST_F(RPGGraphObjectFixture, RebuildingReplacesTheBodyAndTheShadowInsteadOfStackingThem) {
    describe(kGraphImage);
    ASSERT_TRUE(RPGGraphObject::buildBody("default", &object));
    ASSERT_TRUE(RPGGraphObject::buildBody("default", &object));
    ASSERT_TRUE(RPGGraphObject::buildBody("shadowOnly", &object));
    EXPECT_EQ(countNamed("body"), 1);
    EXPECT_EQ(countNamed("shadow"), 1);
    // Hiding keeps the shadow as a child, so findChild() still finds it and only its visibility
    // changes.
    RPGGraphObject::hideShadow(&object);
    EXPECT_FALSE(object.findChild("shadow", false)->isVisible());
    // an entry without a body keeps the body; an entry with one replaces it
    ASSERT_TRUE(RPGGraphObject::buildBody("open", &object));
    EXPECT_EQ(countNamed("body"), 1);
    EXPECT_EQ(dynamic_cast<JImage*>(object.findChild("body", false))->getImagePath(), "rpg/open.png");
    EXPECT_EQ(countNamed("shadow"), 1);  // "open" has no shadow: the shadow stays
}

TEST_F(RPGGraphObjectFixture, EntriesThatBuildNothing) {
    describe(kGraphImage);
    struct Case {
        const char* name;
        // The expected return value of buildBody(). It tells whether the graph has the entry, not
        // whether a body came out of it: "odd" returns true and leaves none.
        bool found;
        bool bodyLeft;  // after building "default" first
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"missing", false, true, ""},
        {"", false, true, ""},
        {"bare", true, false, ""},  // "skelet" with an empty atlas removes the body, builds none
        {"odd", true, false, ""},
        {"outside", true, false, "leaves the resource folder"},
        {"skeletonOutside", true, false, "leaves the resource folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from a complete "default" body. Otherwise a body removed by the
        // previous case would be mistaken for the effect of this one.
        object.removeAllChildren();
        object.set("created", "0");
        ASSERT_TRUE(RPGGraphObject::buildBody("default", &object));
        // Capturing starts after the "default" build, so the log holds just what the tested entry
        // printed.
        testing::internal::CaptureStdout();
        EXPECT_EQ(RPGGraphObject::buildBody(c.name, &object), c.found);
        const std::string log = testing::internal::GetCapturedStdout();
        // An unknown entry leaves the old body alone. A known one takes it away before its type
        // and paths are judged, so a refused file name ends with no body instead of the former
        // one.
        EXPECT_EQ(object.findChild("body", false) != nullptr, c.bodyLeft);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // A null object and an object without a prototype are both answered with false, and preparing
    // the latter adds no children.
    EXPECT_FALSE(RPGGraphObject::buildBody("default", nullptr));
    RPGGraphObject noPrototype;
    EXPECT_FALSE(RPGGraphObject::buildBody("default", &noPrototype));
    noPrototype.prepare();
    EXPECT_TRUE(noPrototype.children().empty());
}

// A skeleton is placed by its "offset" alone: (4, -6) is neither shifted by the prototype's origin
// nor multiplied by the object scale of 3. The base scale stays separate too, so the transform
// holds 3 and not 3 x 0.5 = 1.5.
TEST_F(RPGGraphObjectFixture, ASkeletonBodySitsAtItsOffsetWithItsBaseScale) {
    describe(kGraphImage);
    object.setObjectScale(3);
    ASSERT_TRUE(RPGGraphObject::buildBody("skeleton", &object));
    SkeletonWidget* body = skeleton();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->getSkeleton(), nullptr);
    EXPECT_EQ(body->getZ(), 0);
    EXPECT_EQ(body->getPosition(), ofPoint(4, -6, 0));
    EXPECT_EQ(body->getBaseScale(), 0.5f);
    EXPECT_EQ(body->transform().getScale().x, 3.0f);
    EXPECT_EQ(body->getAtlasPath(), dir.path() + "/resolution/r/rpg/parts.atlas");
}

// An "ani" entry maps a name to an animation: "id" defaults to the entry's own name, "loop" to
// false and "timeScale" to 1. So "idle" plays "idle" looped, while "attack" plays "swing" once at
// half speed.
TEST_F(RPGGraphObjectFixture, AnimationsPlayAsTheInfoDescribesThem) {
    describe(kGraphImage, R"({"ani": {"idle": {"loop": true}, "attack": {"id": "swing", "timeScale": 0.5},
                                      "broken": {"id": "nothing", "loop": "yes", "timeScale": "fast"}}})");
    RPGGraphObject::playAnimation(&object, "idle");  // no skeleton yet: nothing
    ASSERT_TRUE(RPGGraphObject::buildBody("skeleton", &object));
    spine::AnimationState* state = skeleton()->getAnimationState();
    ASSERT_NE(state, nullptr);
    // A name that the "ani" table lacks must leave track 0 empty, which can only be seen before
    // the first successful call.
    RPGGraphObject::playAnimation(&object, "missing");
    EXPECT_EQ(state->getCurrent(0), nullptr);
    RPGGraphObject::playAnimation(&object, "idle");
    ASSERT_NE(state->getCurrent(0), nullptr);
    EXPECT_EQ(state->getCurrent(0)->animation->name, "idle");
    EXPECT_TRUE(state->getCurrent(0)->loop);
    EXPECT_EQ(skeleton()->getTimeScale(), 1.0f);
    RPGGraphObject::playAnimation(&object, "attack");
    EXPECT_EQ(state->getCurrent(0)->animation->name, "swing");
    EXPECT_FALSE(state->getCurrent(0)->loop);
    EXPECT_EQ(skeleton()->getTimeScale(), 0.5f);
    // "fast" is not a number, so the time scale falls back to 1. The 0.5 left by "attack" makes
    // that visible, since a call that did nothing would leave it in place.
    RPGGraphObject::playAnimation(&object, "broken");
    EXPECT_EQ(skeleton()->getTimeScale(), 1.0f);
    RPGGraphObject::playAnimation(nullptr, "idle");
}

TEST_F(RPGGraphObjectFixture, AttachmentsGoIntoTheSkeletonsSlots) {
    describe(kGraphImage);
    // With no skeleton built yet the list is dropped and not remembered: the slot still shows
    // "block" once the body exists.
    RPGGraphObject::setAttachments(JsonDocument(R"({"a": [{"img": "hat", "slot": "head"}]})").getMember("a"), &object);
    ASSERT_TRUE(RPGGraphObject::buildBody("skeleton", &object));
    spine::Slot* head = skeleton()->getSkeleton()->findSlot("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->attachmentName, "block");
    // "none" is an object where an array is expected, and the items of "empty" lack a usable
    // picture or slot name. All of them are skipped without touching the slot.
    JsonDocument lists(R"({"none": {"img": "hat", "slot": "head"}, "empty": [{"img": "", "slot": "head"}, {"slot": 3}],
                           "hat": [{"img": "hat", "slot": "head"}, {"img": "hat", "slot": "nowhere"}]})");
    RPGGraphObject::setAttachments(lists.getMember("none"), &object);
    RPGGraphObject::setAttachments(lists.getMember("empty"), &object);
    EXPECT_EQ(head->attachmentName, "block");
    // The second item names a slot the skeleton does not have. It is passed over and does not undo
    // the first, which puts the hat on.
    RPGGraphObject::setAttachments(lists.getMember("hat"), &object);
    EXPECT_EQ(head->attachmentName, "hat");
}

namespace {

// Records the names of the skeleton events heard on the bus.
class GraphEventRecorder : public EventListener {
public:
    explicit GraphEventRecorder(const std::vector<std::string>& names) {
        for (const std::string& n : names) EventDispatcher::instance().addListener(n, this);
    }
    // The bus is a global instance that outlives the recorder, so the recorder has to leave it
    // before it is destroyed.
    ~GraphEventRecorder() override { stopListening(); }
    bool onEvent(Event* event) override {
        heard.push_back(event->name());
        return false;
    }
    std::vector<std::string> heard;
};

}  // namespace

// The demo data base's prototypes build their bodies from the demo pictures and skeletons, and
// every animation their "ani" tables name exists in their skeleton.
TEST_F(RPGGraphObjectFixture, EveryDemoPrototypeBuildsItsBodyAndPlaysItsAnimations) {
    // Swaps the temp folder for the demo data. The image manager is replaced along with it, as the
    // demo pictures belong to another variant than the fixture's "r".
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    std::unique_ptr<ImageManager> images(new ImageManager());
    images->setVariant(0, {"1366x768", 1.0f});
    app.setImageManager(std::move(images));
    rpg::RPGDatabase demo;
    registerRpgClasses();
    ASSERT_TRUE(demo.load(app.resourcePath("rpg/database.xml")));
    int skeletons = 0;
    for (const auto& slot : demo.getObjects()) {
        RPGObjectInfo* prototype = slot.second.get();
        // Prototypes without a graph have nothing to build. Every other one must yield both a body
        // and a shadow, whether its body is a picture or a skeleton.
        if (prototype->getGraph().isAbsent()) continue;
        SCOPED_TRACE(prototype->id);
        rpg::RPGStaticObj built;
        built.setInfo(prototype);
        ASSERT_TRUE(RPGGraphObject::buildBody(prototype->graphName, &built));
        EXPECT_NE(built.findChild("body", false), nullptr);
        EXPECT_NE(built.findChild("shadow", false), nullptr);
        SkeletonWidget* body = dynamic_cast<SkeletonWidget*>(built.findChild("body", false));
        if (!body) continue;
        ++skeletons;
        ASSERT_NE(body->getSkeleton(), nullptr);
        const JsonValue ani = prototype->getInfo().getMember("ani");
        for (JsonValue entry = ani.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
            const std::string name = entry.getName();
            RPGGraphObject::playAnimation(&built, name);
            const spine::TrackEntry* current = body->getAnimationState()->getCurrent(0);
            ASSERT_NE(current, nullptr) << name;
            // After the first entry the track is no longer empty, so this comparison is what
            // proves that the present entry started. An entry without an "id" is expected under
            // its own name.
            EXPECT_EQ(current->animation->name, entry.getMember("id").asStringOr(name));
        }
    }
    EXPECT_EQ(skeletons, 8);  // hero, four enemies, two bosses, the mistress

    // the blows and steps reach the bus while the animations play
    GraphEventRecorder recorder({"e_hero_step", "e_hero_kick_b", "e_boss_kick_b"});
    const std::vector<std::pair<std::string, std::string>> played = {
        {"hero", "move"}, {"hero", "boss_attack"}, {"troll", "attack"}, {"dark_knight", "attack"}};
    for (const auto& p : played) {
        rpg::RPGStaticObj actor;
        actor.setInfo(demo.getObject(p.first));
        ASSERT_TRUE(RPGGraphObject::buildBody("default", &actor));
        RPGGraphObject::playAnimation(&actor, p.second);
        // 60 frames of 16 ms make 960 ms for each actor. The counts below are totals over all four
        // actors and hold for this length of run; more frames could add events from a repeated
        // animation.
        for (int i = 0; i < 60; ++i) {
            double ms = 16;
            actor.update(ms);
        }
    }
    const std::vector<std::string>& heard = recorder.heard;
    EXPECT_GE(std::count(heard.begin(), heard.end(), "e_hero_step"), 2);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "e_hero_kick_b"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "e_boss_kick_b"), 2);
}
