/*
 * Checks the sound system at the level of sounds and channels: lengths, positions, pausing,
 * looping, the channel limit and the errors for unusable files. A sound is created from a file,
 * and each play of it gives a channel id through which that play is controlled. Most tests run
 * without a device on a clock they move by hand, so times can be compared exactly; the last one
 * uses a device and streams.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include "TempDir.h"
#include "ToneFile.h"
#include "base/SoundSystem.h"

namespace {
// A silent system (no device) whose channels run on a clock the test moves.
struct SilentSystem {
    SoundSystem system;
    double clockMs = 1000;
    // The clock reads clockMs through this, so the object must stay where it was built and not be
    // copied. The clock is set before init, so the system never runs on another one.
    explicit SilentSystem(int maxChannels = 32) {
        system.setClock([this] { return clockMs; });
        system.init(maxChannels, false);
    }
};
}  // namespace

TEST(SoundSystem, SilentChannelsRunForTheLengthOfTheirSound) {
    TempDir dir;
    ASSERT_TRUE(writeToneFile(dir.file("tone.wav"), 500));
    SilentSystem s;
    EXPECT_FALSE(s.system.hasDevice());
    SoundSystem::Sound* sound = nullptr;
    ASSERT_EQ(s.system.createSound(dir.file("tone.wav"), false, &sound), SoundSystem::OK);
    // The length is in sample frames: 500 ms at 22050 frames per second are 11025.
    EXPECT_EQ(s.system.getLength(sound), 22050u / 2);

    SoundSystem::ChannelId a = 0;
    ASSERT_EQ(s.system.playSound(sound, false, &a), SoundSystem::OK);
    EXPECT_NE(a, 0u);
    s.clockMs += 200;
    unsigned pos = 0;
    s.system.getPosition(a, &pos);
    EXPECT_EQ(pos, 200u);

    // paused time does not count
    s.system.setPaused(a, true);
    // Only unpaused time adds up: 200 ms before the pause and 250 after it make 450 of 500, still
    // playing; another 100 make 550, past the end.
    s.clockMs += 1000;
    EXPECT_TRUE(s.system.isPlaying(a));
    s.system.setPaused(a, false);
    s.clockMs += 250;
    EXPECT_TRUE(s.system.isPlaying(a));
    s.clockMs += 100;
    EXPECT_FALSE(s.system.isPlaying(a));
    // an ended channel is gone: its id stays invalid
    EXPECT_EQ(s.system.setVolume(a, 0.5f), SoundSystem::ERR_INVALID_HANDLE);

    // a looping channel wraps; double frequency plays twice as fast
    SoundSystem::ChannelId b = 0;
    s.system.playSound(sound, false, &b);
    EXPECT_NE(b, a);
    s.system.setLoop(b, true);
    // The file has 22050 frames per second, so 44100 doubles the speed. 300 ms on the clock are
    // 600 ms of sound, which wraps at 500 and leaves 100.
    s.system.setFrequency(b, 44100);
    s.clockMs += 300;  // 600 ms of sound
    EXPECT_TRUE(s.system.isPlaying(b));
    s.system.getPosition(b, &pos);
    EXPECT_EQ(pos, 100u);
    s.system.setPosition(b, 450);
    s.system.getPosition(b, &pos);
    EXPECT_EQ(pos, 450u);
}

TEST(SoundSystem, NewPlayBeyondTheChannelLimitTakesTheOldest) {
    TempDir dir;
    ASSERT_TRUE(writeToneFile(dir.file("tone.wav"), 500));
    SilentSystem s(2);
    SoundSystem::Sound* sound = nullptr;
    ASSERT_EQ(s.system.createSound(dir.file("tone.wav"), false, &sound), SoundSystem::OK);
    SoundSystem::ChannelId ids[3] = {};
    // Two channels are allowed, so the third play ends the first one and still succeeds.
    for (auto& id : ids) s.system.playSound(sound, false, &id);
    EXPECT_FALSE(s.system.isPlaying(ids[0]));
    EXPECT_TRUE(s.system.isPlaying(ids[1]));
    EXPECT_TRUE(s.system.isPlaying(ids[2]));
    EXPECT_EQ(s.system.activeChannelCount(), 2);
    // releasing the sound ends its channels
    s.system.releaseSound(sound);
    EXPECT_EQ(s.system.activeChannelCount(), 0);
    // The old pointer is refused with an error once its sound has been released.
    EXPECT_EQ(s.system.playSound(sound, false, &ids[0]), SoundSystem::ERR_INVALID_HANDLE);
}

TEST(SoundSystem, RefusesFilesItCannotPlay) {
    TempDir dir;
    dir.write("text.wav", "not a sound file");
    // Four channels in a readable file: this gets past the file check and fails on the format.
    ASSERT_TRUE(writeToneFile(dir.file("quad.wav"), 50, 440, 4));
    SilentSystem s;
    // Starts as a non-null value that is never dereferenced, so the null checks below show that a
    // failed call clears the output.
    SoundSystem::Sound* sound = reinterpret_cast<SoundSystem::Sound*>(1);
    struct Case {
        const char* name;
        SoundSystem::Result result;
    } cases[] = {{"missing.wav", SoundSystem::ERR_FILE},
                 {"text.wav", SoundSystem::ERR_FILE},
                 {"quad.wav", SoundSystem::ERR_FORMAT}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.system.createSound(dir.file(c.name), false, &sound), c.result) << c.name;
        EXPECT_EQ(sound, nullptr);
    }
    // Never initialised, so that error comes before the file's own format error.
    SoundSystem closed;
    EXPECT_EQ(closed.createSound(dir.file("quad.wav"), false, &sound),
              SoundSystem::ERR_NOT_INITIALISED);
}

TEST(SoundSystem, DeviceStreamsOggAndKeepsItsPosition) {
    TempDir dir;
    ASSERT_TRUE(writeToneFile(dir.file("music.ogg"), 2000, 330, 2, 44100));
    SoundSystem system;  // the null device of the tests
    system.init(8);
    SoundSystem::Sound* sound = nullptr;
    ASSERT_EQ(system.createSound(dir.file("music.ogg"), true, &sound), SoundSystem::OK);
    // Two seconds at 44100 frames per second. Both channels count as one frame, and the tolerance
    // allows for small differences in the encoded length.
    EXPECT_NEAR(static_cast<double>(system.getLength(sound)), 88200.0, 2.0);
    SoundSystem::ChannelId ch = 0;
    // The channel starts paused, so the position set next does not run on while the test reads it.
    // A paused channel still counts as playing.
    ASSERT_EQ(system.playSound(sound, true, &ch), SoundSystem::OK);
    system.setPosition(ch, 1500);
    unsigned pos = 0;
    system.getPosition(ch, &pos);
    EXPECT_NEAR(pos, 1500.0, 1.0);
    system.update();
    EXPECT_TRUE(system.isPlaying(ch));
    bool paused = false;
    system.getPaused(ch, &paused);
    EXPECT_TRUE(paused);
    system.close();
    EXPECT_FALSE(system.isPlaying(ch));
}
