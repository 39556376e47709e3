// The reader of the player's settings file (app/EditedSettings.h), in two comparisons.
//
// Growing files (N settings, 64 to 65536; each reports its fit to a line in N: RMS, in per cent),
// beside parse of the same settings as save writes them (BM_ParseSavedText, the floor):
//   BM_ReadSaved          the game's own save: base64EncodeLines(checkedSettingsText(lines))
//   BM_ReadSavedEdited    the same with a letter put into every tenth line of letters
//   BM_ReadTyped          the N lines typed as they are ("key value")
//   BM_ReadEarlierPlain   an earlier release's plain Base64 of the lines, wrapped at 76
//
// Files of 4 MiB in hostile shapes, each against the game's own text of 4 MiB
// (Shape/game_text: base64EncodeLines(checkedSettingsText(lines)) of about 71,000 settings);
// the summary prints each shape's time over the game text's:
//   Shape/a2sg_lines          lines "a2sg " repeated
//   Shape/decoded_a_1         one setting line "a 1" repeated, as a decoded text (its first line
//                             holds the check entry "a/..." as many times)
//   Shape/decoded_a_1_texts   the decoded text of the one setting "a 1" (its check line, the
//                             line, "#end") repeated
//   Shape/start_in_middle     lines "AI2NoZWNrZWQgAAAA" repeated (the start letters one letter in)
//   Shape/start_every_line    the game's text wrapped at 64 with the start letters
//                             "I2NoZWNrZWQg" before every line
//   Shape/letter_tenth_line   the game's text wrapped at 76, a letter put into every tenth line
//   Shape/short_words         lines of fifteen words of four letters, blanks between
//   Shape/stray_every_100     the game's text on one line, a "!" after every 100 letters
// Each file is read once outside the timing, and the case fails (no timing) unless the read
// gives what it must: the game's own save as saved, typed and earlier files whole, an edited save
// every setting read or named, a decoded text of "a 1" that setting. The counters show what was
// read ("settings"), lost ("lost") and named as lines not read ("unread").
#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "app/CheckedSettings.h"
#include "app/Config.h"
#include "app/EditedSettings.h"
#include "utils/Base64.h"

namespace {

using Settings = std::map<std::string, std::string>;

const std::size_t kShapeBytes = 4u << 20;

std::string settingsText(long count) {
    std::string text;
    for (long i = 0; i < count; ++i) text += "setting_" + std::to_string(i) + " " + std::to_string(i * 7) + "\n";
    return text;
}

std::string wrapped(const std::string& letters, std::size_t width) {
    std::string out;
    for (std::size_t at = 0; at < letters.size(); at += width) out += letters.substr(at, width) + "\n";
    return out;
}

Settings settingsOf(const EditedSettings& read) {
    Config scratch;
    Config::parse(read.text, scratch, true);
    return scratch.storedValues();
}

// What a file must read to; why not, in words.
using Expectation = std::function<std::string(const EditedSettings&, const Settings&)>;

Expectation readsAsSaved(std::size_t settings) {
    return [settings](const EditedSettings& read, const Settings& got) -> std::string {
        if (!read.asSaved || read.lostAny()) return "not read as the game's own save";
        if (got.size() != settings) return "read " + std::to_string(got.size()) + " settings of " + std::to_string(settings);
        return "";
    };
}

Expectation readsAllNamingNothing(std::size_t settings) {
    return [settings](const EditedSettings& read, const Settings& got) -> std::string {
        if (read.lostAny()) return "named " + std::to_string(read.unreadCount) + " lines and " + std::to_string(read.lostKeys.size()) + " keys";
        if (got.size() != settings) return "read " + std::to_string(got.size()) + " settings of " + std::to_string(settings);
        return "";
    };
}

// Every setting is read or named lost (by key or counted), and some are named.
Expectation readsUntouchedNamingLost(std::size_t settings) {
    return [settings](const EditedSettings& read, const Settings& got) -> std::string {
        if (read.lostKeys.empty()) return "nothing named lost";
        if (got.size() + read.lostKeys.size() + read.lostUnnamed != settings)
            return "read " + std::to_string(got.size()) + " and lost " + std::to_string(read.lostKeys.size() + read.lostUnnamed) +
                   " of " + std::to_string(settings);
        return "";
    };
}

// Reads the file once and checks it (an error and no timing when it is not as expected), then
// reads it at each iteration.
void readEach(benchmark::State& state, const std::string& file, const Expectation& expected) {
    const EditedSettings first = readEditedSettings(file);
    const std::string why = expected(first, settingsOf(first));
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        EditedSettings read = readEditedSettings(file);
        benchmark::DoNotOptimize(read);
    }
    state.counters["settings"] = static_cast<double>(settingsOf(first).size());
    state.counters["unread"] = static_cast<double>(first.unreadCount);
    state.counters["lost"] = static_cast<double>(first.lostKeys.size() + first.lostUnnamed);
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

std::string gameSave(long settings) { return base64EncodeLines(checkedSettingsText(settingsText(settings))); }

// A letter put into every tenth line of letters (the sixth, sixteenth, ...), 30 letters in.
std::string letterEveryTenthLine(std::string text) {
    for (std::size_t at = 0, line = 0; at < text.size(); at = text.find('\n', at) + 1, ++line)
        if (line % 10 == 5 && text.find('\n', at) > at + 30) text.insert(at + 30, "A");
    return text;
}

void BM_ReadSaved(benchmark::State& state) {
    readEach(state, gameSave(state.range(0)), readsAsSaved(static_cast<std::size_t>(state.range(0))));
}

void BM_ReadSavedEdited(benchmark::State& state) {
    readEach(state, letterEveryTenthLine(gameSave(state.range(0))), readsUntouchedNamingLost(static_cast<std::size_t>(state.range(0))));
}

void BM_ReadTyped(benchmark::State& state) {
    readEach(state, settingsText(state.range(0)), readsAllNamingNothing(static_cast<std::size_t>(state.range(0))));
}

void BM_ReadEarlierPlain(benchmark::State& state) {
    readEach(state, wrapped(base64Encode(settingsText(state.range(0))), 76), readsAllNamingNothing(static_cast<std::size_t>(state.range(0))));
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

// The settings of the game's own text of at most 4 MiB, the largest file the store reads (about
// 71,000).
long gameTextSettings() {
    static const long settings = [] {
        long n = static_cast<long>(kShapeBytes / (gameSave(1000).size() / 1000.0));
        while (gameSave(n).size() > kShapeBytes) n -= n / 100;
        return n;
    }();
    return settings;
}

std::string repeated(const std::string& line) {
    std::string file;
    file.reserve(kShapeBytes);
    while (file.size() + line.size() <= kShapeBytes) file += line;
    return file;
}

struct Shape {
    const char* name;
    std::function<std::string()> file;
    Expectation expected;
};

// A hostile shape may read and name what it likes, but it is never the game's own save.
Expectation readsSomething() {
    return [](const EditedSettings& read, const Settings&) -> std::string {
        return read.asSaved ? "a hostile shape read as the game's own save" : "";
    };
}

// A decoded text of the setting "a 1" (many times over): that one setting, nothing named.
Expectation readsOneSettingA1() {
    return [](const EditedSettings& read, const Settings& got) -> std::string {
        if (read.lostAny()) return "a decoded text with lines left out";
        return got.size() == 1 && got.count("a") && got.at("a") == "1" ? "" : "not read as the one setting a 1";
    };
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"game_text", [] { return gameSave(gameTextSettings()); }, readsAsSaved(gameTextSettings())},
        {"a2sg_lines", [] { return repeated("a2sg \n"); }, readsSomething()},
        {"decoded_a_1",
         [] {
             // as many "a 1" lines as make the decoded text 4 MiB: 4 bytes each, 11 in the first line
             return checkedSettingsText(repeated(std::string("a 1\n")).substr(0, kShapeBytes / 15 * 4));
         },
         readsOneSettingA1()},
        {"decoded_a_1_texts",
         [] { return repeated(checkedSettingsText("a 1\n")); },
         readsOneSettingA1()},
        {"start_in_middle", [] { return repeated("AI2NoZWNrZWQgAAAA\n"); }, readsSomething()},
        {"start_every_line",
         [] {
             std::string file;
             const std::string text = wrapped(base64Encode(checkedSettingsText(settingsText(gameTextSettings() * 3 / 4))), 64);
             for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) file += "I2NoZWNrZWQg" + text.substr(at, text.find('\n', at) + 1 - at);
             return file;
         },
         readsSomething()},
        {"letter_tenth_line", [] { return letterEveryTenthLine(gameSave(gameTextSettings())); },
         readsUntouchedNamingLost(gameTextSettings())},
        {"short_words",
         [] {
             std::string line;
             for (int i = 0; i < 15; ++i) line += i ? " QUFB" : "QUFB";
             return repeated(line + "\n");
         },
         readsSomething()},
        {"stray_every_100",
         [] {
             const std::string letters = base64Encode(checkedSettingsText(settingsText(gameTextSettings() * 99 / 100)));
             std::string file;
             for (std::size_t at = 0; at < letters.size(); at += 100) file += letters.substr(at, 100) + "!";
             return file + "\n";
         },
         readsSomething()},
    };
    return all;
}

void BM_ReadShape(benchmark::State& state, const Shape* shape) {
    static std::map<std::string, std::string> files;  // made once a run, not once a repetition
    std::string& file = files[shape->name];
    if (file.empty()) file = shape->file();
    const EditedSettings first = readEditedSettings(file);
    const std::string why = shape->expected(first, settingsOf(first));
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        EditedSettings read = readEditedSettings(file);
        benchmark::DoNotOptimize(read);
    }
    state.counters["MiB"] = static_cast<double>(file.size()) / (1 << 20);
    state.counters["settings"] = static_cast<double>(settingsOf(first).size());
    state.counters["unread"] = static_cast<double>(first.unreadCount);
    state.counters["lost"] = static_cast<double>(first.lostKeys.size() + first.lostUnnamed);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

}  // namespace

BENCHMARK(BM_ReadSaved)->RangeMultiplier(4)->Range(64, 65536)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadSavedEdited)->RangeMultiplier(4)->Range(64, 65536)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadTyped)->RangeMultiplier(4)->Range(64, 65536)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadEarlierPlain)->RangeMultiplier(4)->Range(64, 65536)->Complexity(benchmark::oN);
BENCHMARK(BM_ParseSavedText)->RangeMultiplier(4)->Range(64, 65536)->Complexity(benchmark::oN);

int main(int argc, char** argv) {
    std::vector<bench::Comparison> comparisons;
    for (const Shape& shape : shapes()) {
        const std::string name = std::string("Shape/") + shape.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_ReadShape, &shape)->Unit(benchmark::kMillisecond);
        if (name != "Shape/game_text")
            comparisons.push_back({std::string("4 MiB, ") + shape.name + " against the game's text", name, "Shape/game_text"});
    }
    for (const char* grown : {"BM_ReadSaved/65536", "BM_ReadSavedEdited/65536", "BM_ReadTyped/65536", "BM_ReadEarlierPlain/65536"})
        comparisons.push_back({std::string(grown) + " against parse of the same settings", grown, "BM_ParseSavedText/65536"});
    return bench::runComparisons(argc, argv, comparisons);
}
