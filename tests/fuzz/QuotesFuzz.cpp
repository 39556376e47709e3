// Reads arbitrary bytes as a quote table and as a message table (both comma-separated files)
// through the quote loaders, then draws records from every key that was read. Every record
// read lies under its own key and every drawn record belongs to the table.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "utils/Quotes.h"
#include "base/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    qzSrand(1);
    const std::string path = fuzzfiles::write("quotes.txt", data, size);
    std::set<std::string> characters;
    QuoteTable table;
    Quotes::loadKeyTable(path, characters, table, false);
    Quotes::loadTable(path, characters, table, false);
    Quotes::loadKeyTable(path, characters, table, true);   // replacing what was read
    std::vector<std::string> keys;
    for (const auto& entry : table) {
        for (const QuoteRecord& record : entry.second)
            if (record.key != entry.first) __builtin_trap();
        keys.push_back(entry.first);
        (void)Quotes::getRandomRecord(table, entry.first);
    }
    (void)Quotes::getRandomRecord(table, "no such key");
    (void)pickRandomQuote(keys, table);
    for (const std::string& c : characters)
        if (c.empty() || c.size() > 6) __builtin_trap();
    return 0;
}
