#pragma once
// Writes a JSON tree back as text. With an empty line break the output is one line:
//   { "a" : 1, "b" : [ 1, 2 ] }
// With a line break L, containers open with L and members are indented two spaces per
// level. Deep trees are written without recursion, in one pass; the output string grows by
// doubling from sizeHint bytes (the size expected, when the caller knows it).
#include <cstddef>
#include <string>

#include "utils/json/JsonNode.h"

struct JsonWriter {
    // Appends node (nothing for a null node) to out; withName writes the node's member
    // name in front when it has one.
    static void write(const JsonNode* node, const std::string& lineBreak, bool withName,
                      std::string& out, std::size_t sizeHint = 0);
    static std::string toJson(const JsonNode* node, const std::string& lineBreak, bool withName,
                              std::size_t sizeHint = 0);
    // Appends text escaped for a JSON string (without the quotes).
    static void appendEscaped(const char* text, std::string& out);

    // Room formatFloat needs.
    static const int kFloatBufferSize = 64;
    // A finite float as printf's "%f" writes it (its double value, six digits after the
    // point), into buf; returns the length.
    static int formatFloat(float value, char* buf);
};
