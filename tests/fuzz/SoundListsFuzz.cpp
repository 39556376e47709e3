// Reads arbitrary bytes as the sound list and as the music list (through a file, as the game
// does), with quiet stand-in sound objects, then plays every name and steps every play list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/BaseSound.h"
#include "app/MusicManager.h"
#include "app/SoundFactory.h"
#include "app/SoundTable.h"
#include "base/Random.h"
#include "driver/FuzzFiles.h"

namespace {
class QuietMusic : public Music {
public:
    using Music::Music;
    void play() override { playing = true; }
    void stop() override { playing = false; }
    void setVolume(float) override {}
    bool isPlaying() override { return playing && (++calls % 3 != 0); }  // tracks end now and then
    void pause() override {}
    double getPosition() override { return 0; }
    bool canSeek() override { return true; }
    void setPosition(const double&) override {}
    void update(double&) override {}
    bool playing = false;
    int calls = 0;
};

class QuietSound : public Sound {
public:
    using Sound::Sound;
    void play() override {}
    void stop() override {}
    void setVolume(float) override {}
    ofSoundChannel playChannel(bool) override { return 1; }
    void stopChannel(ofSoundChannel&) override {}
};

class QuietFactory : public SoundFactory {
public:
    Sound* createSound(const std::string& path, bool loop) override { return new QuietSound(path, loop); }
    Music* createMusic(const std::string& path) override { return new QuietMusic(path); }
};

// The one scratch file of the run, in the run's scratch folder (removed when the run ends).
std::string listFile(const uint8_t* data, size_t size) { return fuzzfiles::write("soundlist", data, size); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool installed = (setSoundFactory(new QuietFactory()), true);
    (void)installed;
    qzSrand(1);
    std::string path = listFile(data, size);
    std::string text(reinterpret_cast<const char*>(data), size);

    // names are taken from the input itself, so plays reach the entries it declares
    std::vector<std::string> names;
    for (size_t p = text.find("name=\""); p != std::string::npos && names.size() < 16;
         p = text.find("name=\"", p + 1)) {
        size_t end = text.find('"', p + 6);
        if (end == std::string::npos) break;
        names.push_back(text.substr(p + 6, end - p - 6));
    }
    std::vector<std::string> ids;
    for (size_t p = text.find("id=\""); p != std::string::npos && ids.size() < 8;
         p = text.find("id=\"", p + 1)) {
        size_t end = text.find('"', p + 4);
        if (end == std::string::npos) break;
        ids.push_back(text.substr(p + 4, end - p - 4));
    }

    {
        SoundTable table;
        table.load(path);  // preloads only; lazy entries would start threads
        for (const std::string& n : names) {
            const auto* entries = table.findEntries(n, SoundTable::SOUNDS);
            bool allLoaded = entries != nullptr;
            if (entries)
                for (const SoundEntry& e : *entries) allLoaded = allLoaded && e.sound.load();
            if (allLoaded) table.play(n);
        }
        table.countVoices();
    }
    {
        MusicManager music;
        music.load(path);
        music.setAppEnabled(true);
        double frame = 40;
        for (const std::string& id : ids) {
            music.setPlayList(id);
            for (int i = 0; i < 20; ++i) music.update(frame);
        }
        for (const std::string& n : names) {
            music.playMusic(n);
            music.update(frame);
            music.stopMusic(n);
        }
    }
    return 0;
}
