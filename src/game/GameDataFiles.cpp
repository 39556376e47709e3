/*
 * Turns game data files into bounded text and parsed XML, and reads single values out of that XML.
 * Text passes through a chain in which each step must succeed before the next runs: a size-limited
 * read, an emptiness and nesting check, then the parse. Failures there are logged and reported as
 * false, so callers need only test the result. Separate helpers vet and resolve references between
 * files. Record files take their own path: the read reports why it failed, and the guard uses that
 * reason to decide how the bad file is kept aside.
 */
#include "game/GameDataFiles.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>

#include <tinyxml.h>

#include "app/Device.h"
#include "ofLog.h"
#include "utils/AtomicFile.h"
#include "utils/ResourceAccess.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace gamedata {

bool readDataFile(const std::string& path, std::string& out) {
    out.clear();
    if (path.empty()) return false;
    // Size and kind are checked on the opened file when it is read from disk; a text a device
    // serves from elsewhere is held to the same bound after it is read.
    resource_access::FileReadBound bound(kMaxFileBytes);
    // The bound must be in scope before this call, because its outcome is what later tells a wrong
    // file kind or size from an ordinary read failure. Every failing branch leaves the output
    // empty.
    if (!resource_access::readFile(path, out)) {
        out.clear();
        if (bound.outcome() == resource_access::FileRead::NotRegular) {
            ofLog(OF_WARNING, "game data: %s is not a regular file; not read", path.c_str());
            return false;
        }
        if (bound.outcome() == resource_access::FileRead::TooLarge) {
            ofLog(OF_WARNING, "game data: %s is larger than %u bytes; not read", path.c_str(),
                  static_cast<unsigned>(kMaxFileBytes));
            return false;
        }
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

bool parseDataXml(const std::string& text, TiXmlDocument& document, const std::string& where) {
    document.Clear();
    if (text.empty()) {
        ofLog(OF_WARNING, "game data: %s is empty", where.c_str());
        return false;
    }
    // Depth is measured on the raw text before parsing, since TinyXML descends recursively and
    // deep nesting would use up the stack. The parse call below relies on this check having been
    // made.
    if (::xmlNestingDepth(text, kMaxXmlDepth) > kMaxXmlDepth) {
        ofLog(OF_WARNING, "game data: %s nests elements deeper than %d; not read", where.c_str(),
              kMaxXmlDepth);
        return false;
    }
    if (!parseXmlTextOfCheckedDepth(text, &document)) {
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

// Walks the reference segment by segment between slashes and refuses one that is exactly two dots:
// "a/../b" fails, while "a/..b" passes. An empty reference passes too. A zero character is refused
// because C file functions would end the path there.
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

// An empty result means the reference could not be resolved, so callers must test for it before
// using the path.
std::string resolveReference(const std::string& referrer, const std::string& reference) {
    // no root in front: the referrer's own folder stands in for it
    std::string resolved;
    if (!resolveResourcePathUnder(std::string(), referrer, reference, resolved)) return std::string();
    return resolved;
}

// A missing attribute gives the default silently; one without a leading number, such as "abc" or
// "-", gives it with a warning. Text after a number only warns: "12px" yields 12.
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
        // Accumulation stops once the value passes 2147483648, so it cannot overflow, while the
        // loop still consumes the remaining digits. "99999999999" stops at 9999999999 and is then
        // clamped to INT_MAX; "-2147483648" is kept exactly.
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

// TinyXML returns null unless the first child is text, so an empty element also yields the
// default.
std::string elementText(const TiXmlElement* element, const std::string& defaultValue) {
    if (!element) return defaultValue;
    const char* text = element->GetText();
    return text ? std::string(text) : defaultValue;
}

RecordRead readRecordFile(Device& device, const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    resource_access::FileReadBound bound(maxBytes);
    const bool read = device.readFile(path, out);
    if (read && out.size() <= maxBytes) return RecordRead::Read;
    out.clear();
    out.shrink_to_fit();
    // A successful read gets here only when its text exceeded the limit, hence the second test.
    if (bound.outcome() == resource_access::FileRead::TooLarge || read) {
        ofLog(OF_ERROR, "%s is larger than %zu bytes; not read", path.c_str(), maxBytes);
        return RecordRead::TooLarge;
    }
    if (bound.outcome() == resource_access::FileRead::NotRegular)
        ofLog(OF_ERROR, "%s is no regular file; not read", path.c_str());
    return RecordRead::Unreadable;
}

// Keeps at most one copy per guard. After a failed attempt the state is Blocked, not Kept, so a
// later call tries again.
void BadFileGuard::unusable(const std::string& path, const char* owner, RecordRead why) {
    if (state_ == State::Kept) {
        ofLog(OF_ERROR, "%s: %s cannot be read; a copy was kept already", owner, path.c_str());
        return;
    }
    // An oversized file is moved instead of copied, which avoids duplicating its bulk. An empty
    // name returned means that neither worked.
    const std::string aside =
        keepBadFileAside(path, why == RecordRead::TooLarge ? BadFileKeeping::Move : BadFileKeeping::Copy);
    state_ = aside.empty() ? State::Blocked : State::Kept;
    ofLog(OF_ERROR, "%s: %s cannot be read; %s%s", owner, path.c_str(),
          aside.empty() ? "it could not be kept aside and will not be overwritten" : "kept as ", aside.c_str());
}

}  // namespace gamedata
