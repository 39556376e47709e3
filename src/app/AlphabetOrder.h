#pragma once
// The sort order of a language's alphabet. "alphabet.xml" lists sort keys in order:
//   <Alphabet lexical_order="true"><SortOrder>a</SortOrder><SortOrder>b</SortOrder>...</Alphabet>
// With lexical order only the first character of a text decides its place; otherwise the
// whole text is looked up. Texts whose key is listed come first, in list order; the others
// follow in byte order.
#include <cstdint>
#include <map>
#include <string>

class TiXmlDocument;

class AlphabetOrder {
public:
    AlphabetOrder() = default;

    // Empties the sort order and reads the file through the device. With the root element
    // "Alphabet" present the lexical flag is taken from "lexical_order" (only the exact text
    // "true" is true; missing means true); without it the flag keeps its value. A key listed
    // twice keeps its last position.
    void load(const std::string& path);
    // The same from a parsed document.
    void load(const TiXmlDocument& document);

    // The text a name is sorted (and grouped) under: its first character or, without lexical
    // order, the whole text; lower-cased per byte (ASCII letters only).
    std::string sortKey(const std::string& text) const;

    // Strict weak order: listed keys by position (equal positions are equivalent) before
    // unlisted ones; two unlisted texts compare byte by byte.
    bool less(const std::string& a, const std::string& b) const;

    bool lexicalOrder() const { return lexicalOrder_; }
    void setLexicalOrder(bool lexical) { lexicalOrder_ = lexical; }
    const std::map<std::string, int32_t>& sortOrder() const { return sortOrder_; }

private:
    bool lexicalOrder_ = true;
    std::map<std::string, int32_t> sortOrder_;
};

// Compares two keys by their translated names: each key is translated by the process-wide
// localisation, passed through its letter map and ordered with `order`. Without a published
// localisation the keys themselves are ordered.
bool compareLocalizedNames(const std::string& firstKey, const std::string& secondKey,
                           const AlphabetOrder& order);
