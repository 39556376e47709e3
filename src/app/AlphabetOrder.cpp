/*
 * Orders names by an alphabet's own list of positions instead of by character code. load numbers
 * the listed texts, less compares two names by the positions of their sort keys, and
 * compareLocalizedNames feeds it the localized and letter-mapped texts.
 */
#include "app/AlphabetOrder.h"

#include <tinyxml.h>

#include "app/Localization.h"
#include "utils/Utf8.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

void AlphabetOrder::load(const std::string& path) {
    sortOrder_.clear();
    TiXmlDocument document;
    if (!loadLocalizationXml(path, document)) return;
    load(document);
}

void AlphabetOrder::load(const TiXmlDocument& document) {
    sortOrder_.clear();
    const TiXmlElement* root = document.FirstChildElement("Alphabet");
    if (!root) return;
    lexicalOrder_ = getXmlAttribute(root, "lexical_order", "true") == "true";
    int32_t position = 0;
    for (const TiXmlElement* key = root->FirstChildElement("SortOrder"); key;
         key = key->NextSiblingElement("SortOrder")) {
        sortOrder_[getXmlText(key, "")] = position++;
    }
}

std::string AlphabetOrder::sortKey(const std::string& text) const {
    // The key is lower-cased but the list is stored as written, so its entries match only in lower
    // case.
    return toLower(lexicalOrder_ ? utf8::firstChar(text) : text);
}

bool AlphabetOrder::less(const std::string& a, const std::string& b) const {
    auto first = sortOrder_.find(sortKey(a));
    auto second = sortOrder_.find(sortKey(b));
    bool firstListed = first != sortOrder_.end();
    bool secondListed = second != sortOrder_.end();
    // Names with the same key are equal here: with first-letter keys, neither of two names
    // starting alike comes before the other.
    if (firstListed && secondListed) return first->second < second->second;
    // Listed names come before unlisted ones.
    if (firstListed != secondListed) return firstListed;
    return a < b;
}

bool compareLocalizedNames(const std::string& firstKey, const std::string& secondKey,
                           const AlphabetOrder& order) {
    const Localization* localization = Localization::instance();
    // Without a Localization the raw keys are compared.
    if (!localization) return order.less(firstKey, secondKey);
    const Alphabet& letters = localization->alphabet();
    return order.less(letters.translate(localization->getString(firstKey)),
                      letters.translate(localization->getString(secondKey)));
}
