/*
 * Loads quote tables from comma-separated files and draws random records from them. Both loaders
 * parse the whole file, optionally empty the lists it is about to refill, then append one record
 * per usable row and collect the characters used. Drawing goes through drawIndex(), with the empty
 * key's list as the fallback for keys that have no records.
 */
#include "utils/Quotes.h"

#include "ofUtils.h"
#include "utils/CsvParser.h"
#include "utils/Utf8.h"

namespace {

std::string withLineFeeds(std::string text) {
    // Looks for the two characters backslash and n. The search resumes one past the match, just
    // behind the inserted line feed.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// A uniform index in 0..count-1 from the 15-bit generator.
size_t drawIndex(size_t count) {
    // count must be at least 1, as count - 1 would wrap for 0. The clamp covers a draw equal to
    // count: for 3 records, 2.7 gives index 2, and 3.0 is also brought down to 2.
    size_t index = static_cast<size_t>(ofRandom(0.0f, static_cast<float>(count)));
    return index < count ? index : count - 1;
}

}  // namespace

namespace Quotes {

void loadKeyTable(const std::string& path, std::set<std::string>& characters, QuoteTable& table,
                  bool replace) {
    CSVReader reader(',', '"');
    reader.parseFile(path);
    const int rows = reader.getRowCount();
    // Clearing needs its own pass: done in the loop below, a key's second row would wipe the
    // record its first row had just added. Keys absent from the file keep their lists.
    if (replace)
        for (int r = 0; r < rows; ++r)
            if (reader.getFieldCount(r) >= 2) table[reader.getCell(r, 0)].clear();
    for (int r = 0; r < rows; ++r) {
        const int fields = reader.getFieldCount(r);
        if (fields < 2) continue;
        QuoteRecord record{reader.getCell(r, 0), withLineFeeds(reader.getCell(r, 1)),
                           fields >= 3 ? reader.getCell(r, 2) : std::string()};
        utf8::split(characters, record.text);
        utf8::split(characters, record.author);
        table[record.key].push_back(record);
    }
}

void loadTable(const std::string& path, std::set<std::string>& characters, QuoteTable& table,
               bool replace) {
    CSVReader reader(',', '"');
    reader.parseFile(path);
    const int rows = reader.getRowCount();
    if (replace)
        for (int r = 0; r < rows; ++r)
            if (reader.getFieldCount(r) >= 3) {
                // Both orders of the names are cleared, since each row is stored under both.
                table[reader.getCell(r, 0) + reader.getCell(r, 1)].clear();
                table[reader.getCell(r, 1) + reader.getCell(r, 0)].clear();
            }
    for (int r = 0; r < rows; ++r) {
        const int fields = reader.getFieldCount(r);
        if (fields < 3) continue;
        const std::string first = reader.getCell(r, 0), second = reader.getCell(r, 1);
        std::string text = withLineFeeds(reader.getCell(r, 2));
        std::string author = fields >= 4 ? reader.getCell(r, 3) : std::string();
        utf8::split(characters, text);
        utf8::split(characters, author);
        // A row for Ann and Bob is found under AnnBob and BobAnn alike, and each copy carries the
        // key it is stored under.
        table[first + second].push_back(QuoteRecord{first + second, text, author});
        table[second + first].push_back(QuoteRecord{second + first, text, author});
    }
}

std::vector<QuoteRecord> findRecords(const QuoteTable& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? std::vector<QuoteRecord>() : it->second;
}

QuoteRecord getRandomRecord(const QuoteTable& table, const std::string& key) {
    auto it = table.find(key);
    if (it != table.end() && !it->second.empty()) return it->second[drawIndex(it->second.size())];
    // Recurses at most once, because the second call has the empty key and falls through to the
    // empty record.
    if (!key.empty()) return getRandomRecord(table, std::string());
    return QuoteRecord();
}

}  // namespace Quotes

QuoteRecord pickRandomQuote(const std::vector<std::string>& keys, const QuoteTable& table) {
    if (keys.empty()) return QuoteRecord();
    // Keys weigh the same however many records they have: given keys with 1 and 9 records, the
    // single record comes up half the time and each of the nine 1 time in 18.
    return Quotes::getRandomRecord(table, keys[drawIndex(keys.size())]);
}
