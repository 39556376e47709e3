/*
 * Loads a map from characters to replacement texts and applies it to a string in a single pass, so
 * replaced text is not translated again.
 */
#include "app/Alphabet.h"

#include <tinyxml.h>

#include "app/Localization.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

void Alphabet::load(const std::string& path) {
    // Cleared here as well, because a failed read returns before the other overload runs.
    letters_.clear();
    TiXmlDocument document;
    if (!loadLocalizationXml(path, document)) return;
    load(document);
}

void Alphabet::load(const TiXmlDocument& document) {
    letters_.clear();
    const TiXmlElement* root = document.FirstChildElement("Alphabet");
    if (!root) return;
    for (const TiXmlElement* letter = root->FirstChildElement("Letter"); letter;
         letter = letter->NextSiblingElement("Letter")) {
        letters_[getXmlAttribute(letter, "name", "")] = getXmlText(letter, "");
    }
}

std::string Alphabet::translate(const std::string& text) const {
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The length comes from the lead byte; for a character cut short at the end, substr takes
        // what is left.
        std::size_t length = static_cast<std::size_t>(utf8::charLength(static_cast<unsigned char>(text[pos])));
        std::string character = text.substr(pos, length);
        auto it = letters_.find(character);
        result += it != letters_.end() ? it->second : character;
        pos += length;
    }
    return result;
}
