#pragma once
// The JSON form of a game definition:
//   {"packageList": path, "firstGame": name,
//    "chains": [[name, ...], ...],
//    "packages": [{"name", "file", "next", "chain", "unlocked", "canOpen", "resetsNext",
//                  "inheritProgress", "gameType", "layout", "save", "version", "specTotal",
//                  "reactionsAreCsv", "startElements", "resetElements", "neededArtifacts",
//                  "properties", "actions", "groups", "elements", "reactions"}, ...]}
// Packages in name order; elements, groups and reactions in their tables' order.
#include <string>

class PackageList;

std::string gameDefinitionJson(const PackageList& packages);
// Quotes and escapes a text as a JSON string.
std::string jsonString(const std::string& text);

// "true" or "false".
inline const char* boolText(bool value) { return value ? "true" : "false"; }
// The texts as a JSON array of strings.
template <class Container>
std::string stringArray(const Container& names) {
    std::string out = "[";
    bool first = true;
    for (const std::string& name : names) {
        if (!first) out += ", ";
        out += jsonString(name);
        first = false;
    }
    return out + "]";
}
