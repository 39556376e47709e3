/*
 * Writes a half-amplitude sine to a sound file through libsndfile, with the same samples in each
 * channel.
 */
#include "ToneFile.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

bool writeToneFile(const std::string& path, int milliseconds, float frequency, int channels,
                   int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    // The size must exceed 4, so a bare ".ogg" is written as WAV.
    bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Multiplying first keeps lengths under a second: 22050 * 100 / 1000 is 2205 frames.
    long frames = static_cast<long>(sampleRate) * milliseconds / 1000;
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] =
                0.5f * std::sin(2.0f * 3.14159265f * frequency * i / sampleRate);
    // Counted in frames, not samples, so the comparison below holds for several channels too.
    sf_count_t written = sf_writef_float(file, data.data(), frames);
    sf_close(file);
    return written == frames;
}
