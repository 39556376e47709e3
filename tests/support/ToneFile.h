#pragma once
// Writes short sine tones to sound files for the sound tests (WAV or OGG by the extension).
#include <string>

// A tone of the given length; false when the file cannot be written.
bool writeToneFile(const std::string& path, int milliseconds, float frequency = 440.0f,
                   int channels = 1, int sampleRate = 22050);
