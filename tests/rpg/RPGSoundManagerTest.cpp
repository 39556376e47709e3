// The mini game's sounds over the real effect table and music manager (with recording sound
// objects): loops kept across stop and start, one-shot sounds, the step and button events,
// the effects switch, the live flag, and music that does not restart its own track.
#include "rpg/RPGSoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/SoundFakes.h"
#include "GameWorld.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"

namespace {

using namespace rpg;

// Each test drives the process-wide RPGSoundManager against a three-sound table written into a
// temporary folder, while a recording factory stands in for the audio. Results are read back from
// three places: the factory's play log, each fake sound's loop flag and stopped channels, and the
// manager's own loop map. Because the manager, the game and the database outlive a single test,
// TearDown resets them before the world itself is taken down.
class RPGSoundManagerFixture : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(nullptr);
        app.setResourceRoot(dir.path());
        dir.write("sounds/sounds.xml",
                  R"(<Sounds><Sound name="fight" preload="1">fight.wav</Sound>)"
                  R"(<Sound name="steps" preload="1">steps.wav</Sound>)"
                  R"(<Sound name="message_ding" preload="1">ding.wav</Sound></Sounds>)");
        // The file must be written before this load, and its sound files are named relative to the
        // sounds folder, the same path that sound() rebuilds for its lookup.
        app.getSoundTable()->load(dir.file("sounds/sounds.xml"));
    }
    void TearDown() override {
        // The play list test installs a MusicManager local to its body, already destroyed when
        // this runs, so the pointer is dropped before the resets and the base teardown.
        app.setMusicManager(nullptr);
        app.getSoundTable()->clear();
        RPGSoundManager::resetForTests();
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    FakeSound* sound(const std::string& file) { return factory_->sound(dir.file("sounds/" + file)); }
    // The files played so far, without the folder.
    std::vector<std::string> played() {
        std::vector<std::string> names;
        // For "/tmp/x/sounds/fight.wav" this keeps "fight.wav"; a path without a slash stays
        // whole, since npos + 1 wraps to 0.
        for (const std::string& path : factory_->log.snapshot()) names.push_back(path.substr(path.rfind('/') + 1));
        return names;
    }
    // Declared before installed_, because members are initialised in declaration order and
    // installed_ takes this pointer.
    FakeSoundFactory* factory_ = new FakeSoundFactory();
    ScopedSoundFactory installed_{factory_};
};

TEST_F(RPGSoundManagerFixture, ALoopStopsWithTheGameAndComesBackUntilItIsStopped) {
    RPGSoundManager& sounds = RPGSoundManager::instance();
    sounds.playSound(true, "fight");
    sounds.playSound(true, "fight");
    EXPECT_EQ(played(), std::vector<std::string>{"fight.wav"}) << "one loop for two requests";
    EXPECT_TRUE(sound("fight.wav")->lastLoop);
    // Taken by value, because stop() sets the map's entry to 0 and the channel is still needed for
    // the comparisons below.
    const ofSoundChannel first = sounds.getLoops().at("fight");
    ASSERT_NE(first, 0u);

    sounds.stop();
    EXPECT_EQ(sound("fight.wav")->stoppedChannels, std::vector<ofSoundChannel>{first});
    EXPECT_EQ(sounds.getLoops().at("fight"), 0u) << "silent, still registered";
    sounds.start();
    EXPECT_EQ(played().size(), 2u) << "resumed";
    const ofSoundChannel second = sounds.getLoops().at("fight");
    EXPECT_NE(second, 0u);

    // Unlike stop(), this silences the loop and also removes its entry, so a later start() has
    // nothing to resume.
    sounds.stopSound("fight");
    EXPECT_EQ(sound("fight.wav")->stoppedChannels, (std::vector<ofSoundChannel>{first, second}));
    EXPECT_TRUE(sounds.getLoops().empty());
    sounds.stop();
    sounds.start();
    EXPECT_EQ(played().size(), 2u) << "a forgotten loop does not come back";
}

TEST_F(RPGSoundManagerFixture, WithEffectsOffALoopWaitsSilentlyForTheNextStart) {
    RPGSoundManager& sounds = RPGSoundManager::instance();
    app.getSoundTable()->soundsEnabled = false;
    // With effects off the loop is still registered, with channel 0, while the one-shot below is
    // dropped and is not made up for later.
    sounds.playSound(true, "fight");
    sounds.playSound(false, "steps");
    EXPECT_TRUE(played().empty());
    ASSERT_EQ(sounds.getLoops().count("fight"), 1u);
    EXPECT_EQ(sounds.getLoops().at("fight"), 0u);
    sounds.stop();
    EXPECT_TRUE(sound("fight.wav")->stoppedChannels.empty()) << "nothing stopped while effects are off";

    app.getSoundTable()->soundsEnabled = true;
    sounds.start();
    EXPECT_EQ(played(), std::vector<std::string>{"fight.wav"});
}

TEST_F(RPGSoundManagerFixture, WhileNotLiveNothingPlaysButALoopCanStillBeForgotten) {
    RPGSoundManager& sounds = RPGSoundManager::instance();
    sounds.playSound(true, "fight");
    // Subscribes the manager to the step event, so the silence after the post below is due to the
    // live flag and not to a missing subscription. The loop already playing is not started a
    // second time.
    sounds.start();
    RPGGame::instance().live = 0;
    sounds.playSound(true, "drinking");
    sounds.playSound(false, "steps");
    EventDispatcher::instance().post("e_hero_step", nullptr);
    EXPECT_EQ(played(), std::vector<std::string>{"fight.wav"});
    EXPECT_EQ(sounds.getLoops().count("drinking"), 0u) << "nothing registered";
    sounds.stop();
    EXPECT_NE(sounds.getLoops().at("fight"), 0u) << "a stop while not live leaves the loop alone";
    // Forgetting a loop works even while not live; otherwise it would still be registered once the
    // game is live again.
    sounds.stopSound("fight");
    EXPECT_TRUE(sounds.getLoops().empty());
}

TEST_F(RPGSoundManagerFixture, StepsAndButtonsAreHeardOnlyBetweenStartAndStop) {
    RPGSoundManager& sounds = RPGSoundManager::instance();
    struct Case {
        const char* event;
        const char* file;
    } cases[] = {{"e_hero_step", "steps.wav"}, {"e_boost_cliked", "ding.wav"}, {"e_heal_cliked", "ding.wav"}};
    for (const Case& c : cases) {
        // Two cases share ding.wav and the log runs on between cases, so each one counts from an
        // empty log.
        factory_->log.plays.clear();
        sounds.start();
        sounds.start();  // subscribing twice hears once
        EventDispatcher::instance().post(c.event, nullptr);
        EXPECT_EQ(played(), std::vector<std::string>{c.file}) << c.event;
        sounds.stop();
        EventDispatcher::instance().post(c.event, nullptr);
        // Still the single play from before stop(): the second post added nothing.
        EXPECT_EQ(played().size(), 1u) << c.event << " after stop";
    }
}

TEST_F(RPGSoundManagerFixture, TheCurrentPlayListKeepsItsTrack) {
    dir.write("sounds/music.xml", R"(<Musics><Music name="walk">music/walk.ogg</Music>)"
                                  R"(<Music name="run">music/run.ogg</Music><PlayLists crossfade="0">)"
                                  R"(<List id="RPGWalk"><Item name="walk"/></List>)"
                                  R"(<List id="RPGRun"><Item name="run"/></List></PlayLists></Musics>)");
    MusicManager music;
    music.load(dir.file("sounds/music.xml"));
    app.setMusicManager(&music);
    RPGSoundManager& sounds = RPGSoundManager::instance();
    sounds.playMusic("RPGWalk");
    // The cast holds because the installed factory makes the music objects too, as FakeMusic.
    auto* walk = static_cast<FakeMusic*>(music.findMusic("walk"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(music.getCurrentPlayListName(), "RPGWalk");
    // A baseline rather than a fixed 1: the point is that asking for the current list again adds
    // no play.
    const int plays = walk->plays;
    EXPECT_GE(plays, 1);
    sounds.playMusic("RPGWalk");
    EXPECT_EQ(walk->plays, plays) << "not restarted";
    sounds.playMusic("RPGRun");
    EXPECT_EQ(music.getCurrentPlayListName(), "RPGRun");
}

}  // namespace
