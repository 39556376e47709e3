#pragma once
// Lightweight handle of one JSON value: the node (null for an absent value) and the
// document it belongs to. Readers of an absent value give their default and navigation
// from it gives absent values, so chains such as
//   doc.getMember("a").getMember("b").asIntOr(3)
// never fail. Handles are copied freely and become invalid with their document.
#include <string>

#include "utils/json/JsonNode.h"

class JsonDocument;

class JsonValue {
public:
    // The document must not be null.
    JsonValue(JsonNode* node, JsonDocument* json);

    // First child with that exact name; absent when none.
    JsonValue getMember(const char* name) const;
    JsonValue getMember(const std::string& name) const { return getMember(name.c_str()); }
    // The member with that name, or a new child of the given type appended as the last
    // child. An empty name always appends (array elements). Absent for an absent value.
    JsonValue getOrAddMember(const char* name, int type) const;
    JsonValue getOrAddMember(const std::string& name, int type) const {
        return getOrAddMember(name.c_str(), type);
    }
    // Element of an array by 0-based index (a negative index gives the first element);
    // absent past the end and for other types.
    JsonValue getElement(int index) const;
    JsonValue firstChild() const;
    JsonValue nextSibling() const;
    int childCount() const;
    // Member name, "" when the value has none.
    std::string getName() const;

    std::string asString() const { return asStringOr(std::string()); }
    std::string asStringOr(const std::string& defaultValue) const;
    int asInt() const { return asIntOr(0); }
    int asIntOr(int defaultValue) const;
    float asFloat() const { return asFloatOr(0.0f); }
    float asFloatOr(float defaultValue) const;
    bool asBool() const { return asBoolOr(false); }
    bool asBoolOr(bool defaultValue) const;

    // Replaces the text of a string value (other types are left alone); the text is
    // copied into the document, an empty text leaves no text at all.
    void setString(const char* text) const;
    void setString(const std::string& text) const { setString(text.c_str()); }

    // This value written as JSON without its member name; lineBreak "" gives one line.
    std::string toJson(const std::string& lineBreak = std::string()) const;

    bool isAbsent() const { return m_node_ == nullptr; }
    // Type code of the value (JSON_NULL also for an absent value).
    int getType() const { return m_node_ ? m_node_->type : JSON_NULL; }
    JsonNode* getNode() const { return m_node_; }
    JsonDocument* getDocument() const { return json_; }

private:
    JsonNode* m_node_;
    JsonDocument* json_;
};
