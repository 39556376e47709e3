// Decodes arbitrary bytes as a sound file through the engine's sound system (libsndfile
// under it), silently (no audio device), loaded whole and as a stream, and plays each for a
// few updates. Decoding a bad file fails with a result code; nothing may crash or read
// past its data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/FuzzFiles.h"
#include "base/SoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SoundSystem* system = [] {
        SoundSystem* s = new SoundSystem();
        s->init(4, false);
        return s;
    }();
    static double now = 0;
    system->setClock([] { return now; });
    const std::string path = fuzzfiles::write("sound.wav", data, size);
    for (bool stream : {false, true}) {
        SoundSystem::Sound* sound = nullptr;
        if (system->createSound(path, stream, &sound) != SoundSystem::OK || !sound) continue;
        (void)system->getLength(sound);
        SoundSystem::ChannelId channel = 0;
        if (system->playSound(sound, false, &channel) == SoundSystem::OK) {
            for (int i = 0; i < 4; ++i) {
                now += 50;
                system->update();
            }
            system->stop(channel);
        }
        system->releaseSound(sound);
    }
    return 0;
}
