/*
 * Reads and edits a JSON tree through small handles: a lookup walks the sibling list below one
 * node and wraps the result in a new handle with the same document pointer. A miss yields a handle
 * with a null node, so the next call in a chain stops at its null check and passes the miss on.
 * Reading leaves the tree unchanged; getOrAddMember and setString modify it and take their memory
 * from the document's allocator.
 */
#include "utils/json/JsonValue.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "ofUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"

JsonValue::JsonValue(JsonNode* node, JsonDocument* json) : m_node_(node), json_(json) {
    // With NDEBUG defined this check is gone, so getOrAddMember and setString still test json_
    // before using the allocator.
    assert(json != nullptr);
}

JsonValue JsonValue::getMember(const char* name) const {
    if (!m_node_) return JsonValue(nullptr, json_);
    if (!name) name = "";
    // A linear search in which the first of several equal names wins; children without a name are
    // skipped.
    for (JsonNode* child = m_node_->firstChild; child; child = child->nextSibling)
        if (child->name && std::strcmp(child->name, name) == 0) return JsonValue(child, json_);
    return JsonValue(nullptr, json_);
}

JsonValue JsonValue::getOrAddMember(const char* name, int type) const {
    // Adding needs a node to add to and a document to allocate from; without them the
    // caller gets an absent value instead of a crash.
    if (!m_node_ || !json_) return JsonValue(nullptr, json_);
    if (!name) name = "";
    if (*name) {
        JsonValue found = getMember(name);
        // An existing member is returned whatever its type; the type argument counts only for a
        // new node.
        if (found.m_node_) return found;
    }
    JsonBlockAllocator& allocator = json_->allocator();
    JsonNode* node = static_cast<JsonNode*>(allocator.allocateNode(sizeof(JsonNode)));
    node->reset(type);
    if (*name) node->name = allocator.copyText(name);
    m_node_->appendChild(node);
    return JsonValue(node, json_);
}

JsonValue JsonValue::getElement(int index) const {
    if (!m_node_ || m_node_->type != JSON_ARRAY) return JsonValue(nullptr, json_);
    JsonNode* child = m_node_->firstChild;
    // Index 2 takes two steps along the list, so looping over getElement costs quadratic time,
    // while firstChild and nextSibling visit each child once.
    for (int i = 0; i < index && child; ++i) child = child->nextSibling;
    return JsonValue(child, json_);
}

JsonValue JsonValue::firstChild() const {
    return JsonValue(m_node_ ? m_node_->firstChild : nullptr, json_);
}

JsonValue JsonValue::nextSibling() const {
    return JsonValue(m_node_ ? m_node_->nextSibling : nullptr, json_);
}

int JsonValue::childCount() const {
    if (!m_node_) return 0;
    int n = 0;
    for (JsonNode* child = m_node_->firstChild; child; child = child->nextSibling) ++n;
    return n;
}

std::string JsonValue::getName() const {
    return m_node_ && m_node_->name ? std::string(m_node_->name) : std::string();
}

std::string JsonValue::asStringOr(const std::string& defaultValue) const {
    if (!m_node_) return defaultValue;
    switch (m_node_->type) {
    case JSON_NULL: return "null";
    // A string node without text gives the default, so asStringOr("x") returns "x" after
    // setString(""). A JSON null instead gives the word "null".
    case JSON_STRING: return m_node_->text ? std::string(m_node_->text) : defaultValue;
    case JSON_INT: return ofToString(m_node_->intValue);
    case JSON_FLOAT: return ofToStringPrecision(m_node_->floatValue, 7);
    case JSON_BOOL: return m_node_->boolValue ? "true" : "false";
    default: return defaultValue;
    }
}

namespace {
// Truncates toward zero; values outside the int range saturate and NaN gives 0, where a
// plain conversion would be undefined.
int truncateFloat(float f) {
    if (std::isnan(f)) return 0;
    // 2^31 is exact as a float but the int maximum 2147483647 is not, hence the comparison with >=
    // against 2^31.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}
}  // namespace

int JsonValue::asIntOr(int defaultValue) const {
    if (!m_node_) return defaultValue;
    if (m_node_->type == JSON_INT) return m_node_->intValue;
    if (m_node_->type == JSON_FLOAT) return truncateFloat(m_node_->floatValue);
    return defaultValue;
}

float JsonValue::asFloatOr(float defaultValue) const {
    if (!m_node_) return defaultValue;
    if (m_node_->type == JSON_FLOAT) return m_node_->floatValue;
    // Integers beyond 2^24 may be rounded: 16777217 becomes 16777216.
    if (m_node_->type == JSON_INT) return static_cast<float>(m_node_->intValue);
    return defaultValue;
}

bool JsonValue::asBoolOr(bool defaultValue) const {
    // Numbers are not converted, so an integer 1 gives the default.
    if (!m_node_ || m_node_->type != JSON_BOOL) return defaultValue;
    return m_node_->boolValue != 0;
}

void JsonValue::setString(const char* text) const {
    if (!m_node_ || m_node_->type != JSON_STRING || !json_) return;
    if (!text || !*text) m_node_->text = nullptr;
    else m_node_->text = json_->allocator().copyText(text);
}

std::string JsonValue::toJson(const std::string& lineBreak) const {
    // An absent value gives an empty string, not "null", because the writer returns before writing
    // anything.
    return JsonWriter::toJson(m_node_, lineBreak, false);
}
