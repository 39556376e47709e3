// Parses arbitrary bytes as a JSON document and writes it back in both forms. A text
// that parsed must give written text that parses again to a tree of the same shape.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utils/json/JsonDocument.h"

namespace {

// Lists node types and nesting so two trees can be compared by shape.
void shape(const JsonNode* node, std::string& out) {
    for (; node; node = node->nextSibling) {
        // Infinite floats are written as null.
        int type = node->type;
        if (type == JSON_FLOAT && !std::isfinite(node->floatValue)) type = JSON_NULL;
        out += static_cast<char>('0' + type);
        if (node->firstChild) {
            out += '(';
            shape(node->firstChild, out);
            out += ')';
        }
    }
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    JsonDocument doc(text);
    const std::string compact = doc.toJson();
    const std::string indented = doc.toJson("\n");
    if (!doc.getRootNode()) {
        check(doc.getErrorDescription() != nullptr && doc.getErrorLine() >= 1);
        check(compact.empty());
        return 0;
    }
    check(doc.getErrorDescription() == nullptr);

    // Reading every member through the handles must be safe.
    for (JsonValue v = doc.getRoot().firstChild(); !v.isAbsent(); v = v.nextSibling()) {
        (void)v.asStringOr("x");
        (void)v.asIntOr(1);
        (void)v.asFloatOr(1.0f);
        (void)v.asBoolOr(true);
        (void)doc.getMember(v.getName());
    }

    // The shape comparison recurses, so it is kept to modest depths.
    const bool shallow = size < 4096;
    std::string original;
    if (shallow) shape(doc.getRootNode(), original);
    for (const std::string* written : {&compact, &indented}) {
        JsonDocument again(*written);
        check(again.getErrorDescription() == nullptr);
        if (shallow) {
            std::string copy;
            shape(again.getRootNode(), copy);
            check(copy == original);
        }
    }

    // Editing must keep the document writable.
    JsonValue added = doc.getOrAddMember("fuzz", JSON_STRING);
    added.setString("\"\\\n");
    JsonDocument edited(doc.toJson());
    check(edited.getErrorDescription() == nullptr);
    return 0;
}
