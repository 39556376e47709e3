/*
 * Fakes stand in for real audio: the factory hands them out and keeps plain pointers by path, so a
 * test can reach the object that the code under test is using. Every fake reports its plays and
 * its deletion to the factory's one FakeLog. The factory must therefore outlive the sounds it
 * made.
 */
#pragma once
// Sound objects that record what is done to them, and a factory that makes them, for the
// tests of the music manager and the sound-effect table.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/BaseSound.h"
#include "app/SoundFactory.h"

// The mutex guards plays, which several threads may append to; the two counters are atomic and
// need no lock. Use snapshot() to read the list while another thread may still be playing.
struct FakeLog {
    std::mutex mutex;
    std::vector<std::string> plays;  // paths, in order of play()/playChannel()
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> g(mutex);
        return plays;
    }
    std::atomic<int> created{0};
    std::atomic<int> deleted{0};
    void add(const std::string& path) {
        std::lock_guard<std::mutex> g(mutex);
        plays.push_back(path);
    }
};

class FakeMusic : public Music {
public:
    FakeMusic(const std::string& path, FakeLog& log) : Music(path), log(log) {}
    ~FakeMusic() override { ++log.deleted; }
    void play() override {
        // Only a paused track resumes where it was. Paused at 1500 it goes on from 1500, while
        // play() on a stopped or already playing track starts again from 0.
        if (!(started && paused)) position = 0;
        started = true;
        paused = false;
        ++plays;
        log.add(path);
    }
    void stop() override { started = paused = false; }
    void setVolume(float v) override { lastVolume = v; }
    bool isPlaying() override { return started && !paused; }
    void pause() override {
        if (started) paused = true;
    }
    double getPosition() override { return started ? position : 0; }
    bool canSeek() override { return true; }
    void setPosition(const double& ms) override { position = ms; }
    void update(double& t) override { updated += t; }
    // the track reaches its end
    void finish() { started = paused = false; }

    FakeLog& log;
    bool started = false;
    bool paused = false;
    // Stays at -1 until a volume is set, so a test can tell "never set" from silence.
    float lastVolume = -1;
    int plays = 0;
    double position = 0;
    double updated = 0;
};

class FakeSound : public Sound {
public:
    FakeSound(const std::string& path, bool loop, FakeLog& log) : Sound(path, loop), log(log) {}
    ~FakeSound() override { ++log.deleted; }
    void play() override {
        ++plainPlays;
        log.add(path);
    }
    void stop() override { ++stops; }
    void setVolume(float v) override { lastVolume = v; }
    ofSoundChannel playChannel(bool l) override {
        lastLoop = l;
        log.add(path);
        // Incremented before it is returned, so the first channel is 101 and each later one
        // differs.
        return ++nextChannel;
    }
    void stopChannel(ofSoundChannel& c) override { stoppedChannels.push_back(c); }

    FakeLog& log;
    std::atomic<int> plainPlays{0};
    int stops = 0;
    std::atomic<float> lastVolume{-1};
    bool lastLoop = false;
    ofSoundChannel nextChannel = 100;
    std::vector<ofSoundChannel> stoppedChannels;
};

// Makes fakes; createSound can be held at a gate to keep a loader thread busy.
class FakeSoundFactory : public SoundFactory {
public:
    Sound* createSound(const std::string& path, bool loop) override {
        {
            std::unique_lock<std::mutex> g(gateMutex);
            // Counted before the wait, so waitUntilEntered can return while this call is still
            // held. The wait releases gateMutex, which lets openGate take it.
            ++entered;
            gateChanged.notify_all();
            gateChanged.wait(g, [this] { return gateOpen; });
        }
        ++log.created;
        auto* s = new FakeSound(path, loop, log);
        std::lock_guard<std::mutex> g(gateMutex);
        // A second sound with the same path replaces the first here, though the first object lives
        // on.
        sounds[path] = s;
        return s;
    }
    // Music does not pass the gate, and musics is filled without a lock, so create and look up
    // music on one thread.
    Music* createMusic(const std::string& path) override {
        ++log.created;
        auto* m = new FakeMusic(path, log);
        musics[path] = m;
        return m;
    }
    void closeGate() {
        std::lock_guard<std::mutex> g(gateMutex);
        gateOpen = false;
    }
    void openGate() {
        std::lock_guard<std::mutex> g(gateMutex);
        gateOpen = true;
        gateChanged.notify_all();
    }
    // The count covers all createSound calls since the factory was built; closing the gate does
    // not reset it. After two finished sounds, wait for 3 to catch the next.
    void waitUntilEntered(int count) {
        std::unique_lock<std::mutex> g(gateMutex);
        gateChanged.wait(g, [&] { return entered >= count; });
    }
    // Gives null while createSound is still held at the gate, as the entry is made afterwards.
    FakeSound* sound(const std::string& path) {
        std::lock_guard<std::mutex> g(gateMutex);
        auto it = sounds.find(path);
        return it == sounds.end() ? nullptr : it->second;
    }

    FakeLog log;
    std::map<std::string, FakeMusic*> musics;  // not owned

private:
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen = true;
    int entered = 0;
    std::map<std::string, FakeSound*> sounds;  // not owned
};

// Installs a factory for one test and removes it afterwards.
struct ScopedSoundFactory {
    explicit ScopedSoundFactory(SoundFactory* f) { setSoundFactory(f); }
    // Resets to null rather than to an earlier factory, so these scopes do not nest.
    ~ScopedSoundFactory() { setSoundFactory(nullptr); }
};
