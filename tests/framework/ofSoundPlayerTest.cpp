/*
 * Exercises ofSoundPlayer together with the SoundSystem singleton that its channels live in. The
 * fixture writes short tone files into a temporary folder, players load them, and the handles
 * returned by play are passed back to the player or straight to SoundSystem to see what became of
 * the channel. Tests that need another OpenAL driver start this program again through runInChild:
 * the same test body then takes its inChild branch and plays, while the parent waits and judges
 * the exit status and the files left behind.
 */
#include <gtest/gtest.h>

#include <sndfile.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "ToneFile.h"
#include "ofLog.h"
#include "ofSoundPlayer.h"
#include "base/SoundSystem.h"


namespace {
// Waits for the device to play a channel to its end (the null device mixes in real time).
bool waitUntilEnded(ofSoundPlayer& player, ofSoundChannel channel) {
    // Five seconds is far more than the 40 and 300 millisecond sounds waited for here, so running
    // out means the channel never ended, as a looping one would not. The steady clock is not
    // disturbed by changes of the system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (player.isChannelPlaying(channel)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

float channelVolume(ofSoundChannel channel) {
    // Starts outside the volume range, so a call that writes nothing cannot pass for a real
    // volume.
    float v = -1;
    SoundSystem::instance().getVolume(channel, &v);
    return v;
}

class ofSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three seconds outlast the quick checks made while it plays, whereas the 40 millisecond
        // click is there to end by itself. A failed write here skips the test body.
        ASSERT_TRUE(writeToneFile(dir.file("long.wav"), 3000));
        ASSERT_TRUE(writeToneFile(dir.file("click.wav"), 40));
    }
    TempDir dir;
};
}  // namespace

TEST_F(ofSoundPlayerTest, PlayWithoutMultiPlayKeepsOneChannel) {
    ofSoundPlayer player;
    EXPECT_EQ(player.play(), 0u);  // nothing loaded
    player.loadSound(dir.file("long.wav"));
    ASSERT_TRUE(player.isLoaded());
    // The length is counted in samples: 3 seconds at 22050 per second are 66150.
    EXPECT_EQ(player.getLength(), 3u * 22050);
    ofSoundChannel first = player.play();
    ofSoundChannel second = player.play();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The second play ends the first channel and hands out a new handle, so the old one can be
    // told apart from it.
    EXPECT_NE(first, second);
    EXPECT_EQ(player.getChannelCount(), 1u);
    EXPECT_FALSE(player.isChannelPlaying(first));
    EXPECT_TRUE(player.isChannelPlaying(second));
    EXPECT_TRUE(player.getIsPlaying());
    // new channels start in the centre
    float pan = 1;
    SoundSystem::instance().getPan(second, &pan);
    EXPECT_EQ(pan, 0.0f);
    player.stop();
    EXPECT_FALSE(player.getIsPlaying());
    EXPECT_EQ(player.getChannelCount(), 0u);
}

TEST_F(ofSoundPlayerTest, MultiPlayKeepsChannelsUntilTheyEnd) {
    ofSoundPlayer player;
    player.loadSound(dir.file("click.wav"));
    player.setMultiPlay(true);
    ofSoundChannel a = player.play();
    ofSoundChannel b = player.play();
    EXPECT_EQ(player.getChannelCount(), 2u);
    // Without the loop both clicks would end at nearly the same time and the count of one below
    // could not be relied on.
    player.setChannelLoop(b, true);  // b goes on, a ends by itself
    ASSERT_TRUE(waitUntilEnded(player, a));
    EXPECT_TRUE(player.getIsPlaying());
    EXPECT_EQ(player.getChannelCount(), 1u);
    // operations on the ended channel do nothing
    player.setChannelVolume(a, 0.1f);
    EXPECT_EQ(player.getChannelPosition(a), 0.0);
    EXPECT_FALSE(player.getChannelPaused(a));
    player.stopChannel(a);
    EXPECT_TRUE(player.isChannelPlaying(b));
    // a handle of another player is not ours
    ofSoundPlayer other;
    other.loadSound(dir.file("long.wav"));
    ofSoundChannel foreign = other.play();
    // The foreign channel is really playing, so a player that passed the handle on without
    // checking its owner would pause or stop it in the other player.
    player.setChannelPaused(foreign, true);
    player.stopChannel(foreign);
    EXPECT_FALSE(other.getPaused());
    EXPECT_TRUE(other.isChannelPlaying(foreign));
    EXPECT_FALSE(player.isChannelPlaying(foreign));
}

TEST_F(ofSoundPlayerTest, VolumeAndPauseReachPlayingAndLaterChannels) {
    ofSoundPlayer player;
    player.loadSound(dir.file("long.wav"));
    player.setMultiPlay(true);
    ofSoundChannel a = player.play();
    // Set between the two plays on purpose: a must change while playing, and b must start with the
    // remembered value.
    player.setVolume(0.5f);
    ofSoundChannel b = player.play();
    EXPECT_FLOAT_EQ(channelVolume(a), 0.5f);
    EXPECT_FLOAT_EQ(channelVolume(b), 0.5f);
    player.setChannelVolume(b, 0.25f);
    EXPECT_FLOAT_EQ(channelVolume(b), 0.25f);
    EXPECT_FLOAT_EQ(channelVolume(a), 0.5f);

    player.setPaused(true);
    EXPECT_TRUE(player.getPaused());
    EXPECT_TRUE(player.getIsPlaying());  // paused counts as playing
    ofSoundChannel c = player.play();    // started paused
    EXPECT_TRUE(player.getChannelPaused(c));
    player.setChannelPaused(c, false);
    EXPECT_FALSE(player.getPaused());  // the newest decides
    // Channel a stays paused although getPaused just answered false, because only c was resumed.
    EXPECT_TRUE(player.getChannelPaused(a));

    player.setChannelPosition(a, 1234);
    // Positions are in milliseconds. Channel a is paused, so it cannot move on between the seek
    // and the reading, and a tolerance of 1 is enough.
    EXPECT_NEAR(player.getChannelPosition(a), 1234.0, 1.0);

    // stopNewest takes the newest still playing channel only
    player.stopNewest();
    // Of a, b and c the last is the newest, so three channels become two; b is still paused and
    // counts as playing.
    EXPECT_FALSE(player.isChannelPlaying(c));
    EXPECT_TRUE(player.isChannelPlaying(b));
    EXPECT_EQ(player.getChannelCount(), 2u);
}

TEST_F(ofSoundPlayerTest, MissingFileIsLoggedAndPlaysNothing) {
    // At OF_SILENT an error line would not reach standard output, where this test looks for it.
    ofSetLogLevel(OF_NOTICE);
    ofSoundPlayer player;
    player.loadSound(dir.file("long.wav"));
    player.setMultiPlay(true);
    ofSoundChannel before = player.play();
    testing::internal::CaptureStdout();
    player.loadSound(dir.file("nothing.wav"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OF_ERROR: ofSoundPlayer: Could not load sound file " +
                       dir.file("nothing.wav")),
              std::string::npos)
        << out;
    EXPECT_FALSE(player.isLoaded());
    EXPECT_NE(player.getLoadResult(), 0);
    EXPECT_FALSE(player.getMultiPlay());  // every load resets it
    EXPECT_EQ(player.play(), 0u);
    EXPECT_FALSE(player.getIsPlaying());
    // Asked of SoundSystem rather than the player, to show that the channel itself is gone and not
    // merely forgotten by its player.
    EXPECT_FALSE(SoundSystem::instance().isPlaying(before));  // the old sound was unloaded

    // The same reset must follow a load that succeeds, here one as a stream.
    player.loadSound(dir.file("long.wav"));
    player.setMultiPlay(true);
    player.loadSound(dir.file("click.wav"), true);
    EXPECT_FALSE(player.getMultiPlay());
}

TEST_F(ofSoundPlayerTest, StreamsPlayAndSeek) {
    ASSERT_TRUE(writeToneFile(dir.file("music.ogg"), 2500, 220, 2, 44100));
    ofSoundPlayer player;
    player.loadSound(dir.file("music.ogg"), true);
    ASSERT_TRUE(player.isLoaded());
    ofSoundChannel ch = player.play();
    ASSERT_NE(ch, 0u);
    // Well inside the 2500 millisecond file, so half a second is left for the checks that follow.
    player.setChannelPosition(ch, 2000);
    // The stream keeps playing between the seek and the reading, hence the wider tolerance.
    EXPECT_NEAR(player.getChannelPosition(ch), 2000.0, 50.0);
    ofSoundUpdate();
    EXPECT_TRUE(player.getIsPlaying());
    player.unloadSound();
    EXPECT_FALSE(player.getIsPlaying());
}

TEST_F(ofSoundPlayerTest, LoadsOnWorkerThreadsWhilePlaying) {
    ofSoundPlayer main;
    main.loadSound(dir.file("click.wav"));
    main.setMultiPlay(true);
    std::vector<std::thread> loaders;
    // Sized once and never resized, because each worker holds a reference to its element.
    std::vector<ofSoundPlayer> players(4);
    for (auto& p : players)
        loaders.emplace_back([&p, this] {
            p.loadSound(dir.file("click.wav"));
            // Has to come after loadSound, which resets multi-play.
            p.setMultiPlay(true);
            p.play();
        });
    // Plays, queries and updates on this thread while the workers load, so both sides use the
    // shared SoundSystem at once.
    for (int i = 0; i < 50; ++i) {
        main.play();
        main.getIsPlaying();
        ofSoundUpdate();
    }
    // Joined before the players are read below; a std::thread destroyed while still joinable would
    // also end the program.
    for (auto& t : loaders) t.join();
    for (auto& p : players) EXPECT_TRUE(p.isLoaded());
    EXPECT_LE(SoundSystem::instance().activeChannelCount(), OF_SOUND_MAX_CHANNELS);
}

// OpenAL reads its driver choice once per process, so these tests run the test program again
// (only the one test, marked by QZ_SOUND_CHILD) with another driver, its standard error into
// errorFile when one is named. Returns the exit status.
static int runInChild(const std::string& test, const std::vector<std::string>& extraEnv,
                      const std::string& errorFile = std::string()) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        // rfind with position 0 matches only at the start, so this is a prefix test. Dropping the
        // inherited settings leaves the child with just those the caller passes.
        if (s.rfind("ALSOFT_", 0) != 0 && s.rfind("QZ_SOUND_", 0) != 0) env.push_back(s);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // Makes inChild true in the new process; without it the child would take the parent's branch
    // and start yet another child.
    env.push_back("QZ_SOUND_CHILD=1");
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must not change from here until the
    // spawn.
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char exe[4096];
    // readlink adds no terminating zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return -1;
    exe[n] = 0;
    // The name must be spelled exactly as in the TEST_F line, since a filter that matches nothing
    // leaves the child branch unrun.
    std::string filter = "--gtest_filter=ofSoundPlayerTest." + test;
    std::vector<char*> argv = {exe, filter.data(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is standard error; the file is created or emptied before the child starts.
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns the error number itself instead of -1, so anything but 0 is a failure.
    const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // A child killed by a signal has no exit status and gives -1, which the callers' comparison
    // with 0 rejects.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    // The test program ends with 0 only if its tests passed, so a failed assertion in the child
    // fails the parent too.
    return WEXITSTATUS(status);
}

static bool inChild() { return std::getenv("QZ_SOUND_CHILD") != nullptr; }

TEST_F(ofSoundPlayerTest, WaveDriverRecordsAPlayedTone) {
    if (inChild()) {
        ofSoundPlayer player;
        // The path comes through the environment because the child's fixture has a temporary
        // folder of its own.
        player.loadSound(std::getenv("QZ_SOUND_TONE"));
        ofSoundChannel ch = player.play();
        ASSERT_NE(ch, 0u);
        ASSERT_TRUE(SoundSystem::instance().hasDevice());
        ASSERT_TRUE(waitUntilEnded(player, ch));
        player.unloadSound();
        ofSoundShutdown();  // closing the device completes the file
        return;
    }
    std::string wave = dir.file("out.wav");
    ASSERT_TRUE(writeToneFile(dir.file("tone.wav"), 300, 660));
    // The temporary stream is closed at the end of this statement, so the settings are on disk
    // before the child reads them.
    std::ofstream(dir.file("alsoft.conf")) << "[wave]\nfile = " << wave << "\n";
    ASSERT_EQ(runInChild("WaveDriverRecordsAPlayedTone",
                         {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + dir.file("alsoft.conf"),
                          "QZ_SOUND_TONE=" + dir.file("tone.wav")}),
              0);

    SF_INFO info{};
    SNDFILE* file = sf_open(wave.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << "the wave driver wrote no file";
    std::vector<float> data(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    float peak = 0;
    for (float s : data) peak = std::max(peak, std::fabs(s));
    // More than a tenth of a second must be recorded, at 44100 samples per second over 4410
    // frames, which the 300 millisecond tone clearly exceeds.
    EXPECT_GT(info.frames, info.samplerate / 10);
    EXPECT_GT(peak, 0.1f);
}

TEST_F(ofSoundPlayerTest, RunsSilentlyWithoutADevice) {
    if (inChild()) {
        ofSoundPlayer player;
        player.loadSound(std::getenv("QZ_SOUND_TONE"));
        ASSERT_TRUE(player.isLoaded());
        ASSERT_FALSE(SoundSystem::instance().hasDevice());
        player.setMultiPlay(true);
        ofSoundChannel a = player.play();
        ofSoundChannel b = player.play();
        ASSERT_NE(a, 0u);
        // Keeps b going past its 40 milliseconds, so it is still there after a has ended.
        player.setChannelLoop(b, true);
        player.setChannelPosition(b, 20);
        EXPECT_NEAR(player.getChannelPosition(b), 20.0, 5.0);
        ASSERT_TRUE(waitUntilEnded(player, a));  // timed by the clock
        EXPECT_TRUE(player.isChannelPlaying(b));
        ofSoundUpdate();
        ofSoundShutdown();
        return;
    }
    EXPECT_EQ(runInChild("RunsSilentlyWithoutADevice",
                         {"ALSOFT_DRIVERS=no-such-driver", "QZ_SOUND_TONE=" + dir.file("click.wav")}),
              0);
}

// A machine without a sound card: the sound card's driver (ALSA, here asked for a device no
// machine has) fails, and the program says so in one line of its own instead of the ten of
// OpenAL Soft and ALSA naming each thing they tried.
TEST_F(ofSoundPlayerTest, AMachineWithoutASoundCardSaysSoInOneLine) {
    if (inChild()) {
        ofSoundPlayer player;
        player.loadSound(std::getenv("QZ_SOUND_TONE"));
        ASSERT_TRUE(player.isLoaded());
        ASSERT_FALSE(SoundSystem::instance().hasDevice());
        // Playing, updating and shutting down may add no further line, since the parent compares
        // the whole error text.
        player.play();
        ofSoundUpdate();
        ofSoundShutdown();
        return;
    }
    std::ofstream(dir.file("alsoft.conf")) << "[alsa]\ndevice = qz-no-such-device\n";
    ASSERT_EQ(runInChild("AMachineWithoutASoundCardSaysSoInOneLine",
                         {"ALSOFT_DRIVERS=alsa", "ALSOFT_CONF=" + dir.file("alsoft.conf"),
                          "QZ_SOUND_TONE=" + dir.file("click.wav")},
                         dir.file("stderr.txt")),
              0);
    std::ifstream in(dir.file("stderr.txt"));
    std::stringstream text;
    text << in.rdbuf();
    // Compared as a whole, not searched, so any extra line from OpenAL Soft or ALSA fails the
    // test.
    EXPECT_EQ(text.str(),
              "sound: no sound device could be opened (no sound card, or no sound server answered); playing "
              "without sound\n");
}
