#include "utils/PlistReader.h"

#include <vector>

#include <tinyxml.h>

#include "utils/XmlUtils.h"

namespace {

// root + path, with one "/" between them unless the path starts with a separator.
std::string resourcePath(const std::string& root, const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return root + path;
    return root + "/" + path;
}

// The parts of a dotted path: "a.b" -> a, b; "a." -> a; "a..b" -> a, "", b; "" -> none.
std::vector<std::string> splitKeyPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) dot = path.size();
        parts.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

// The element after the "key" child whose text is name, or null.
const TiXmlElement* plistValueOf(const TiXmlElement* dict, const std::string& name) {
    for (const TiXmlElement* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key"))
        if (getXmlText(key, std::string()) == name) return key->NextSiblingElement();
    return nullptr;
}

}  // namespace

std::string PlistReader::getValue(const std::string& fileName, const std::string& keyPath) {
    TiXmlDocument doc;
    if (!loadXmlFile(&doc, resourcePath(resourceRoot_, fileName))) return std::string();
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* current = root ? root->FirstChildElement() : nullptr;
    if (!current) return std::string();

    const std::vector<std::string> parts = splitKeyPath(keyPath);
    for (size_t i = 0; i < parts.size(); ++i) {
        const TiXmlElement* value = plistValueOf(current, parts[i]);
        if (!value) return std::string();
        const bool last = i + 1 == parts.size();
        if (last) return value->ValueStr() == "string" ? getXmlText(value, std::string()) : std::string();
        if (value->ValueStr() != "dict") return std::string();
        current = value;
    }
    return std::string();
}
