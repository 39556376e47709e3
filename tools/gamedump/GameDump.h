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
