// Parses the same ~1 MB JSON text with our document and with RapidJSON's in-situ parser
// and reports both throughputs and their ratio. Both sides copy the text once per parse:
// our document copies it by design, RapidJSON needs a writable copy for in-situ parsing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "utils/json/JsonDocument.h"

namespace {

// A data-file-like document: an array of records with objects, arrays, escaped strings,
// ints, floats and literals.
std::string makeDocument(std::size_t targetBytes) {
    std::string text = "{\"version\":3,\"records\":[";
    for (int i = 0; text.size() < targetBytes; ++i) {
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

const std::string& documentText() {
    static const std::string text = makeDocument(1u << 20);
    return text;
}

void BM_ParseOurs(benchmark::State& state) {
    const std::string& text = documentText();
    for (auto _ : state) {
        JsonDocument doc(text);
        if (doc.getErrorDescription()) {
            state.SkipWithError(doc.getErrorDescription());
            break;
        }
        benchmark::DoNotOptimize(doc.getRootNode());
    }
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

void BM_ParseRapidJsonInsitu(benchmark::State& state) {
    const std::string& text = documentText();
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
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

BENCHMARK(BM_ParseOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRapidJsonInsitu)->Unit(benchmark::kMillisecond);

// Console output plus a closing summary line with both throughputs and their ratio.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto it = run.counters.find("MB/s");
            if (it != run.counters.end()) m_rates[run.benchmark_name()] = it->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        double ours = rate("BM_ParseOurs"), rapid = rate("BM_ParseRapidJsonInsitu");
        if (ours > 0 && rapid > 0)
            std::printf("JSON parse of %.2f MB: ours %.1f MB/s, RapidJSON in-situ %.1f MB/s, "
                        "ratio ours/RapidJSON %.2f\n",
                        documentText().size() / 1e6, ours, rapid, ours / rapid);
    }

private:
    double rate(const std::string& prefix) const {
        for (const auto& entry : m_rates)
            if (entry.first.compare(0, prefix.size(), prefix) == 0) return entry.second;
        return 0.0;
    }
    std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
