#pragma once
// One value of a parsed JSON tree. Nodes live in their document's block allocator and are
// never freed one by one; children keep document order and are appended through the
// last-child link.
#include <cstdint>

// Type codes stored in every node (and passed to getOrAddMember). Code 5 is not used.
enum JsonType {
    JSON_NULL = 0,
    JSON_OBJECT = 1,
    JSON_ARRAY = 2,
    JSON_STRING = 3,
    JSON_INT = 4,
    JSON_FLOAT = 6,
    JSON_BOOL = 7
};

struct JsonNode {
    JsonNode* parent;
    JsonNode* nextSibling;
    JsonNode* firstChild;
    JsonNode* lastChild;
    const char* name;   // null for array elements and the root
    union {
        const char* text;  // JSON_STRING: NUL-terminated UTF-8, may be null
        int32_t intValue;  // JSON_INT
        float floatValue;  // JSON_FLOAT
        int32_t boolValue; // JSON_BOOL: 0 or 1
    };
    int type;

    // Makes this node an empty value of the given type: no links, no name, value 0.
    void reset(int valueType) {
        parent = nextSibling = firstChild = lastChild = nullptr;
        name = nullptr;
        text = nullptr;
        type = valueType;
    }

    void appendChild(JsonNode* child) {
        child->parent = this;
        child->nextSibling = nullptr;
        if (lastChild) lastChild->nextSibling = child;
        else firstChild = child;
        lastChild = child;
    }
};
