/*
 * Plays generated tone files through the music and sound classes and checks positions, playing
 * states and channel numbers. Music is one track that pauses and resumes, while a sound opens a
 * new channel at each play, and the shared SoundSystem tells which channels still run. Positions
 * move on in real time, so they are compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "ToneFile.h"
#include "desktop/WinMusic.h"
#include "desktop/WinSound.h"
#include "base/SoundSystem.h"
#include "desktop/WinSoundFactory.h"

// These run on the null audio device: channels play in real time, nothing is heard.

TEST(WinMusic, PauseResumesAndPlayRestarts) {
    TempDir dir;
    ASSERT_TRUE(writeToneFile(dir.file("track.ogg"), 3000, 220, 2, 44100));
    std::unique_ptr<Music> music(WinSoundFactory().createMusic(dir.file("track.ogg")));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->path, dir.file("track.ogg"));
    EXPECT_FALSE(music->isPlaying());
    music->setVolume(0.3f);  // before the first play: kept for it
    music->play();
    EXPECT_TRUE(music->isPlaying());

    music->setPosition(1234.9);
    // The fraction is dropped, 1234.9 to 1234; the tolerance covers the time played since the
    // seek.
    EXPECT_NEAR(music->getPosition(), 1234.0, 30.0);
    music->pause();
    EXPECT_FALSE(music->isPlaying());
    double paused = music->getPosition();
    music->play();  // resumes where it stopped
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->getPosition(), paused, 50.0);

    music->play();  // playing and not paused: starts again from the beginning
    EXPECT_LT(music->getPosition(), 200.0);
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->getPosition(), 0.0);
}

TEST(WinMusic, BrokenFileGivesASilentTrack) {
    TempDir dir;
    std::unique_ptr<Music> music(WinSoundFactory().createMusic(dir.file("missing.ogg")));
    // A missing file still gives an object, so callers need no null check; playing it just does
    // nothing.
    ASSERT_NE(music, nullptr);
    music->play();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->getPosition(), 0.0);
    EXPECT_TRUE(music->canSeek());
    double t = 16;
    music->update(t);
    std::unique_ptr<Sound> sound(WinSoundFactory().createSound(dir.file("missing.wav"), true));
    EXPECT_TRUE(sound->loop);
    // 0 is the number of no channel.
    EXPECT_EQ(sound->playChannel(false), 0u);
}

TEST(WinSound, PlaysOverlapAndStopTakesTheNewest) {
    TempDir dir;
    ASSERT_TRUE(writeToneFile(dir.file("hit.wav"), 2000));
    WinSound sound(dir.file("hit.wav"), false);
    ofSoundChannel a = sound.playChannel(false);
    ofSoundChannel b = sound.playChannel(true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Takes b, the last one started, and leaves a running for stopChannel to end by its number.
    sound.stop();  // only the newest
    ofSoundChannel none = 0;
    sound.stopChannel(none);  // nothing
    ofSoundChannel c = sound.playChannel(false);
    sound.stopChannel(a);
    // Changing the volume between plays must not stop c, which is checked below.
    sound.setVolume(0.5f);
    ofSoundChannel d = sound.playChannel(false);
    EXPECT_NE(d, c);
    // a, b stopped; c and d still play
    ofSoundChannel ids[] = {a, b, c, d};
    bool expected[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        bool playing = SoundSystem::instance().isPlaying(ids[i]);
        EXPECT_EQ(playing, expected[i]) << i;
    }
}
