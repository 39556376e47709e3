#pragma once
// One value of a parsed JSON tree. Nodes live in their document's block allocator and are
// never freed one by one; children keep document order and are appended through the
// last-child link.
//
// A node is five words: an object or array holds no value of its own, so its last-child
// link shares the value's word. The parser keeps the open containers on a stack of its own
// instead of a parent link in every node.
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
    JsonNode* nextSibling;
    JsonNode* firstChild;
    const char* name;   // null for array elements and the root
    union {
        const char* text;     // JSON_STRING: NUL-terminated UTF-8, may be null
        int32_t intValue;     // JSON_INT
        float floatValue;     // JSON_FLOAT
        int32_t boolValue;    // JSON_BOOL: 0 or 1
        JsonNode* lastChild;  // JSON_OBJECT, JSON_ARRAY: valid while firstChild is set
    };
    int type;

    static bool isContainer(int valueType) {
        return valueType == JSON_OBJECT || valueType == JSON_ARRAY;
    }

    // Makes this node an empty value of the given type: no links, no name, value 0.
    void reset(int valueType) {
        nextSibling = firstChild = nullptr;
        name = nullptr;
        text = nullptr;
        type = valueType;
    }

    void appendChild(JsonNode* child) {
        child->nextSibling = nullptr;
        if (isContainer(type)) {
            if (firstChild) lastChild->nextSibling = child;
            else firstChild = child;
            lastChild = child;
            return;
        }
        // A scalar keeps its value in the shared word; children added to one (which
        // nothing reads) are appended by walking the list.
        if (!firstChild) {
            firstChild = child;
            return;
        }
        JsonNode* last = firstChild;
        while (last->nextSibling) last = last->nextSibling;
        last->nextSibling = child;
    }
};
