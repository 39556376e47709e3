// Frame animations from exported scenes: frames built as hidden picture trees, matrices to
// position, scale and rotation, the frame shown from the elapsed time and the frame rate,
// timeline events in the first and later cycles, autoPlay, and the pictures' use counts.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "effects/SWFAnim.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// Logs what the dispatcher delivers, the sender at the same index, so a test can compare a whole
// run with one list of strings. The tests declare it before the player, so it outlives the player.
class Heard : public EventListener {
public:
    explicit Heard(std::vector<std::string> names) {
        for (const auto& n : names) EventDispatcher::instance().addListener(n, this);
    }
    bool onEvent(Event* event) override {
        std::string text;
        if (JEvent* json = dynamic_cast<JEvent*>(event)) text = json->document()->toJson();
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        // An empty document is logged like no payload at all: "late", whose text is not JSON,
        // leaves just its name.
        log.push_back(event->name() + (text.empty() || text == "{}" ? "" : " " + text));
        senders.push_back(event->sender());
        // Runs after both lists are filled, because the action may delete the sender and its entry
        // must already be there.
        if (action) action();
        return false;
    }
    std::vector<std::string> log;
    std::vector<void*> senders;
    std::function<void()> action;
};

// n frames, frame i holding one node named "n<i>" at x = i
std::string scene(int n, const std::string& fps = "10", const std::string& texture = "") {
    // The rate is passed as text so that a test can write "nan" or "-3". The default of 10 makes a
    // frame last 100 ms.
    std::string xml = "<Scene><FPS>" + fps + "</FPS><Frames>";
    for (int i = 0; i < n; ++i)
        xml += "<Frame id=\"f" + std::to_string(i) + "\"><Node name=\"n" + std::to_string(i) + "\" texture=\"" +
               texture + "\" matrix=\"1 0 0 1 " + std::to_string(i) + " 0\"/></Frame>";
    return xml + "</Frames></Scene>";
}

class SWFAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        res.writePicture("red.png", 2, 2, std::vector<uint8_t>(16, 200));
        res.writePicture("blue.png", 3, 1, std::vector<uint8_t>(12, 90));
    }
    // The scene file "particles/<file>" below the aspect folder.
    void writeScene(const std::string& file, const std::string& xml) { res.dir.write("aspect/a/particles/" + file, xml); }
    // Creates the player by its tag, then loads, prepares and activates it, in that order. The XML
    // document ends with this call, so the player must not need its elements later. The checks are
    // EXPECT ones because ASSERT works only in functions returning void.
    std::unique_ptr<SWFAnim> load(const std::string& xml) {
        TiXmlDocument doc;
        EXPECT_TRUE(parseXmlText(xml, &doc));
        std::unique_ptr<SWFAnim> anim(dynamic_cast<SWFAnim*>(createWidget(doc.RootElement()->Value())));
        EXPECT_NE(anim, nullptr);
        anim->loadXml("particles/page.xml", doc.RootElement());
        anim->prepare();
        anim->activate();
        return anim;
    }
    // Gives indices, not a count: comparing with a one-element list proves that the right frame
    // shows and that the others are hidden.
    std::vector<int> visibleFrames(SWFAnim& anim) {
        std::vector<int> shown;
        for (std::size_t i = 0; i < anim.getFrames().size(); ++i)
            if (anim.getFrames()[i]->isVisible()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    static void step(SWFAnim& anim, double ms) { anim.update(ms); }

    ParticleResources res;
};

}  // namespace

// Reading the entries as a b c d x y, the expected x scale is the length of a and c, the y scale
// that of b and d: 0.5 0 4 1 gives sqrt(0.25 + 16) and 1. The angle's sine is -c held within -1 to
// 1, so c = 4 gives 270 degrees and c = -4 gives 90.
TEST(SWFAnimMatrix, MatricesGivePositionScaleAndRotation) {
    struct Case {
        std::vector<float> m;
        ofPoint position, scale;
        float rotation;
    } cases[] = {
        {{1, 0, 0, 1, 10, 20}, {10, 20, 0}, {1, 1, 0}, 0},
        {{-1, 0, 0, -1, 0, 0}, {0, 0, 0}, {1, 1, 0}, 180},
        {{0, 1, -1, 0, 5, 6}, {5, 6, 0}, {1, 1, 0}, 90},
        {{0, -1, 1, 0, 0, 0}, {0, 0, 0}, {1, 1, 0}, 270},
        {{2, 0, 0, 3, 0, 0}, {0, 0, 0}, {2, 3, 0}, 0},
        {{1, 0, 0, 1, 10}, {0, 0, 0}, {1, 1, 0}, 0},          // fewer than six: identity
        {{0.5f, 0, 4, 1, 0, 0}, {0, 0, 0}, {std::sqrt(16.25f), 1, 0}, 270},  // sine beyond 1: clamped
        {{-0.5f, 0, -4, 1, 0, 0}, {0, 0, 0}, {std::sqrt(16.25f), 1, 0}, 90},
        // a scale beyond the transform's bound is kept at the bound
        {{3e38f, 0, 3e38f, 3e38f, 0, 0}, {0, 0, 0}, {WidgetTransform::kMaxScale, WidgetTransform::kMaxScale, 0}, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.m));
        WidgetTransform t;
        // Starts with a pivot other than zero, so that the last check shows applyMatrix clearing
        // it.
        t.setPivot(ofPoint(4, 4, 0));
        SWFAnim::applyMatrix(t, c.m);
        EXPECT_EQ(t.getPosition(), c.position);
        // The tolerance is a fraction of the expected scale, since the values run from 1 up to the
        // bound. In the last case the x length would be about 4.2e38, past the largest float.
        EXPECT_NEAR(t.getScale().x, c.scale.x, c.scale.x * 1e-5);
        EXPECT_NEAR(t.getScale().y, c.scale.y, c.scale.y * 1e-5);
        EXPECT_TRUE(std::isfinite(t.getRotation()));
        EXPECT_NEAR(t.getRotation(), c.rotation, 1e-3);
        EXPECT_EQ(t.getPivot(), ofPoint(0, 0, 0));
    }
}

TEST_F(SWFAnimTest, FramesBecomeHiddenPictureTrees) {
    // The first matrix mixes commas, a semicolon and spaces as separators, the colour "x1" is not
    // hexadecimal, and the Other element must not count as a frame.
    writeScene("tree.xml",
               "<S><FPS>12</FPS><Frames><Frame id=\"a\"><Node name=\"body\" texture=\"red.png\" color=\"80FF0000\" "
               "matrix=\"1,0;0 1 7 8\"><Node name=\"arm\" texture=\"blue.png\" color=\"x1\"/></Node></Frame>"
               "<Frame><Node texture=\"missing.png\" matrix=\"2 0 0 2 1 1\"><Node name=\"child\"/></Node></Frame>"
               "<Other/></Frames></S>");
    std::unique_ptr<SWFAnim> anim = load("<SWFAnim ani=\"tree.xml\"/>");
    ASSERT_EQ(anim->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(anim->getFps(), 12);
    // Duration is in seconds, the frame count over the rate.
    EXPECT_FLOAT_EQ(anim->getDuration(), 2.0f / 12);
    EXPECT_EQ(visibleFrames(*anim), (std::vector<int>{0}));
    EXPECT_EQ(anim->getFrames()[0]->getName(), "a");

    JImage* body = dynamic_cast<JImage*>(anim->getFrames()[0]->findChild("body", false));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getColor(), 0x80FF0000u);
    EXPECT_EQ(body->transform().getPosition(), ofPoint(7, 8, 0));
    ASSERT_NE(body->getImage(), nullptr);
    EXPECT_EQ(body->getFrame().width, 2);
    JImage* arm = dynamic_cast<JImage*>(body->findChild("arm", false));
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getColor(), 0xFFFFFFFFu);
    ASSERT_NE(arm->getImage(), nullptr);

    // a picture that does not load leaves its node in place, with its children
    Widget* second = anim->getFrames()[1];
    ASSERT_EQ(second->children().size(), 1u);
    JImage* empty = dynamic_cast<JImage*>(second->children()[0]);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getImage(), nullptr);
    EXPECT_EQ(empty->transform().getScale(), ofPoint(2, 2, 0));
    EXPECT_NE(empty->findChild("child", false), nullptr);
}

// Each player holds one use of a picture however many nodes show it: red.png is on three nodes,
// yet two players give a count of 2.
TEST_F(SWFAnimTest, PicturesAreSharedAndGivenBackOnce) {
    writeScene("shared.xml", "<S><Frames><Frame><Node texture=\"red.png\"/><Node texture=\"red.png\"/></Frame>"
                             "<Frame><Node texture=\"red.png\"><Node texture=\"blue.png\"/></Node></Frame></Frames></S>");
    {
        std::unique_ptr<SWFAnim> first = load("<SWFAnim ani=\"shared.xml\"/>");
        std::unique_ptr<SWFAnim> second = load("<SWFAnim ani=\"shared.xml\"/>");
        EXPECT_EQ(first->getPictures().size(), 2u);
        EXPECT_EQ(res.useCount("red.png"), 2);
        EXPECT_EQ(res.useCount("blue.png"), 2);
        // unloading the pictures' widgets gives back nothing of the player's
        first->unload();
        EXPECT_EQ(res.useCount("red.png"), 2);
    }
    EXPECT_EQ(res.useCount("red.png"), 0);
    EXPECT_EQ(res.useCount("blue.png"), 0);
}

// The first frame alone has five nodes more than the bound allows, so it uses the bound up and
// nothing is left for the second frame's node.
TEST_F(SWFAnimTest, AFileOfMorePicturesThanTheBoundKeepsTheFirstOnesAndGivesThemBack) {
    std::string text = "<S><Frames><Frame>";
    for (int i = 0; i < SWFAnim::kMaxNodes + 5; ++i) text += "<Node texture=\"red.png\"/>";
    text += "</Frame><Frame><Node texture=\"blue.png\"/></Frame></Frames></S>";
    writeScene("many.xml", text);
    {
        std::unique_ptr<SWFAnim> anim = load("<SWFAnim ani=\"many.xml\"/>");
        std::size_t nodes = 0;
        for (Widget* frame : anim->getFrames()) nodes += frame->children().size();
        EXPECT_EQ(nodes, std::size_t(SWFAnim::kMaxNodes));
        EXPECT_EQ(res.useCount("red.png"), 1);
        // At most 0 and not equal to 0, because useCount gives -1 for a picture that was not asked
        // for.
        EXPECT_LE(res.useCount("blue.png"), 0) << "past the bound: never asked for";
    }
    EXPECT_EQ(res.useCount("red.png"), 0);
}

TEST_F(SWFAnimTest, FrameShownFollowsTheElapsedTime) {
    writeScene("thirty.xml", scene(30, "30"));
    std::unique_ptr<SWFAnim> anim = load("<SWFAnim ani=\"thirty.xml\"/>");
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        step(*anim, 1000.0 / 30);
        highest = std::max(highest, anim->getLastEventPosition());
        EXPECT_EQ(visibleFrames(*anim).size(), 1u);
    }
    EXPECT_EQ(anim->getCurrentFrame(), 0u);
    EXPECT_EQ(visibleFrames(*anim), (std::vector<int>{0}));
    // The position is the frame index over the frame count, so the last of 30 frames is at 29/30
    // and 1 is not reached.
    EXPECT_LE(highest, 29.0f / 30 + 1e-6f);

    // The cases run on one player, each from where the last one left it. Five frame times and 1 ms
    // lead from frame 0 to 5; zero, negative and NaN times change nothing; 1000 ms is a whole
    // cycle, back to 5; 26 more frames make 31, which wraps to 1.
    struct Case {
        double ms;
        uint32_t frame;
    } cases[] = {{1000.0 / 30 * 5 + 1, 5}, {0, 5}, {-50, 5}, {std::nan(""), 5}, {1000, 5}, {1000.0 / 30 * 26, 1}};
    for (const Case& c : cases) {
        step(*anim, c.ms);
        EXPECT_EQ(anim->getCurrentFrame(), c.frame) << c.ms;
        EXPECT_EQ(visibleFrames(*anim), (std::vector<int>{static_cast<int>(c.frame)}));
    }
}

// The empty string selects a scene with no FPS element; the other values write the element with a
// rate that cannot be used.
TEST_F(SWFAnimTest, FrameRateZeroOrMissingPlaysThirtyFramesASecond) {
    for (const std::string fps : {"0", "-3", "nan", ""}) {
        writeScene("rate" + fps + ".xml", fps.empty() ? "<S><Frames><Frame/><Frame/><Frame/></Frames></S>" : scene(3, fps));
        std::unique_ptr<SWFAnim> anim = load("<SWFAnim ani=\"rate" + fps + ".xml\"/>");
        EXPECT_FLOAT_EQ(anim->getFps(), 30) << fps;
        step(*anim, 1000.0 / 30 * 2 + 1);
        EXPECT_EQ(anim->getCurrentFrame(), 2u) << fps;
    }
}

// With ten frames, frame i is at position i / 10, and an event fires at the first frame whose
// position has reached its percent: 0.45 waits for frame 5, 0.85 for frame 9. An event without an
// id is dropped, which leaves four of the five.
TEST_F(SWFAnimTest, EventsFireWhenTheirFrameShows) {
    writeScene("ten.xml", scene(10));
    Heard heard({"half", "start", "late", "never"});
    std::unique_ptr<SWFAnim> anim = load(
        "<SWFAnim ani=\"ten.xml\"><Event id=\"half\" percent=\"0.45\">{\"k\":1}</Event><Event id=\"start\"/>"
        "<Event percent=\"0.2\"/><Event id=\"late\" percent=\"0.85\" once=\"1\">not json</Event>"
        "<Event id=\"never\" percent=\"7\"/></SWFAnim>");
    ASSERT_EQ(anim->getEvents().size(), 4u);
    // A percent of 7 is cut to 1. The last frame is at 0.9, so "never" stays silent.
    EXPECT_FLOAT_EQ(anim->getEvents()[3]->percent, 1.0f);

    step(*anim, 1);  // frame 0
    EXPECT_EQ(heard.log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(heard.senders[0], anim.get());
    step(*anim, 400);  // frame 4: position 0.4
    EXPECT_EQ(heard.log.size(), 1u);
    step(*anim, 100);  // frame 5: position 0.5
    EXPECT_EQ(heard.log.back(), "half {\"k\":1}");
    step(*anim, 450);  // frame 9 (the payload that is not JSON gives an empty document)
    EXPECT_EQ(heard.log.back(), "late");
    EXPECT_EQ(heard.log.size(), 3u);
}

TEST_F(SWFAnimTest, LaterCyclesFireTheirEventsAgain) {
    writeScene("four.xml", scene(4));
    Heard heard({"a", "b", "once"});
    std::unique_ptr<SWFAnim> anim = load(
        "<SWFAnim ani=\"four.xml\"><Event id=\"a\" percent=\"0\"/><Event id=\"b\" percent=\"0.7\"/>"
        "<Event id=\"once\" percent=\"0.25\" once=\"1\"/></SWFAnim>");
    step(*anim, 1);
    step(*anim, 100);
    step(*anim, 100);
    step(*anim, 100);  // frame 3: b
    EXPECT_EQ(heard.log, (std::vector<std::string>{"a", "once", "b"}));
    step(*anim, 100);  // frame 0 of the second cycle
    step(*anim, 300);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"a", "once", "b", "a", "b"}));
    // a frame that jumps from frame 1 over the wrap to frame 1 again fires the rest of the
    // old cycle, then the new one's start, each once
    step(*anim, 100 + 400);
    heard.log.clear();
    step(*anim, 400);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(anim->getEvents()[2]->fired, 1);
    // One firing for each of the updates ending at 1, 401, 1201 and 1601 ms. The one to 1201 ms
    // passes two cycle starts, 800 and 1200, and still counts once.
    EXPECT_EQ(anim->getEvents()[0]->fired, 4);
}

TEST_F(SWFAnimTest, WithoutAutoPlayThePlayerWaits) {
    writeScene("wait.xml", scene(4));
    Heard heard({"go"});
    std::unique_ptr<SWFAnim> anim = load("<SWFAnim ani=\"wait.xml\" autoPlay=\"0\"><Event id=\"go\"/></SWFAnim>");
    EXPECT_FALSE(anim->isPlaying());
    step(*anim, 350);
    EXPECT_EQ(anim->getCurrentFrame(), 0u);
    // the first frame shows and its events fire; time stands still
    EXPECT_EQ(heard.log.size(), 1u);
    anim->play();
    step(*anim, 350);
    EXPECT_EQ(anim->getCurrentFrame(), 3u);
}

// The cases are a file that does not exist, one without Frames, one with unclosed tags, a path
// that climbs out of the folders, and no ani at all. An update must cope with a frame count of
// zero.
TEST_F(SWFAnimTest, MissingOrEmptyFilesLeaveNoFrames) {
    writeScene("empty.xml", "<S><FPS>5</FPS></S>");
    writeScene("broken.xml", "<S><Frames><Frame>");
    for (const std::string xml :
         {"<SWFAnim ani=\"nothing.xml\"/>", "<SWFAnim ani=\"empty.xml\"/>", "<SWFAnim ani=\"broken.xml\"/>",
          "<SWFAnim ani=\"../../../etc/passwd\"/>", "<SWFAnim/>"}) {
        std::unique_ptr<SWFAnim> anim = load(xml);
        EXPECT_TRUE(anim->getFrames().empty()) << xml;
        step(*anim, 100);
        EXPECT_EQ(anim->getCurrentFrame(), 0u);
    }
}

TEST_F(SWFAnimTest, TexturesStayInsideTheResourceFolder) {
    writeScene("escape.xml", "<S><Frames><Frame><Node texture=\"../../../../etc/hosts\"/><Node texture=\"/particles/red.png\"/></Frame></Frames></S>");
    std::unique_ptr<SWFAnim> anim = load("<SWFAnim ani=\"escape.xml\"/>");
    ASSERT_EQ(anim->getFrames().size(), 1u);
    // The path that climbs out gets no entry, though its frame is still built. The leading slash
    // counts from the resource folder, so the key is particles/red.png and not
    // particles/particles/red.png.
    EXPECT_EQ(anim->getPictures().size(), 1u);
    EXPECT_EQ(anim->getPictures().count("particles/red.png"), 1u);
}

// The player is deleted while its own update runs. Both events are due at position 0, so "after"
// would come next in the same update; its absence from the log shows that firing stops once the
// player is gone.
TEST_F(SWFAnimTest, AListenerMayDeleteThePlayer) {
    writeScene("bye.xml", scene(2));
    Heard heard({"bye", "after"});
    std::unique_ptr<SWFAnim> anim = load("<SWFAnim ani=\"bye.xml\"><Event id=\"bye\"/><Event id=\"after\"/></SWFAnim>");
    heard.action = [&] { anim.reset(); };
    SWFAnim* raw = anim.get();
    step(*raw, 1);
    EXPECT_EQ(anim, nullptr);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"bye"}));
    // The scene names no texture, so red.png was not asked for: -1, unlike the 0 left after a
    // release.
    EXPECT_EQ(res.useCount("red.png"), -1);
}
