#include "utils/json/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Frame {
    const JsonNode* container;
    std::size_t prefix;       // indentation of the container itself
    std::size_t childPrefix;  // indentation handed to its children
};

void appendScalar(const JsonNode* node, std::string& out) {
    char buf[64];
    switch (node->type) {
    case JSON_INT:
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(node->intValue));
        out += buf;
        break;
    case JSON_FLOAT:
        // Infinity and NaN have no JSON form; they are written as null.
        if (!std::isfinite(node->floatValue)) {
            out += "null";
        } else {
            std::snprintf(buf, sizeof buf, "%f", static_cast<double>(node->floatValue));
            out += buf;
        }
        break;
    case JSON_BOOL:
        out += node->boolValue ? "true" : "false";
        break;
    case JSON_STRING:
        out += '"';
        if (node->text) JsonWriter::appendEscaped(node->text, out);
        out += '"';
        break;
    default:  // null and unknown type codes
        out += "null";
        break;
    }
}

}  // namespace

void JsonWriter::appendEscaped(const char* text, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case 0x08: out += "\\b"; break;
        case 0x0C: out += "\\f"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0D: out += "\\r"; break;
        case 0x09: out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

void JsonWriter::write(const JsonNode* node, const std::string& lineBreak, bool withName,
                       std::string& out) {
    if (!node) return;
    const bool compact = lineBreak.empty();
    std::vector<Frame> stack;
    std::size_t prefix = 0;

    for (;;) {
        // Open (or wholly write) the current node.
        if (withName && node->name) {
            out.append(prefix, ' ');
            out += '"';
            appendEscaped(node->name, out);
            out += "\" : ";
        }
        bool descended = false;
        if (node->type == JSON_OBJECT || node->type == JSON_ARRAY) {
            const bool isObject = node->type == JSON_OBJECT;
            out += isObject ? '{' : '[';
            if (compact) out += ' ';
            else out += lineBreak;
            std::size_t childPrefix = (isObject && compact) ? prefix : prefix + 2;
            if (node->firstChild) {
                stack.push_back(Frame{node, prefix, childPrefix});
                node = node->firstChild;
                prefix = childPrefix;
                withName = isObject;
                descended = true;
            } else {
                if (compact) {
                    out += isObject ? " }" : " ]";
                } else {
                    out += lineBreak;
                    out.append(prefix, ' ');
                    out += isObject ? '}' : ']';
                }
            }
        } else {
            appendScalar(node, out);
        }
        if (descended) continue;

        // Move on to the next sibling, closing every container that has none left.
        for (;;) {
            if (stack.empty()) return;
            const Frame& frame = stack.back();
            if (node->nextSibling) {
                out += ',';
                if (compact) out += ' ';
                else out += lineBreak;
                node = node->nextSibling;
                prefix = frame.childPrefix;
                withName = frame.container->type == JSON_OBJECT;
                break;
            }
            const bool isObject = frame.container->type == JSON_OBJECT;
            if (compact) {
                out += isObject ? " }" : " ]";
            } else {
                out += lineBreak;
                out.append(frame.prefix, ' ');
                out += isObject ? '}' : ']';
            }
            node = frame.container;
            prefix = frame.prefix;
            stack.pop_back();
        }
    }
}

std::string JsonWriter::toJson(const JsonNode* node, const std::string& lineBreak, bool withName) {
    std::string out;
    write(node, lineBreak, withName, out);
    return out;
}
