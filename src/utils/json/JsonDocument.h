#pragma once
// A parsed JSON text. The document keeps one copy of the text, parses it in one pass in
// place (string values and names point into the rewritten copy) and keeps every node in
// its own block allocator. Values are read and edited through JsonValue handles, which
// live no longer than their document.
//
// The parser is lenient about separators (members may be separated by ",", ";" or
// nothing; a name may be followed by ":", "=" or nothing) but strict about the first
// byte, numbers, escapes and brackets. Errors never throw: the root stays null and the
// error position, description (one of the JsonError texts) and line are kept.
#include <string>

#include "utils/json/JsonBlockAllocator.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

class JsonDocument {
public:
    // Copies and parses the text; an empty text parses as "{}". The text ends at its
    // first NUL byte.
    explicit JsonDocument(const char* text);
    explicit JsonDocument(const std::string& text);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Member of the root (absent when there is no root or no such member).
    JsonValue getMember(const char* name);
    JsonValue getMember(const std::string& name) { return getMember(name.c_str()); }
    // Member of the root, added when missing; absent when the document has no root.
    JsonValue getOrAddMember(const char* name, int type);
    JsonValue getOrAddMember(const std::string& name, int type) {
        return getOrAddMember(name.c_str(), type);
    }
    // True when there is no root or the root has no children.
    bool isEmpty() const;
    // The root written back; lineBreak "" gives the compact one-line form.
    std::string toJson(const std::string& lineBreak = std::string()) const;

    JsonNode* getRootNode() const { return m_root_; }
    JsonValue getRoot() { return JsonValue(m_root_, this); }
    // Position of the error inside the text copy, null when the parse succeeded.
    const char* getErrorPosition() const { return m_errorPosition_; }
    // Byte offset of the error from the start of the text, -1 when there is none.
    long getErrorOffset() const { return m_errorPosition_ ? m_errorPosition_ - m_text_ : -1; }
    // One of the JsonError texts, null when the parse succeeded.
    const char* getErrorDescription() const { return m_errorDescription_; }
    // 1-based line of the error (0 when there is none).
    int getErrorLine() const { return m_errorLine_; }

    JsonBlockAllocator& allocator() { return m_allocator_; }

private:
    void init(const char* text, std::size_t length);
    void parse(std::size_t length);
    void fail(char* position, const char* description, int line);

    char* m_text_ = nullptr;
    std::size_t m_textLength_ = 0;
    JsonBlockAllocator m_allocator_;
    JsonNode* m_root_ = nullptr;
    char* m_errorPosition_ = nullptr;
    const char* m_errorDescription_ = nullptr;
    int m_errorLine_ = 0;
};
