#pragma once
// Quote and message tables read from comma-separated files: records of (key, text, author)
// listed under a key, and drawn from at random.
#include <map>
#include <set>
#include <string>
#include <vector>

struct QuoteRecord {
    std::string key;
    std::string text;
    std::string author;
};

using QuoteTable = std::map<std::string, std::vector<QuoteRecord>>;

namespace Quotes {

// Rows of key, text[, author]. With replace, the lists of the keys the file holds are
// emptied first. "\n" in a text becomes a line feed. Every character of the texts and
// authors is added to characters (one-character UTF-8 texts).
void loadKeyTable(const std::string& path, std::set<std::string>& characters, QuoteTable& table,
                  bool replace);
// Rows of name1, name2, text[, author], stored under name1 + name2 and under name2 + name1.
void loadTable(const std::string& path, std::set<std::string>& characters, QuoteTable& table,
               bool replace);
// The key's records, or an empty list.
std::vector<QuoteRecord> findRecords(const QuoteTable& table, const std::string& key);
// A record drawn uniformly from the key's list; a key without records falls back to the
// records of the empty key, and that to a record of three empty texts.
QuoteRecord getRandomRecord(const QuoteTable& table, const std::string& key);

}  // namespace Quotes

// A key drawn uniformly from keys, then a random record of it (an empty record for an
// empty list).
QuoteRecord pickRandomQuote(const std::vector<std::string>& keys, const QuoteTable& table);
