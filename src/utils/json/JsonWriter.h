#pragma once
// Writes a JSON tree back as text. With an empty line break the output is one line:
//   { "a" : 1, "b" : [ 1, 2 ] }
// With a line break L, containers open with L and members are indented two spaces per
// level. Deep trees are written without recursion.
#include <string>

#include "utils/json/JsonNode.h"

struct JsonWriter {
    // Appends node (nothing for a null node) to out; withName writes the node's member
    // name in front when it has one.
    static void write(const JsonNode* node, const std::string& lineBreak, bool withName,
                      std::string& out);
    static std::string toJson(const JsonNode* node, const std::string& lineBreak, bool withName);
    // Appends text escaped for a JSON string (without the quotes).
    static void appendEscaped(const char* text, std::string& out);
};
