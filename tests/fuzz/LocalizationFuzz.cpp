// Parses arbitrary bytes as each of the localisation's XML files (strings with and without
// the game-specific flag, links, substitutions, letter map and sort order) and uses what was
// read: translation through the letter map, sort keys and the order between all texts, and
// splitting every text into a character set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Alphabet.h"
#include "app/AlphabetOrder.h"
#include "app/Localization.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    utf8::CharacterSet characters;
    utf8::split(characters, text);
    utf8::join(characters);

    TiXmlDocument document;
    if (!parseXmlText(text, &document)) return 0;

    Localization::StringTable strings;
    Localization::readStrings(document, false, "windows", strings);
    Localization::readStrings(document, true, "mac", strings);
    Localization::StringTable links;
    Localization::readLinks(document, links);
    Localization::StringTable substitutions;
    Localization::readSubstitutions(document, substitutions);

    Alphabet alphabet;
    alphabet.load(document);
    AlphabetOrder order;
    order.load(document);

    std::vector<std::string> names;
    for (const auto& entry : strings) names.push_back(alphabet.translate(entry.second));
    for (const auto& entry : alphabet.letters()) names.push_back(entry.first);
    for (const auto& entry : order.sortOrder()) names.push_back(entry.first);
    if (names.size() > 64) names.resize(64);
    for (const std::string& a : names) {
        utf8::split(characters, a);
        order.sortKey(a);
        for (const std::string& b : names) {
            // A strict order never holds both ways.
            if (order.less(a, b) && order.less(b, a)) __builtin_trap();
        }
    }
    stripPipeMarks(text);
    return 0;
}
