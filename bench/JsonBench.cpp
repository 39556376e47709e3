// Our JSON document against RapidJSON, side by side in one run, on three documents of about
// 1 MB each: data-file records (objects, arrays, escaped strings, numbers, literals), a
// number-heavy one and a string-heavy one.
// - Parse: our document against RapidJSON's in-situ parser. Both copy the text once per
//   parse: our document copies it by design, RapidJSON needs a writable copy to parse in situ.
// - Parse, second reference: simdjson's DOM parser, one parser object kept over the runs as
//   its design asks, reading a padded copy made once (simdjson parses without writing into
//   the text). The fastest parser the machine has; its line prints our time over its time.
// - Write: our writer (compact and line-break forms) against RapidJSON's Writer and
//   PrettyWriter (indent 2) writing the same document from their own parsed trees. RapidJSON
//   keeps its output in its string buffer; ours returns a std::string.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include "BenchCompare.h"
#include "utils/json/JsonDocument.h"

namespace {

const std::size_t kTargetBytes = 1u << 20;

std::string makeRecords() {
    std::string text = "{\"version\":3,\"records\":[";
    for (int i = 0; text.size() < kTargetBytes; ++i) {
        if (i) text += ',';
        const std::string n = std::to_string(i);
        text += "{\"id\":" + n + ",\"name\":\"element \\\"" + n +
                "\\\"\\n\\tsecond line \\u00e9\\u20ac\",\"weight\":" + std::to_string(i % 977) +
                "." + std::to_string(i % 100) + ",\"delta\":-" + std::to_string(i % 31) +
                ".25e-1,\"tags\":[\"fire\",\"water\\\\earth\",\"air\\/x\"],"
                "\"flags\":{\"open\":true,\"hidden\":false,\"parent\":null},"
                "\"grid\":[[1,2,3],[-4,5,6]],\"path\":\"data/elements/e" + n + ".png\"}";
    }
    text += "]}";
    return text;
}

// Rows of coordinates, scores and factors: ints of every length and floats with and
// without exponents.
std::string makeNumbers() {
    std::string text = "{\"rows\":[";
    unsigned seed = 2024;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int i = 0; text.size() < kTargetBytes; ++i) {
        if (i) text += ',';
        text += '[';
        text += std::to_string(static_cast<int>(next()) - 8000000) + ',';
        text += std::to_string(next() % 1000) + ',';
        text += std::to_string(next() % 100) + '.' + std::to_string(next() % 1000) + ',';
        text += '-' + std::to_string(next() % 10) + '.' + std::to_string(next() % 100000) + ',';
        text += std::to_string(next() % 10) + '.' + std::to_string(next() % 100) + "e-" +
                std::to_string(next() % 5) + ',';
        text += std::to_string(next() % 2);
        text += ']';
    }
    text += "]}";
    return text;
}

// Texts as localisation and news files hold them: long runs of plain text, now and then
// an escaped quote, line break or non-ASCII character.
std::string makeStrings() {
    static const char* words[] = {"fire",   "water", "earth",  "air",     "steam", "lava",
                                  "stone",  "cloud", "rain",   "element", "reaction",
                                  "discover", "new", "combine", "the",    "of"};
    std::string text = "{\"texts\":[";
    unsigned seed = 7;
    for (int i = 0; text.size() < kTargetBytes; ++i) {
        if (i) text += ',';
        text += "{\"key\":\"text_" + std::to_string(i) + "\",\"value\":\"";
        for (int w = 0; w < 40; ++w) {
            seed = seed * 1103515245u + 12345u;
            if (w) text += ' ';
            text += words[(seed >> 16) % 16];
            if ((seed >> 8) % 97 == 0) text += "\\\"";
            if ((seed >> 8) % 89 == 0) text += "\\n";
            if ((seed >> 8) % 83 == 0) text += "\xC3\xA9";
        }
        text += "\"}";
    }
    text += "]}";
    return text;
}

const std::string& documentText(int which) {
    static const std::string texts[] = {makeRecords(), makeNumbers(), makeStrings()};
    return texts[which];
}

void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_ParseOurs(benchmark::State& state) {
    const std::string& text = documentText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        JsonDocument doc(text);
        if (doc.getErrorDescription()) {
            state.SkipWithError(doc.getErrorDescription());
            break;
        }
        benchmark::DoNotOptimize(doc.getRootNode());
    }
    setBytes(state, text.size());
}

void BM_ParseRapidJsonInsitu(benchmark::State& state) {
    const std::string& text = documentText(static_cast<int>(state.range(0)));
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        rapidjson::Document doc;
        doc.ParseInsitu(buffer.data());
        if (doc.HasParseError()) {
            state.SkipWithError("RapidJSON parse error");
            break;
        }
        benchmark::DoNotOptimize(&doc);
    }
    setBytes(state, text.size());
}

void BM_ParseSimdjson(benchmark::State& state) {
    const std::string& text = documentText(static_cast<int>(state.range(0)));
    const simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) {
            state.SkipWithError("simdjson parse error");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    setBytes(state, text.size());
}

// Write benchmarks: range(0) the document, range(1) 0 compact, 1 with line breaks.
void BM_WriteOurs(benchmark::State& state) {
    JsonDocument doc(documentText(static_cast<int>(state.range(0))));
    const std::string lineBreak = state.range(1) ? "\n" : "";
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = doc.toJson(lineBreak);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, bytes);
}

void BM_WriteRapidJson(benchmark::State& state) {
    rapidjson::Document doc;
    doc.Parse(documentText(static_cast<int>(state.range(0))).c_str());
    std::size_t bytes = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        if (state.range(1)) {
            rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
            writer.SetIndent(' ', 2);
            doc.Accept(writer);
        } else {
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            doc.Accept(writer);
        }
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    setBytes(state, bytes);
}

const char* kDocNames[] = {"records", "numbers", "strings"};

BENCHMARK(BM_ParseOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRapidJsonInsitu)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSimdjson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOurs)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRapidJson)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the process: otherwise what one side frees goes back to the system
    // and the next parse (either side's) pays page faults for it, depending on the order.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    std::vector<bench::Comparison> comparisons;
    for (int d = 0; d < 3; ++d) {
        const std::string doc = std::to_string(d);
        bench::Comparison parse;
        parse.label = std::string("JSON parse, ") + kDocNames[d] + " (" +
                      std::to_string(documentText(d).size() / 1024) + " KB) vs RapidJSON in situ";
        parse.ours = "BM_ParseOurs/" + doc;
        parse.anchor = "BM_ParseRapidJsonInsitu/" + doc;
        parse.maxTimeRatio = 1.0 / 1.5;  // at least 1.5 times its speed
        parse.asSpeed = true;
        comparisons.push_back(parse);
    }
    for (int d = 0; d < 3; ++d) {
        const std::string doc = std::to_string(d);
        bench::Comparison reference;
        reference.label = std::string("JSON parse, ") + kDocNames[d] + " vs simdjson (reference, no goal)";
        reference.ours = "BM_ParseOurs/" + doc;
        reference.anchor = "BM_ParseSimdjson/" + doc;
        comparisons.push_back(reference);
    }
    for (int form = 0; form < 2; ++form) {
        for (int d = 0; d < 3; ++d) {
            const std::string args = std::to_string(d) + "/" + std::to_string(form);
            bench::Comparison write;
            write.label = std::string("JSON write ") + (form ? "line-break" : "compact") + ", " +
                          kDocNames[d] + " vs RapidJSON " + (form ? "PrettyWriter" : "Writer");
            write.ours = "BM_WriteOurs/" + args;
            write.anchor = "BM_WriteRapidJson/" + args;
            write.maxTimeRatio = 1.0 / 0.8;
            write.asSpeed = true;
            comparisons.push_back(write);
        }
    }
    return bench::runComparisons(argc, argv, comparisons);
}
