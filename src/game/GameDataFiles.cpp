#include "game/GameDataFiles.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>

#include <tinyxml.h>

#include "ofLog.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace gamedata {

bool readDataFile(const std::string& path, std::string& out) {
    out.clear();
    if (path.empty()) return false;
    // Size and kind are checked on disk when the file is there; a device that serves files
    // from elsewhere is trusted with its own limits.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            ofLog(OF_WARNING, "game data: %s is not a regular file; not read", path.c_str());
            return false;
        }
        if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
            ofLog(OF_WARNING, "game data: %s is larger than %u bytes; not read", path.c_str(),
                  static_cast<unsigned>(kMaxFileBytes));
            return false;
        }
    }
    if (!resource_access::readFile(path, out)) {
        out.clear();
        ofLog(OF_WARNING, "game data: cannot read %s", path.c_str());
        return false;
    }
    if (out.size() > kMaxFileBytes) {
        out.clear();
        ofLog(OF_WARNING, "game data: %s is larger than %u bytes; not read", path.c_str(),
              static_cast<unsigned>(kMaxFileBytes));
        return false;
    }
    return true;
}

namespace {

// Moves i past the first occurrence of `end` at or after i (to the end of the text when
// there is none).
std::size_t skipPast(const std::string& text, std::size_t i, const char* end) {
    std::size_t at = text.find(end, i);
    return at == std::string::npos ? text.size() : at + std::char_traits<char>::length(end);
}

}  // namespace

int xmlNestingDepth(const std::string& text, int limit) {
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            i = skipPast(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = skipPast(text, i + 9, "]]>");
        } else if (i + 1 < n && (text[i + 1] == '!' || text[i + 1] == '?')) {
            i = skipPast(text, i + 2, ">");
        } else if (i + 1 < n && text[i + 1] == '/') {
            if (depth > 0) --depth;
            i = skipPast(text, i + 2, ">");
        } else {
            // an opening tag: up to its ">" outside quotes; "/>" closes it at once
            char quote = 0;
            char previous = 0;
            std::size_t j = i + 1;
            bool closed = false;
            for (; j < n; ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    closed = previous == '/';
                    break;
                }
                previous = c;
            }
            if (!closed) {
                ++depth;
                if (depth > deepest) deepest = depth;
                if (deepest > limit) return deepest;
            }
            i = j < n ? j + 1 : n;
        }
    }
    return deepest;
}

bool parseDataXml(const std::string& text, TiXmlDocument& document, const std::string& where) {
    document.Clear();
    if (text.empty()) {
        ofLog(OF_WARNING, "game data: %s is empty", where.c_str());
        return false;
    }
    if (xmlNestingDepth(text, kMaxXmlDepth) > kMaxXmlDepth) {
        ofLog(OF_WARNING, "game data: %s nests elements deeper than %d; not read", where.c_str(),
              kMaxXmlDepth);
        return false;
    }
    if (!parseXmlText(text, &document)) {
        ofLog(OF_WARNING, "game data: %s is not well-formed XML (%s, row %d)", where.c_str(),
              document.ErrorDesc() ? document.ErrorDesc() : "", document.ErrorRow());
        return false;
    }
    return true;
}

bool loadDataXml(const std::string& path, TiXmlDocument& document) {
    std::string text;
    if (!readDataFile(path, text)) return false;
    return parseDataXml(text, document, path);
}

bool isSafeReference(const std::string& reference) {
    if (reference.find('\\') != std::string::npos) return false;
    if (reference.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = reference.find('/', start);
        std::size_t end = slash == std::string::npos ? reference.size() : slash;
        if (reference.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string resolveReference(const std::string& referrer, const std::string& reference) {
    if (!isSafeReference(reference)) {
        ofLog(OF_WARNING, "game data: %s names the path \"%s\", which leaves its folder; ignored",
              referrer.c_str(), reference.c_str());
        return std::string();
    }
    return resolveRelativePath(referrer, reference);
}

int readIntAttribute(const TiXmlElement* element, const char* name, int defaultValue,
                     const std::string& where) {
    if (!element || !name) return defaultValue;
    const char* text = element->Attribute(name);
    if (!text) return defaultValue;
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        ofLog(OF_WARNING, "game data: %s: attribute %s=\"%s\" is not a number; %d used",
              where.c_str(), name, text, defaultValue);
        return defaultValue;
    }
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p)
        ofLog(OF_WARNING, "game data: %s: attribute %s=\"%s\" has text after its number; %d used",
              where.c_str(), name, text, static_cast<int>(value));
    return static_cast<int>(value);
}

std::string elementText(const TiXmlElement* element, const std::string& defaultValue) {
    if (!element) return defaultValue;
    const char* text = element->GetText();
    return text ? std::string(text) : defaultValue;
}

}  // namespace gamedata
