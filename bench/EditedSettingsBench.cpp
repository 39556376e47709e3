// A settings file a player edited, read line by line, beside parse of the same settings as save
// writes them (the floor). The time of each grows with the size of the file alone, also where
// every line reads two ways:
//   BM_ReadEditedKeys      N keys with empty values, each also a word of Base64 (eight letters
//                          and digits), then the encoded text of four settings
//   BM_ReadEditedWrapped   the encoded text of N settings wrapped in lines of 76, a blank at each
//                          line's end, then a typed line
//   BM_ReadEditedSaved     a key alone above the encoded text of N settings whose values are
//                          Latin-1, wrapped in lines of 76, then a typed line
//   BM_ReadEditedLetters   N words of four letters that each decode into the start of a key
//                          name ("QUFB", "AAA"), so that a text may start at every one and
//                          none ends (each left out as encoded text), then a typed line
//   BM_ReadEditedOneLine   the encoded text of N settings on one line, a key alone appended to it
//   BM_ReadCheckedWrapped  the game's text of N settings with its checks, wrapped in lines of
//                          76, a blank put into a line of it, a line typed between two of its
//                          lines and one after it
//   BM_ReadCheckedChanged  the same on one line, a letter of it put in (reading goes on at the
//                          next line another grouping of the letters decodes intact)
//   BM_ReadShape           files of 4 MiB in the shapes that cost most to look at, against
//                          BM_ReadShape/0, the game's own text of 4 MiB: start letters on every
//                          line after a blank line (1), start letters on every line, no end (2),
//                          lines of 76 letters before a wrapped text with a letter changed (3),
//                          end letters alone on every line (4), start letters with one letter
//                          changed on every line (5), "I2NoZWNrZWQg" lines alone (6), a text
//                          wrapped at 76 with a letter put into every tenth line (7)
//   BM_ParseSavedText      parse of the N settings as save writes them
// Each reports its complexity in N (expected: linear).
#include <benchmark/benchmark.h>

#include <string>

#include "app/CheckedSettings.h"
#include "app/Config.h"
#include "app/EditedSettings.h"
#include "utils/Base64.h"

namespace {

std::string eightCharacterKey(long i) {
    const std::string digits = std::to_string(i);
    return "k" + std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
}

std::string settingsText(long count) {
    std::string text;
    for (long i = 0; i < count; ++i) text += "setting_" + std::to_string(i) + " " + std::to_string(i * 7) + "\n";
    return text;
}

// Reads the file at each iteration, once it has been read as expected: leftOut lines left out
// and, where lines is not 0, that many settings read (an error and no timing otherwise).
void readEach(benchmark::State& state, const std::string& file, std::size_t lines, std::size_t leftOut = 0) {
    const EditedSettings first = readEditedSettings(file);
    if (first.unreadCount != leftOut || (lines != 0 && first.linesRead != lines)) {
        state.SkipWithError(("read " + std::to_string(first.linesRead) + " settings and left out " +
                             std::to_string(first.unreadCount))
                                .c_str());
        return;
    }
    for (auto _ : state) {
        EditedSettings read = readEditedSettings(file);
        benchmark::DoNotOptimize(read);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_ReadEditedKeys(benchmark::State& state) {
    std::string file;
    for (long i = 0; i < state.range(0); ++i) file += eightCharacterKey(i) + " \n";
    file += base64Encode("hint_count 3\nmana 240\noptions_language RU\nplayer_name Ann Lee\n") + "\n";
    readEach(state, file, 0);
}

std::string wrappedAt76(const std::string& letters) {
    std::string out;
    for (std::size_t at = 0; at < letters.size(); at += 76) out += letters.substr(at, 76) + "\n";
    return out;
}

// The shapes of BM_ReadShape, each of about 4 MiB.
std::string shape(long which) {
    const std::size_t size = 4u << 20;
    std::string file;
    auto repeat = [&](const std::string& line) {
        while (file.size() + line.size() <= size) file += line;
    };
    switch (which) {
        case 0: {
            const std::string text = base64Encode(checkedSettingsText(settingsText(110000))) + "\n";
            return text;
        }
        case 1: repeat("\nI2NoZWNrZWQg\n"); break;
        case 2: repeat("I2NoZWNrZWQgMDAwMDAwMDEg\n"); break;
        case 3: {
            std::string text = base64Encode(checkedSettingsText(settingsText(20000)));
            text[text.size() / 2] = text[text.size() / 2] == 'A' ? 'B' : 'A';
            const std::string tail = wrappedAt76(text);
            repeat(std::string(76, 'Q') + "\n");
            file.resize(size - tail.size());
            file += tail;
            break;
        }
        case 4: repeat("I2VuZAo=\n"); break;
        case 5: repeat("I2NoZWNrZXQgMDAw\n"); break;
        case 6: repeat("I2NoZWNrZWQg\n"); break;
        case 7: {
            std::string text = wrappedAt76(base64Encode(checkedSettingsText(settingsText(110000))));
            for (std::size_t at = 0, line = 0; at < text.size(); at = text.find('\n', at) + 1, ++line)
                if (line % 10 == 5) text.insert(at + 30, "A");
            file = text;
            break;
        }
    }
    return file;
}

void BM_ReadShape(benchmark::State& state) {
    const std::string file = shape(state.range(0));
    for (auto _ : state) {
        EditedSettings read = readEditedSettings(file);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_ReadEditedWrapped(benchmark::State& state) {
    const std::string encoded = base64Encode(settingsText(state.range(0)));
    std::string file;
    for (std::size_t at = 0; at < encoded.size(); at += 76) file += encoded.substr(at, 76) + " \n";
    file += "stamp 5\n";
    readEach(state, file, 0);
}

void BM_ReadEditedSaved(benchmark::State& state) {
    std::string text;
    for (long i = 0; i < state.range(0); ++i)
        text += "setting_" + std::to_string(i) + " Jos\xE9 " + std::to_string(i) + "\n";
    const std::string encoded = base64Encode(text);
    std::string file = "file_name\n";
    for (std::size_t at = 0; at < encoded.size(); at += 76) file += encoded.substr(at, 76) + "\n";
    file += "stamp 5\n";
    readEach(state, file, static_cast<std::size_t>(state.range(0)) + 2);
}

void BM_ReadEditedLetters(benchmark::State& state) {
    std::string file;
    for (long i = 0; i < state.range(0); ++i) file += "QUFB\n";
    file += "stamp 5\n";
    readEach(state, file, 0, static_cast<std::size_t>(state.range(0)));
}

void BM_ReadEditedOneLine(benchmark::State& state) {
    const std::string file = base64Encode(settingsText(state.range(0))) + "kill_switch\n";
    readEach(state, file, static_cast<std::size_t>(state.range(0)) + 1);
}

void BM_ReadCheckedWrapped(benchmark::State& state) {
    const std::string encoded = base64Encode(checkedSettingsText(settingsText(state.range(0))));
    std::string file;
    for (std::size_t at = 0; at < encoded.size(); at += 76) {
        file += encoded.substr(at, 76) + "\n";
        if (at == 76 * 3) file.insert(file.size() - 40, " ");
        if (at == 76 * 5) file += "bonus_amount 42\n";
    }
    file += "stamp 5\n";
    readEach(state, file, static_cast<std::size_t>(state.range(0)) + 2);
}

void BM_ReadCheckedChanged(benchmark::State& state) {
    std::string file = base64Encode(checkedSettingsText(settingsText(state.range(0)))) + "\n";
    file.insert(file.size() / 2, "A");
    const std::size_t leftOut = readEditedSettings(file).unreadCount;
    if (leftOut == 0 || leftOut > 3) {
        state.SkipWithError("not read as the change allows");
        return;
    }
    for (auto _ : state) {
        EditedSettings read = readEditedSettings(file);
        benchmark::DoNotOptimize(read);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_ParseSavedText(benchmark::State& state) {
    const std::string text = settingsText(state.range(0));
    for (auto _ : state) {
        Config config;
        Config::parse(text, config, true);
        benchmark::DoNotOptimize(config);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ReadEditedKeys)->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(BM_ReadEditedWrapped)->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(BM_ReadEditedSaved)->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(BM_ReadEditedLetters)->RangeMultiplier(8)->Range(64, 262144)->Complexity();
BENCHMARK(BM_ReadEditedOneLine)->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(BM_ReadCheckedWrapped)->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(BM_ReadCheckedChanged)->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(BM_ParseSavedText)->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(BM_ReadShape)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
