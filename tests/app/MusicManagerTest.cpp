/*
 * Drives the music manager with fake tracks that a test can end by hand, so play lists, shuffling
 * and fades run without sound or waiting. Most tests load one XML list, choose a play list by id
 * and then call update with a chosen number of milliseconds, which moves tracks and fades on.
 * Other tests cover the application switch, the mode in which a single track holds the play lists
 * back, and odd input files. The last one uses the real desktop factory with the project's own
 * music list.
 */
#include <gtest/gtest.h>

#include "SoundFakes.h"
#include "TempDir.h"
#include "app/MusicManager.h"
#include "desktop/WinSoundFactory.h"

namespace {
// Valid and odd entries stand side by side: a track without a name, one without a path, a list id
// used twice, an empty id, an item naming no track, a list without items, and repeat counts that
// are negative or have min above max. Tests rely on the exact names and numbers, so a change here
// shows up in several of them.
const char* kMusicXml = R"(<Musics>
  <Music name="a" volume="0.8">music/a.ogg</Music>
  <Music name="b">music/b.ogg</Music>
  <Music name="c" volume="0.5">/shared/c.ogg</Music>
  <Music name="">music/nameless.ogg</Music>
  <Music name="empty"></Music>
  <PlayLists crossfade="2" start="menu">
    <List id="menu">
      <Item name="a" min="5" max="9"/>
      <Item name="b"/>
      <Item name="c"/>
    </List>
    <List id="shuffle" type="Shuffle">
      <Item name="a" min="2" max="3"/>
      <Item name="b" min="2" max="3"/>
      <Item name="c" min="2" max="3"/>
    </List>
    <List id="one" type="SHUFFLE"><Item name="b"/></List>
    <List id="odd" type="shuffle">
      <Item name="a" min="3" max="1"/>
      <Item name="b" min="-4" max="-6"/>
    </List>
    <List id="game"><Item name="c"/><Item name="missing"/></List>
    <List id="game"><Item name="a"/></List>
    <List id=""><Item name="a"/></List>
    <List id="silent"/>
  </PlayLists>
</Musics>)";

class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list sits in a subfolder, so a path relative to the list's folder differs from one
        // relative to the resource root.
        dir.write("sounds/music.xml", kMusicXml);
        manager.load(dir.file("sounds/music.xml"));
    }
    FakeMusic* track(const std::string& name) {
        // The cast holds only while the installed factory is the one making FakeMusic objects.
        return static_cast<FakeMusic*>(manager.findMusic(name));
    }
    // the track the current list plays
    FakeMusic* current() {
        auto* list = manager.findPlayList(manager.getCurrentPlayListName());
        return list ? static_cast<FakeMusic*>(list->currentMusic()) : nullptr;
    }
    // Finds the name by comparing track pointers. It gives "" when nothing is current and "?" for
    // a track other than a, b and c.
    std::string currentName() {
        FakeMusic* m = current();
        if (!m) return "";
        for (const char* n : {"a", "b", "c"})
            if (manager.findMusic(n) == m) return n;
        return "?";
    }
    void step(double ms = 16) { manager.update(ms); }

    // The order matters: the factory must exist before it is installed, and members are destroyed
    // in reverse, so the manager goes before the factory's installation ends.
    FakeSoundFactory* factory = new FakeSoundFactory();
    ScopedSoundFactory installed{factory};
    TempDir dir;
    MusicManager manager;
};
}  // namespace

TEST_F(MusicManagerTest, ReadsTracksAndPlayLists) {
    ASSERT_NE(track("a"), nullptr);
    // A path without a leading slash is taken from the folder of music.xml.
    EXPECT_EQ(track("a")->path, dir.file("sounds/music/a.ogg"));
    EXPECT_FLOAT_EQ(track("a")->volume, 0.8f);
    EXPECT_FLOAT_EQ(track("b")->volume, 1.0f);
    EXPECT_EQ(track("c")->path, "shared/c.ogg");  // a leading "/" is the resource root
    EXPECT_EQ(track("empty"), nullptr);
    // Five Music entries give three tracks, because the one without a name and the one without a
    // path create nothing.
    EXPECT_EQ(factory->log.created.load(), 3);
    EXPECT_EQ(track("a")->delegate, &manager);

    // The file gives seconds and the manager keeps milliseconds: 2 becomes 2000.
    EXPECT_DOUBLE_EQ(manager.getCrossfadeMs(), 2000.0);
    EXPECT_EQ(manager.findPlayList("menu")->type, MusicManager::PlayList::SEQUENTIAL);
    EXPECT_EQ(manager.findPlayList("shuffle")->type, MusicManager::PlayList::SHUFFLE);
    EXPECT_EQ(manager.findPlayList("one")->type, MusicManager::PlayList::SHUFFLE);
    // the first list of an id wins; items naming no track are left out
    ASSERT_EQ(manager.findPlayList("game")->items.size(), 1u);
    EXPECT_EQ(manager.findPlayList(""), nullptr);
    EXPECT_DOUBLE_EQ(manager.findPlayList("game")->fadeDurationMs, 2000.0);
    EXPECT_DOUBLE_EQ(manager.findPlayList("silent")->fadeDurationMs, 0.0);
}

TEST_F(MusicManagerTest, SequentialListPlaysEachItemOnceInTurn) {
    manager.setPlayList("menu");
    EXPECT_EQ(manager.getCurrentPlayListName(), "menu");
    std::vector<std::string> order;
    // Four rounds over three items show the return to the first one.
    for (int i = 0; i < 4; ++i) {
        order.push_back(currentName());
        EXPECT_TRUE(current()->isPlaying());
        step();
        EXPECT_EQ(currentName(), order.back());  // still playing: stays
        current()->finish();
        step();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "a"}));  // "min"/"max" unused
    // volume is the track's base volume times the list's level
    manager.findPlayList("menu")->setLevel(0.5f);
    // After four finished tracks (a, b, c, a) the current one is b, with base volume 1.0, so 1.0 *
    // 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(track("b")->lastVolume, 0.5f);
}

TEST_F(MusicManagerTest, ShuffledListRepeatsItemsWithinMinAndMax) {
    manager.setPlayList("shuffle");
    std::vector<std::pair<std::string, int>> runs;
    for (int i = 0; i < 300; ++i) {
        std::string name = currentName();
        // Plays of the same track in a row are counted as one run. Drawing the same item twice
        // running would join two runs into at least 2 + 2 = 4 plays, so the upper limit of 3 also
        // shows that the next item differs.
        if (runs.empty() || runs.back().first != name)
            runs.push_back({name, 1});
        else
            ++runs.back().second;
        current()->finish();
        step();
    }
    // 300 plays in runs of at most 3 make at least 100 runs, so 50 is a loose floor that keeps the
    // checks below from passing on almost no data.
    ASSERT_GT(runs.size(), 50u);
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {  // the last run may be cut short
        EXPECT_GE(runs[i].second, 2) << i;
        EXPECT_LE(runs[i].second, 3) << i;
        ++seen[runs[i].first];
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MusicManagerTest, ShuffleEdgeCases) {
    // one item repeats endlessly
    manager.setPlayList("one");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(currentName(), "b");
        current()->finish();
        step();
    }
    // One play from setPlayList and one after each of the five finishes.
    EXPECT_EQ(track("b")->plays, 6);
    // min above max (and negative counts) neither divide by zero nor stick on one item
    auto* odd = manager.findPlayList("odd");
    // Set by hand so that next() can be called on a list that isn't the current one.
    odd->playing = true;
    for (int i = 0; i < 40; ++i) {
        odd->next();
        // The comparison is unsigned, so a negative count would show up as a huge number.
        ASSERT_LE(odd->repeatTarget, 3u);
    }
    // a list without items does nothing when it becomes current
    manager.setPlayList("silent");
    step();
    EXPECT_EQ(manager.getCurrentPlayListName(), "silent");
    EXPECT_EQ(manager.findPlayList("silent")->currentMusic(), nullptr);
}

TEST_F(MusicManagerTest, SwitchCrossfadesOverTheConfiguredTime) {
    manager.setPlayList("menu");
    auto* menu = manager.findPlayList("menu");
    auto* game = manager.findPlayList("game");
    // The first list starts at full level, as there is no earlier one to fade from.
    EXPECT_FLOAT_EQ(menu->level, 1.0f);
    manager.setPlayList("game");
    EXPECT_EQ(manager.getCurrentPlayListName(), "game");
    EXPECT_EQ(menu->fadeState, MusicManager::FADE_OUT);
    EXPECT_EQ(game->fadeState, MusicManager::FADE_IN);
    EXPECT_FLOAT_EQ(game->level, 0.0f);
    const float outLevels[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float expected : outLevels) {
        // 500 ms of a 2000 ms fade moves each level by 0.25: menu goes from 1 to 0.75 while game
        // goes from 0 to 0.25, and the two keep adding up to 1.
        step(500);
        EXPECT_NEAR(menu->level, expected, 1e-5);
        EXPECT_NEAR(game->level, 1.0f - expected, 1e-5);
    }
    EXPECT_NEAR(track("c")->lastVolume, 0.5f, 1e-5);  // c's base volume at level 1
    // The levels have reached their ends; the fade states and the pause are checked after one more
    // update.
    step(16);
    EXPECT_FALSE(menu->playing);
    EXPECT_TRUE(track("a")->paused);  // the old list's track waits where it stopped
    EXPECT_EQ(menu->fadeState, MusicManager::FADE_NONE);
    EXPECT_EQ(game->fadeState, MusicManager::FADE_NONE);

    // the same id, or an unknown one, changes nothing
    manager.setPlayList("game");
    manager.setPlayList("nope");
    EXPECT_EQ(manager.getCurrentPlayListName(), "game");
    EXPECT_EQ(game->fadeState, MusicManager::FADE_NONE);
}

TEST_F(MusicManagerTest, AppSwitchOffRefusesToPlay) {
    // The tests above play lists without touching this flag. Reading it creates it as false, and
    // from then on it holds the music back.
    EXPECT_FALSE(manager.appEnableFlag());  // created false on first access
    EXPECT_FALSE(manager.playMusic("a"));
    EXPECT_EQ(track("a")->plays, 0);
    manager.setPlayList("menu");  // becomes current, but is stopped again at once
    EXPECT_FALSE(manager.findPlayList("menu")->playing);
    EXPECT_FALSE(track("a")->isPlaying());

    manager.setAppEnabled(true);
    step();
    EXPECT_TRUE(track("a")->isPlaying());
    // focus loss: switch off, then one update pauses the list
    track("a")->setPosition(500.0);
    // The flag is returned by reference, so this assignment alone stops nothing. The next update
    // acts on it, even with no time passed.
    manager.appEnableFlag() = false;
    step(0);
    EXPECT_TRUE(track("a")->paused);
    manager.setAppEnabled(true);
    step();
    EXPECT_TRUE(track("a")->isPlaying());
    EXPECT_DOUBLE_EQ(track("a")->getPosition(), 500.0);  // resumed, not restarted
}

TEST_F(MusicManagerTest, SingleTrackModeHoldsThePlayLists) {
    // Needed first, since playMusic refuses while the switch is off.
    manager.setAppEnabled(true);
    manager.setPlayList("menu");
    EXPECT_FALSE(manager.playMusic("missing"));
    EXPECT_TRUE(manager.playMusic("c"));
    EXPECT_TRUE(manager.isSingleActive());
    EXPECT_EQ(manager.getCurrentMusicName(), "c");
    EXPECT_TRUE(track("a")->paused);
    EXPECT_FLOAT_EQ(track("c")->lastVolume, 0.5f);
    EXPECT_TRUE(manager.isMusicPlaying());

    manager.setMusicPosition(1234.5);
    EXPECT_DOUBLE_EQ(manager.getMusicPosition(), 1234.5);
    EXPECT_TRUE(manager.canSeekMusic());

    // a switch while the single track plays is not heard until it ends
    manager.setPlayList("shuffle");
    step();
    EXPECT_EQ(manager.getCurrentPlayListName(), "shuffle");
    EXPECT_FALSE(manager.findPlayList("shuffle")->playing);
    // The single track gets the whole 16 ms exactly once, although a play list is current too.
    EXPECT_DOUBLE_EQ(track("c")->updated, 16.0);

    // the single track reaching its end keeps the mode on
    track("c")->finish();
    step();
    EXPECT_TRUE(manager.isSingleActive());
    EXPECT_FALSE(manager.isMusicPlaying());
    manager.stopMusic("a");  // another name: nothing
    EXPECT_TRUE(manager.isSingleActive());
    manager.stopMusic("c");
    EXPECT_FALSE(manager.isSingleActive());
    EXPECT_EQ(manager.getCurrentMusicName(), "");
    EXPECT_EQ(manager.getMusicPosition(), 0.0);
    // Stopping the single track only ends the mode; the play list chosen meanwhile is checked
    // after the next update.
    step();
    EXPECT_TRUE(manager.findPlayList("shuffle")->playing);

    // the delegate call ends the mode as well
    manager.playMusic("b");
    // Only the track that holds the mode can end it, so the call for a is ignored and the one for
    // b counts.
    manager.onMusicFinished(track("a"));
    EXPECT_TRUE(manager.isSingleActive());
    manager.onMusicFinished(track("b"));
    EXPECT_FALSE(manager.isSingleActive());
}

// A crossfade that is negative, enormous or not a number would keep the music silent.
TEST(MusicManager, CrossfadeIsClampedToASaneRange) {
    FakeSoundFactory* factory = new FakeSoundFactory();
    ScopedSoundFactory installed{factory};
    TempDir dir;
    // Values that aren't finite, and negative ones, give no fade at all, while 1e30 is finite and
    // is cut to 10000 ms. 1e39 is above the largest float, about 3.4e38, and gives 0 just as "inf"
    // does.
    const struct { const char* crossfade; double ms; } cases[] = {
        {"2", 2000}, {"nan", 0}, {"inf", 0}, {"-5", 0}, {"1e30", 10000}, {"1e39", 0},
    };
    for (const auto& c : cases) {
        dir.write("sounds/music.xml", std::string("<Musics><Music name='a'>a.ogg</Music>"
                                                  "<PlayLists crossfade='") +
                                          c.crossfade + "'><List id='l'><Item name='a'/></List>"
                                                        "</PlayLists></Musics>");
        // A new manager for every case, so no setting carries over from the file before.
        MusicManager manager;
        manager.load(dir.file("sounds/music.xml"));
        EXPECT_DOUBLE_EQ(manager.getCrossfadeMs(), c.ms) << c.crossfade;
    }
}

// Track paths that climb out of the folder of the list are refused.
TEST(MusicManager, TrackPathsStayInsideTheResourceFolder) {
    FakeSoundFactory* factory = new FakeSoundFactory();
    ScopedSoundFactory installed{factory};
    TempDir dir;
    // The list lies in sounds/, so two steps up leave the temporary folder, and "/.." climbs above
    // the resource root. The third path also holds "..", but music/../a.ogg ends up as
    // sounds/a.ogg, still inside, and is accepted.
    dir.write("sounds/music.xml", "<Musics><Music name='out'>../../outside.ogg</Music>"
                                  "<Music name='root'>/../outside.ogg</Music>"
                                  "<Music name='in'>music/../a.ogg</Music></Musics>");
    MusicManager manager;
    manager.load(dir.file("sounds/music.xml"));
    EXPECT_EQ(manager.findMusic("out"), nullptr);
    EXPECT_EQ(manager.findMusic("root"), nullptr);
    ASSERT_NE(manager.findMusic("in"), nullptr);
    EXPECT_EQ(static_cast<FakeMusic*>(manager.findMusic("in"))->path, dir.file("sounds/a.ogg"));
}

TEST(MusicManager, MissingFileLeavesItEmpty) {
    auto* factory = new FakeSoundFactory();
    ScopedSoundFactory installed(factory);
    MusicManager manager;
    manager.load("no/such/music.xml");
    // With nothing loaded every id is unknown, so the current name stays empty and the calls below
    // must cope with having no list and no track.
    manager.setPlayList("menu");
    double t = 16;
    manager.update(t);
    EXPECT_EQ(manager.getCurrentPlayListName(), "");
    EXPECT_FALSE(manager.playMusic("a"));
    EXPECT_FALSE(manager.isMusicPlaying());
    EXPECT_FALSE(manager.canSeekMusic());
    EXPECT_EQ(factory->log.created.load(), 0);
}

TEST(MusicManager, PlaysTheDemoMusicOnTheNullDevice) {
    ScopedSoundFactory installed(new WinSoundFactory());
    MusicManager manager;
    // This test depends on the project's data file: it needs a track and a list called "menu", a
    // list called "game" and a crossfade of 1.5 seconds.
    manager.load(std::string(QZ_SOURCE_DIR) + "/data/sounds/music.xml");
    ASSERT_NE(manager.findMusic("menu"), nullptr);
    ASSERT_NE(manager.findPlayList("game"), nullptr);
    EXPECT_DOUBLE_EQ(manager.getCrossfadeMs(), 1500.0);
    manager.setAppEnabled(true);
    manager.setPlayList("menu");
    EXPECT_TRUE(manager.findMusic("menu")->isPlaying());
    manager.setPlayList("game");
    double t = 16;
    manager.update(t);
    EXPECT_TRUE(manager.findPlayList("game")->currentMusic()->isPlaying());
    EXPECT_TRUE(manager.playMusic("menu"));
    EXPECT_TRUE(manager.isMusicPlaying());
    manager.setMusicPosition(2000);
    // Within 50 ms is enough, as a real player needn't land exactly on the position asked for.
    EXPECT_NEAR(manager.getMusicPosition(), 2000.0, 50.0);
    manager.stopMusic("menu");
    EXPECT_FALSE(manager.isMusicPlaying());
}
