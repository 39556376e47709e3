/*
 * Plays small teaser pages, written as XML text, frame by frame and checks how their stages follow
 * each other. Stages start by frame, by time or by the position of a music track, and skipping
 * takes a different path for each. The sound comes from a fake factory that has to be installed
 * before music is loaded, so tests can read and set the track's position and see which voices were
 * stopped. Events and commands sent by the page are recorded by small listeners. The last part
 * runs the teaser's own widgets inside such pages, including times and sizes of zero.
 */
#include "screens/LayoutTeaser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../app/SoundFakes.h"
#include "../playfield/ImageManagersFixture.h"
#include "app/Config.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "effects/EffectsRegistry.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "playfield/ElementImagesManager2.h"
#include "title/TitleRegistry.h"
#include "playfield/PlayfieldModule.h"
#include "title/TitleModules.h"
#include "screens/TeaserWidgets.h"

namespace {

// A track that cannot be positioned.
class FixedMusic : public FakeMusic {
public:
    using FakeMusic::FakeMusic;
    // Sends the page down the path where a skip cannot move the track to the end of the stage.
    bool canSeek() override { return false; }
};

// Decides when a track is made whether it can be positioned. Changing the switch later has no
// effect on tracks that exist, so a test has to set it and then load the music again.
class MusicFactory : public FakeSoundFactory {
public:
    Music* createMusic(const std::string& path) override {
        if (seekable) return FakeSoundFactory::createMusic(path);
        // The base method is not called for this kind of track, so the count and the entry by path
        // are kept here as the base class would need them for track() to find it.
        ++log.created;
        auto* m = new FixedMusic(path, log);
        musics[path] = m;
        return m;
    }
    bool seekable = true;
};

// Records the texts and doubles of the teaser's events.
class TeaserEvents : public EventListener {
public:
    // Signs up for both events for as long as the object lives; the destructor removes it again,
    // so the dispatcher keeps no pointer to a dead listener.
    TeaserEvents() {
        EventDispatcher::instance().addListener("event_teaser_skip", this);
        EventDispatcher::instance().addListener("event_teaser_watch_time", this);
    }
    ~TeaserEvents() override { EventDispatcher::instance().removeListener(this); }
    // A skip without text and a watch time without a double are passed over, so an entry in the
    // lists stands for an event with its data.
    bool onEvent(Event* event) override {
        if (event->name() == "event_teaser_skip" && event->text()) skips.push_back(*event->text());
        if (event->name() == "event_teaser_watch_time")
            if (const double* ms = event->record<double>()) watchTimes.push_back(*ms);
        return false;
    }
    std::vector<std::string> skips;
    std::vector<double> watchTimes;
};

// Counts the commands sent to its name.
class CountingHandler : public CommandHandler {
public:
    // Names add up over the commands, while the parameters are those of the latest one. Both are
    // stored before onCommand runs, because that callback may delete the page that sent the
    // command.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        names.push_back(name);
        this->params = params;
        if (onCommand) onCommand();
        return true;
    }
    std::vector<std::string> names;
    std::vector<std::string> params;
    std::function<void()> onCommand;
};

// Gives each test a folder with art, one track and two voice lines, plus an app and a page on top
// of them. Members are destroyed in reverse order, so TearDown() has to undo by hand the links
// that this order would leave dangling.
class LayoutTeaserTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        registerEffectorClasses();
        fx.copyArt("elements/elements.xml");
        fx.copyArt("teaser/sun.png");
        fx.app.setConfig(std::unique_ptr<Config>(new Config()));
        // The art has to be copied before this, as the element pictures are loaded from those
        // files.
        PlayfieldModule::of(fx.app).loadElementImages();
        // one music track and two voice lines, made by the fake factory
        fx.dir.write("sounds/music.xml", "<Musics><Music name='track'>track.ogg</Music></Musics>");
        fx.dir.write("sounds/track.ogg", "x");
        fx.dir.write("sounds/v1.wav", "x");
        fx.dir.write("sounds/v2.wav", "x");
        fx.dir.write("sounds/sounds.xml",
                     "<Sounds><Voice name='v1' preload='1'>v1.wav</Voice><Voice name='v2' preload='1'>v2.wav</Voice>"
                     "<Sound name='quest_intro_transition' preload='1'>v1.wav</Sound></Sounds>");
        // Loaded after the files are written. The lines are marked for preloading, so they exist
        // as fake sounds before a stage plays them.
        fx.app.getSoundTable()->load(fx.dir.file("sounds/sounds.xml"));
        music.load(fx.dir.file("sounds/music.xml"));
        music.setAppEnabled(true);
        fx.app.setMusicManager(&music);
    }
    void TearDown() override {
        // Unloading makes the page report its watch time, so it happens while the listener and the
        // music are still there.
        if (page) page->unload();
        page.reset();
        // The music manager is declared after fx and so is destroyed before the app; the app must
        // let go of the pointer first.
        fx.app.setMusicManager(nullptr);
    }
    // A page made from a layout file holding the text.
    LayoutTeaser& show(const std::string& xml, bool activate = true) {
        // Each call overwrites the same file, in the folder for the 1366x768 screen, where the
        // page finds it by its bare name.
        fx.dir.write("aspect/1366x768/teaser_test.xml", xml);
        page.reset(new LayoutTeaser());
        page->setXmlFile("teaser_test.xml");
        page->prepare();
        if (activate) page->activate();
        return *page;
    }
    // The page gets a local copy of the time, so whatever the update does to it does not reach the
    // caller.
    void frame(double ms = 16) {
        double step = ms;
        page->update(step);
    }
    std::string caption() {
        Label* label = Widget::findLabel(page.get(), "teaser_text", true);
        return label ? label->getText() : "<none>";
    }
    // The first track by path. It stands for "the" track because music.xml names a single one.
    FakeMusic* track() { return factory->musics.empty() ? nullptr : factory->musics.begin()->second; }

    MusicFactory* factory = new MusicFactory();
    // Declared before the music manager, so the fake factory is in place by the time SetUp() loads
    // the music.
    ScopedSoundFactory installed{factory};
    ImageManagersFixture fx;
    MusicManager music;
    TeaserEvents events;
    std::unique_ptr<LayoutTeaser> page;
};

// No stage time and no music, so nothing holds a stage back. The voice on the last stage gives a
// skip something to stop.
const char* const kThreeStages =
    "<Layout><Text name='teaser_text'/>"
    "<Stage text='S1'/><Stage text='S2'/><Stage text='S3'><Action name='voice' id='v1'/></Stage></Layout>";

TEST_F(LayoutTeaserTest, WithoutTimesOneStageStartsPerFrameAndTheLastOneStays) {
    show(kThreeStages);
    EXPECT_EQ(caption(), "S1");
    // S1 already started in show(); each frame then starts one stage more and not all that are
    // due.
    frame();
    EXPECT_EQ(caption(), "S2");
    EXPECT_FALSE(page->isFinished());
    frame();
    EXPECT_EQ(caption(), "S3");
    EXPECT_TRUE(page->isFinished());
    // Kept in order to compare it below with the channel that the skip stops; after the skip the
    // page's own value is 0.
    const ofSoundChannel voice = page->getVoiceChannel();
    EXPECT_NE(voice, 0u);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(caption(), "S3");
    // a skip on the last stage silences the voice and reports nothing
    page->skip();
    EXPECT_EQ(page->getVoiceChannel(), 0u);
    FakeSound* line = factory->sound(fx.dir.file("sounds/v1.wav"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->stoppedChannels, std::vector<ofSoundChannel>{voice});
    EXPECT_TRUE(events.skips.empty());
    EXPECT_EQ(caption(), "S3");
}

// A stage time of 2 puts the stage ends at 2000, 4000, 6000 and 8000 ms.
const char* const kTimedWithMusic =
    "<Layout music='track' stage_time='2'><Text name='teaser_text'/>"
    "<Stage text='S1'/><Stage text='S2'/><Stage text='S3'/><Stage text='S4'/></Layout>";

TEST_F(LayoutTeaserTest, PositionableMusicMovesToTheStageEndAndTheNextStageStartsAtTheNextUpdate) {
    show(kTimedWithMusic);
    ASSERT_NE(track(), nullptr);
    EXPECT_TRUE(music.isMusicPlaying());
    // The frame passes 16 ms, yet the clock must read 500: with music playing the track's position
    // sets the time, which keeps pictures and sound together.
    track()->position = 500;
    frame();
    EXPECT_DOUBLE_EQ(page->getNow(), 500);  // the clock follows the track
    page->skip();
    // The skip moves the track to the end of S1 and leaves the start of S2 to the next update,
    // which reads the new position from the track.
    EXPECT_DOUBLE_EQ(track()->position, 2000);
    EXPECT_EQ(caption(), "S1");  // not during the skip
    // The text is that of the stage after the current one. S1 is still current here, so S2 is
    // reported.
    EXPECT_EQ(events.skips, std::vector<std::string>{"S2"});
    frame();
    EXPECT_EQ(caption(), "S2");
    EXPECT_DOUBLE_EQ(page->getStageEnd(), 4000);
}

TEST_F(LayoutTeaserTest, MusicThatCannotBePositionedSkipsEveryRemainingStageAtOnce) {
    // SetUp() has already made a positionable track, so the switch is set and the music loaded
    // once more. The map is emptied first so that it does not keep a pointer to the old track.
    factory->seekable = false;
    factory->musics.clear();
    music.load(fx.dir.file("sounds/music.xml"));  // the track is made again, unpositionable
    show(kTimedWithMusic);
    ASSERT_FALSE(music.canSeekMusic());
    ASSERT_TRUE(music.isMusicPlaying());
    page->skip();
    // From S1 straight to S4. The track cannot jump to a stage's end, so going on stage by stage
    // would leave pictures and music apart.
    EXPECT_EQ(caption(), "S4");
    EXPECT_TRUE(page->isFinished());
    EXPECT_TRUE(events.skips.empty());  // no stage is left to come
}

TEST_F(LayoutTeaserTest, WithoutTouchSkippingEscapeStillSkipsOneStage) {
    // Ten seconds a stage, so none runs out during the test and a change of caption can come from
    // a skip only.
    show("<Layout skip='0' stage_time='10'><Text name='teaser_text'/><Button name='skip'/>"
         "<Stage text='S1'/><Stage text='S2'/><Stage text='S3'/></Layout>");
    EXPECT_FALSE(page->findChild("skip", false)->isVisible());
    // A full tap, down and up, which would skip a stage if touch skipping were on.
    page->touchDown(ofPoint(10, 10, 0));
    page->touchUp(ofPoint(10, 10, 0));
    EXPECT_EQ(caption(), "S1");
    page->onBack();
    EXPECT_EQ(caption(), "S2");
    // Without music S2 starts within the skip itself, so the stage still to come is S3. With
    // positionable music the same first skip reports S2.
    EXPECT_EQ(events.skips, std::vector<std::string>{"S3"});
}

TEST_F(LayoutTeaserTest, EffectorsWithoutIdGetMadeUpNamesAndStopRemovesOnlyItsOwn) {
    show("<Layout stage_time='1'><Image name='logo' image='teaser/sun.png'/>"
         "<Stage><Action name='rotate_speed' item='logo' speed='90'/>"
         "<Action name='scale_sin' item='logo' amp='0.1'/></Stage>"
         "<Stage><Action name='stop' id='logo1'/></Stage></Layout>");
    EffectorGroup& group = page->getEffectors();
    // The made-up name is the item's name with a running number: the rotation becomes logo1 and
    // the scaling logo2.
    EXPECT_NE(group.findByName("logo1"), nullptr);
    EXPECT_NE(group.findByName("logo2"), nullptr);
    frame(500);
    Widget* logo = page->findChild("logo", true);
    // 90 degrees per second over 0.5 s gives 45.
    EXPECT_NEAR(logo->transform().getRotation(), 45.0f, 0.5f);
    // 500 + 600 = 1100 ms is past the first stage's 1000, so the stop action runs. It names logo1,
    // and the scaling on the same picture has to go on.
    frame(600);  // the second stage starts
    EXPECT_EQ(group.findByName("logo1"), nullptr);
    EXPECT_NE(group.findByName("logo2"), nullptr);
}

TEST_F(LayoutTeaserTest, WatchTimeIsTheFrameTimeSinceActivation) {
    show(kThreeStages);
    // 150 frames of 1000 / 60 ms make 2500 ms. The three stages are over after the first few
    // frames, so the time also counts while the last stage stays.
    for (int i = 0; i < 150; ++i) frame(1000.0 / 60.0);
    // The watch time is reported on unloading, and once only, although the page is deleted right
    // after.
    page->unload();
    page.reset();
    ASSERT_EQ(events.watchTimes.size(), 1u);
    EXPECT_NEAR(events.watchTimes[0], 2500.0, 1.0);
}

TEST_F(LayoutTeaserTest, FocusRegainedResumesTheMusicWhereItWas) {
    show(kTimedWithMusic);
    track()->position = 3000;
    page->onFocusLost();
    EXPECT_FALSE(music.isMusicPlaying());
    // The position is remembered when the focus is lost and used up when it returns; -1 then means
    // that none is remembered.
    EXPECT_DOUBLE_EQ(page->getRememberedMusicPosition(), 3000);
    page->onFocusGained();
    EXPECT_TRUE(music.isMusicPlaying());
    EXPECT_DOUBLE_EQ(track()->position, 3000);
    EXPECT_DOUBLE_EQ(page->getRememberedMusicPosition(), -1);
}

// An action that deletes the page drops the rest of its stage.
TEST_F(LayoutTeaserTest, AnActionThatDeletesThePageDropsTheRestOfTheStage) {
    // Both handlers live on the stack, so they are unregistered at the end of the test and must
    // not be called after it.
    CountingHandler killer;
    CountingHandler after;
    CommandHandler::registerHandler("teaser_killer", &killer);
    CommandHandler::registerHandler("teaser_after", &after);
    fx.dir.write("aspect/1366x768/teaser_test.xml",
                 "<Layout><Stage/><Stage><Action name='command' cmd='leave' handler='teaser_killer' param='a'>"
                 "<Param value='b'/></Action><Action name='command' cmd='more' handler='teaser_after'/></Stage>"
                 "</Layout>");
    // Not held by the fixture's page pointer, because the killer's command destroys it; a second
    // owner would delete it twice.
    auto* doomed = new LayoutTeaser();
    doomed->setXmlFile("teaser_test.xml");
    killer.onCommand = [doomed] { Widget::destroy(doomed); };
    {
        const Widget::CallScope scope;
        // Preparing starts the first, empty stage, and the update below starts the second, whose
        // first action deletes the page. The page must not be used after that, so the checks look
        // at the handlers alone.
        doomed->prepare();
        double step = 16;
        doomed->update(step);
    }
    EXPECT_EQ(killer.names, std::vector<std::string>{"leave"});
    // The param attribute comes first, followed by the Param children in their order.
    EXPECT_EQ(killer.params, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(after.names.empty());
    CommandHandler::unregister("teaser_killer", &killer);
    CommandHandler::unregister("teaser_after", &after);
}

TEST_F(LayoutTeaserTest, ShowPlaysTheControllersAndTheNextStageFinishesThem) {
    show("<Layout stage_time='1'><RectWidget name='box' visible='0' color='ff000000'>"
         "<AnimController autoPlay='0'><EfxColor from='ff000000' to='ffffffff' duration='10'/></AnimController>"
         "</RectWidget><Stage><Action name='show' item='box'/></Stage><Stage/></Layout>");
    // The box starts hidden and its controller does not play by itself, so both the visibility and
    // the running fade come from the show action.
    Widget* box = page->findChild("box", true);
    EXPECT_TRUE(box->isVisible());
    frame(100);
    // 100 ms of a 10 second fade is about 1 percent, far from the end colour.
    EXPECT_NE(box->getColor(), 0xffffffffu);  // still fading
    // At 1100 ms the second stage starts. The fade would need almost nine more seconds, so the end
    // value shows that the stage change finished it.
    frame(1000);
    EXPECT_EQ(box->getColor(), 0xffffffffu);  // finished at its end value
}

// --- the teaser widgets -------------------------------------------------------------------------

class TeaserWidgetsTest : public LayoutTeaserTest {
protected:
    // The widest frame of the element pictures; the expected positions are multiples of it, so the
    // tests do not depend on the size of the art.
    float size() { return PlayfieldModule::of(fx.app).getElementImagesManager()->maxFrameSize.x; }
};

TEST_F(TeaserWidgetsTest, FloatingRowStartsCentredAndGlidesBackAfterADrop) {
    const float s = size();
    ASSERT_GT(s, 0);
    show("<Layout><FloatingElements name='row' width='" + std::to_string(6 * s) + "' height='" +
         std::to_string(3 * s) + "' elements='water,fire,earth' drop_time='1'/></Layout>");
    auto* row = dynamic_cast<FloatingElements*>(page->findChild("row", true));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->rowPictures().size(), 3u);
    // Three pictures in a row 6 s wide leave 3 s free, half of it on the left: (6 - 3) / 2 = 1.5.
    EXPECT_FLOAT_EQ(row->rowPictures()[0]->getPosition().x, 1.5f * s);
    EXPECT_TRUE(row->handleCommand("drop", {}));
    ElementImage* first = row->droppingPicture();
    ASSERT_NE(first, nullptr);
    // A watch tells whether the picture still exists without touching it, which the pointer itself
    // could not do after the deletion.
    const Watch firstAlive = first->watch();
    // a second drop while the first still falls deletes it and drops the next
    EXPECT_TRUE(row->handleCommand("drop", {}));
    EXPECT_FALSE(firstAlive.alive());
    const Watch secondAlive = row->droppingPicture()->watch();
    ASSERT_EQ(row->rowPictures().size(), 1u);
    // 200 steps of 16 ms are 3.2 s, well past the drop time of 1 s, so both the fall and the glide
    // are over.
    for (int i = 0; i < 200; ++i) {
        double step = 16;
        row->update(step);
    }
    EXPECT_FALSE(secondAlive.alive());  // fell out of the widget
    const float x = row->rowPictures()[0]->getPosition().x;
    // One picture of three is left and its centred place is (6 - 1) / 2 = 2.5 s. It may stop short
    // by up to 0.016 s, the way covered in one 16 ms step at one picture width per second, plus
    // 0.01 for rounding.
    EXPECT_LE(x, 2.5f * s);
    EXPECT_GT(x, 2.5f * s - s * 0.016f - 0.01f);
    EXPECT_FALSE(row->handleCommand("other", {}));
}

TEST_F(TeaserWidgetsTest, FlyingElementsCrossTheScreenOneAfterAnother) {
    show("<Layout><FlyingElements name='flight' elements='water,fire,earth,air,steam,sun' time='4'/></Layout>");
    auto* flight = dynamic_cast<FlyingElements*>(page->findChild("flight", true));
    ASSERT_NE(flight, nullptr);
    ASSERT_EQ(flight->flights().size(), 6u);
    const float screenW = 1366;
    std::vector<bool> inView(6, false);
    // 100 steps of 45 ms are 4.5 s. That is time for the first four pictures to come into view,
    // while the fifth and sixth are still waiting.
    for (int step = 0; step < 100; ++step) {
        double dt = 45;
        flight->update(dt);
        for (std::size_t k = 0; k < 6; ++k) {
            const float x = flight->flights()[k].first->getPosition().x;
            ASSERT_TRUE(std::isfinite(x));
            // Counts a picture once it is wholly between the two edges of the screen; one that
            // merely touches an edge does not count.
            if (x > 0 && x < screenW - size()) inView[k] = true;
        }
    }
    EXPECT_EQ(inView, (std::vector<bool>{true, true, true, true, false, false}));
}

TEST_F(TeaserWidgetsTest, ZeroTimesEndAtOnceAndMakeNoNaN) {
    // Times of 0 and a picture of size 0 are values that progress or growth might be divided by;
    // one bad division would spread NaN into positions and scales.
    show("<Layout stage_time='1'><BlinkFullScreen name='blink' time='0'/>"
         "<FloatingElements name='row' width='600' height='300' elements='water,fire' drop_time='0'/>"
         "<FlyingElements name='flight' elements='water' time='0'/>"
         "<Image name='empty' width='0' height='0'/>"
         "<Stage><Action name='scale_speed' item='empty' speed='10'/></Stage></Layout>");
    auto* blink = dynamic_cast<BlinkFullScreen*>(page->findChild("blink", false));
    ASSERT_NE(blink, nullptr);
    blink->setVisible(true);
    // A flash with no duration is over as soon as it is shown, without waiting for an update.
    EXPECT_FALSE(blink->isVisible());
    EXPECT_EQ(blink->flashAlpha(), 0.0f);
    // Growing a picture of size 0 has no meaningful factor, so no effector is added and the scale
    // below stays at 1.
    EXPECT_TRUE(page->getEffectors().empty());  // no picture, nothing to grow
    auto* row = dynamic_cast<FloatingElements*>(page->findChild("row", true));
    ASSERT_TRUE(row->handleCommand("drop", {}));
    const Watch falling = row->droppingPicture()->watch();
    // With a drop time of 0 a single frame is enough to finish the fall and delete the picture.
    frame();
    EXPECT_FALSE(falling.alive());
    auto* flight = dynamic_cast<FlyingElements*>(page->findChild("flight", true));
    frame();
    const ofPoint at = flight->flights()[0].first->getPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    EXPECT_FLOAT_EQ(page->findChild("empty", true)->transform().getScale().x, 1.0f);
}

TEST_F(TeaserWidgetsTest, BlinkFadesOutOverItsTime) {
    show("<Layout><BlinkFullScreen name='blink' time='0.5'/><Stage/></Layout>");
    auto* blink = dynamic_cast<BlinkFullScreen*>(page->findChild("blink", false));
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(blink->isVisible());  // the first stage flashed it
    // 250 of 500 ms leave half of the flash. The next 300 ms bring the total to 550, past the end,
    // and the widget hides itself.
    frame(250);
    EXPECT_NEAR(blink->flashAlpha(), 0.5f, 0.05f);
    frame(300);
    EXPECT_FALSE(blink->isVisible());
}

TEST_F(TeaserWidgetsTest, ElementImageTakesItsElementFromXml) {
    show("<Layout><ElementImage name='pic' element='fire'/></Layout>");
    // Inside a teaser the tag ElementImage makes a TeaserElementImage, the type that reads the
    // element attribute; another type would give null here.
    auto* picture = dynamic_cast<TeaserElementImage*>(page->findChild("pic", true));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getElementName(), "fire");
    EXPECT_EQ(picture->getName(), "pic");
}

}  // namespace
