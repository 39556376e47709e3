/*
 * Turns TinyXML attributes and texts into typed values and back, and loads, checks and prints
 * whole documents. The readers fetch a C string first, return the caller's default when it is
 * null, and otherwise pass it to a number, point or rectangle conversion. The typed writers format
 * their value and leave the linking to appendText. A file goes from loadXmlFile to parseXmlText,
 * which measures the nesting, and on to parseXmlTextOfCheckedDepth, where TinyXML does the
 * parsing. formatDuration uses no XML: it picks a localised pattern by the size of the duration
 * and fills it in.
 */
#include "utils/XmlUtils.h"

#include <vector>

#include "ofLog.h"
#include "ofUtils.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"

namespace {

// The number lists of attributes and texts: pieces separated by any of " ,", empty pieces
// dropped.
std::vector<std::string> numberPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // With "10, 20" the pieces are cut at 0 to 2 and 4 to 6; the blank at 3 follows the comma
    // directly, so the empty piece between them is dropped. The last piece sets start to size + 1,
    // which ends the loop.
    while (start <= text.size()) {
        std::size_t pos = text.find_first_of(" ,", start);
        if (pos == std::string::npos) pos = text.size();
        if (pos > start) pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    return pieces;
}

// The attribute's text when it is present, else null.
const char* attributeText(const TiXmlElement* element, const std::string& name) {
    if (!element || name.empty()) return nullptr;
    // The pointer leads into the element's own storage, so callers convert or copy it at once
    // instead of keeping it.
    return element->Attribute(name.c_str());
}

ofPoint pointFrom(const std::string& text, const ofPoint& defaultValue, std::size_t components) {
    ofPoint p = defaultValue;
    std::vector<std::string> pieces = numberPieces(text);
    float* slots[3] = {&p.x, &p.y, &p.z};
    // Components are replaced from the left, so a short list keeps the rest of the default: "5"
    // over (1, 2, 3) gives (5, 2, 3). components must not exceed 3, the number of slots.
    for (std::size_t i = 0; i < pieces.size() && i < components; ++i) *slots[i] = ofToFloat(pieces[i]);
    return p;
}

ofRectangle rectFrom(const std::string& text, const ofRectangle& defaultValue) {
    ofRectangle r = defaultValue;
    std::vector<std::string> pieces = numberPieces(text);
    float* slots[4] = {&r.x, &r.y, &r.width, &r.height};
    // "10 20" over a default of (0, 0, 64, 32) moves the rectangle to (10, 20) and keeps its size
    // of 64 by 32; numbers after the fourth are ignored.
    for (std::size_t i = 0; i < pieces.size() && i < 4; ++i) *slots[i] = ofToFloat(pieces[i]);
    return r;
}

TiXmlNode* appendText(TiXmlNode* node, const std::string& text) {
    // The node takes ownership of the linked text. For a null node no text object is created, so
    // there is nothing to free.
    if (node) node->LinkEndChild(new TiXmlText(text));
    return node;
}

}  // namespace

// --- attributes ----------------------------------------------------------------------------

std::string getXmlAttribute(const TiXmlElement* element, const std::string& name,
                            const std::string& defaultValue) {
    const char* text = attributeText(element, name);
    return text ? std::string(text) : defaultValue;
}

int getXmlAttributeInt(const TiXmlElement* element, const std::string& name, int defaultValue) {
    const char* text = attributeText(element, name);
    return text ? ofToInt(text) : defaultValue;
}

unsigned getXmlAttributeHex(const TiXmlElement* element, const std::string& name,
                            unsigned defaultValue) {
    const char* text = attributeText(element, name);
    if (!text) return defaultValue;
    bool ok = false;
    unsigned value = parseHex(text, ok);
    return ok ? value : defaultValue;
}

float getXmlAttributeFloat(const TiXmlElement* element, const std::string& name,
                           float defaultValue) {
    const char* text = attributeText(element, name);
    return text ? ofToFloat(text) : defaultValue;
}

float getXmlAttributeFloatRange(const TiXmlElement* element, const std::string& name,
                                float defaultValue) {
    const char* text = attributeText(element, name);
    if (!text) return defaultValue;
    std::vector<std::string> pieces = numberPieces(text);
    // A value made only of separators, such as " , ", has no pieces and counts like a missing
    // attribute.
    if (pieces.empty()) return defaultValue;
    if (pieces.size() == 1) return ofToFloat(pieces[0]);
    // Two reads of the same attribute can differ, so a caller that needs a steady value must keep
    // the first result.
    return ofRandom(ofToFloat(pieces[0]), ofToFloat(pieces[1]));
}

ofPoint getXmlAttributePoint(const TiXmlElement* element, const std::string& name,
                             const ofPoint& defaultValue) {
    const char* text = attributeText(element, name);
    // The limit of 2 makes a third number in the text go unread; parsePointOr passes 3 and takes z
    // as well.
    return text ? pointFrom(text, defaultValue, 2) : defaultValue;
}

ofPoint getXmlAttributePointXY(const TiXmlElement* element, const std::string& name,
                               const ofPoint& defaultValue) {
    // An empty name would otherwise read the attributes "_x" and "_y".
    if (name.empty()) return defaultValue;
    // Each axis falls back on its own: when only the "_x" attribute exists, y still comes from the
    // default.
    return ofPoint(getXmlAttributeFloat(element, name + "_x", defaultValue.x),
                   getXmlAttributeFloat(element, name + "_y", defaultValue.y), defaultValue.z);
}

ofRectangle getXmlAttributeRect(const TiXmlElement* element, const std::string& name,
                                const ofRectangle& defaultValue) {
    const char* text = attributeText(element, name);
    return text ? rectFrom(text, defaultValue) : defaultValue;
}

// --- element text --------------------------------------------------------------------------

std::string getXmlText(const TiXmlElement* element, const std::string& defaultValue) {
    // GetText looks at the first child only, so an element that begins with a comment or a child
    // element gives the default even if text follows.
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string(text) : defaultValue;
}

int getXmlTextInt(const TiXmlElement* element, int defaultValue) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? ofToInt(text) : defaultValue;
}

float getXmlTextFloat(const TiXmlElement* element, float defaultValue) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? ofToFloat(text) : defaultValue;
}

ofPoint getXmlTextPoint(const TiXmlElement* element, const ofPoint& defaultValue) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? pointFrom(text, defaultValue, 2) : defaultValue;
}

ofRectangle getXmlTextRect(const TiXmlElement* element, const ofRectangle& defaultValue) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? rectFrom(text, defaultValue) : defaultValue;
}

ofPoint parsePointOr(const std::string& text, const ofPoint& defaultValue) {
    return pointFrom(text, defaultValue, 3);
}

// --- writers -------------------------------------------------------------------------------

TiXmlNode* addXmlText(const std::string& text, TiXmlNode* node) {
    // Returning before appendText keeps the node free of an empty text child.
    if (text.empty()) return node;
    return appendText(node, text);
}

TiXmlNode* addXmlTextInt(TiXmlNode* node, int value) {
    return appendText(node, formatString("%d", value));
}

TiXmlNode* addXmlTextFloat(TiXmlNode* node, float value) {
    return appendText(node, floatToString(value));
}

TiXmlNode* addXmlTextPoint(TiXmlNode* node, const ofPoint& point) {
    // The comma and the blank are both separators for numberPieces, so getXmlTextPoint can read
    // this text back. z is not written.
    return appendText(node, formatString("%f, %f", static_cast<double>(point.x),
                                         static_cast<double>(point.y)));
}

TiXmlNode* addXmlTextRect(TiXmlNode* node, const ofRectangle& rect) {
    // The order must stay that of the slots in rectFrom, or a written rectangle would read back
    // with its components swapped.
    return appendText(node, formatString("%f, %f, %f, %f", static_cast<double>(rect.x),
                                         static_cast<double>(rect.y),
                                         static_cast<double>(rect.width),
                                         static_cast<double>(rect.height)));
}

TiXmlElement* addXmlChild(const std::string& name, TiXmlNode* parent) {
    if (!parent || name.empty()) return nullptr;
    TiXmlElement* child = new TiXmlElement(name.c_str());
    parent->LinkEndChild(child);
    return child;
}

// --- documents -----------------------------------------------------------------------------

int xmlNestingDepth(const std::string& text, int limit) {
    const std::size_t n = text.size();
    auto startsAt = [&](std::size_t i, const char* s) {
        return text.compare(i, std::char_traits<char>::length(s), s) == 0;
    };
    // Position just past the first `end` at or after i, or n.
    auto skipPast = [&](std::size_t i, const char* end) {
        const std::size_t at = text.find(end, i);
        return at == std::string::npos ? n : at + std::char_traits<char>::length(end);
    };
    // depth counts the elements open at the scan position, deepest the highest level reached. In
    // "<a><b/></a>" the first tag makes both 1, "<b/>" raises only deepest to 2, and the end tag
    // takes depth back to 0, so the result is 2.
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t open = text.find('<', i);
        if (open == std::string::npos) break;
        i = open + 1;
        // Comments and CDATA come before the general "<!" case because their content may hold ">"
        // or "<", which must neither end them nor count as tags.
        if (startsAt(open, "<!--")) {
            i = skipPast(open + 4, "-->");
        } else if (startsAt(open, "<![CDATA[")) {
            i = skipPast(open + 9, "]]>");
        } else if (i < n && (text[i] == '!' || text[i] == '?')) {
            i = skipPast(i, ">");   // declarations and other unknown tags nest nothing
        } else if (i < n && text[i] == '/') {
            i = skipPast(i, ">");
            // An end tag without an open element is ignored; a negative depth would hide levels
            // that come later.
            if (depth > 0) --depth;
        } else {
            // A start tag: up to its ">", skipping values quoted after "=" as TinyXML reads
            // attributes; "/>" closes it at once.
            bool empty = false;
            // Stays true from a "=" across white space up to the next other character, so only a
            // quote in that place opens a value. In <a b = "x>y"> the inner ">" is therefore
            // jumped over and does not end the tag.
            bool afterEquals = false;
            while (i < n && text[i] != '>') {
                const char c = text[i];
                if (afterEquals && (c == '"' || c == '\'')) {
                    const std::size_t close = text.find(c, i + 1);
                    // A value without its closing quote swallows the rest of the text, and the
                    // scan ends with this tag.
                    i = close == std::string::npos ? n : close + 1;
                    afterEquals = false;
                    continue;
                }
                if (c == '=') afterEquals = true;
                else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') afterEquals = false;
                // Overwritten at each character outside quoted values, so the one right before ">"
                // decides: "<a/>" counts as closed, "<a b>" as open.
                empty = c == '/';
                ++i;
            }
            if (i < n) ++i;   // the ">"
            // The element's own level counts even when it closes at once, which is why depth + 1
            // is compared before depth changes.
            if (depth + 1 > deepest) deepest = depth + 1;
            if (deepest > limit) return limit + 1;
            if (!empty) ++depth;
        }
    }
    return deepest;
}

bool parseXmlText(const std::string& text, TiXmlDocument* document) {
    if (!document || text.empty()) return false;
    // Emptied before the depth check, so a refused text does not leave the previous content in
    // place.
    document->Clear();
    if (xmlNestingDepth(text, kMaxXmlDepth) > kMaxXmlDepth) {
        ofLog(OF_ERROR, "XML document refused: elements nested deeper than %d", kMaxXmlDepth);
        // TinyXML has not seen the text at this point, so the error is set by hand for callers
        // that look at Error() rather than at the result.
        document->SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    return parseXmlTextOfCheckedDepth(text, document);
}

bool parseXmlTextOfCheckedDepth(const std::string& text, TiXmlDocument* document) {
    // The same test as in parseXmlText, needed because callers may enter here directly.
    if (!document || text.empty()) return false;
    document->Clear();
    // Carriage returns and CR LF pairs read as one line feed, as when TinyXML loads a file.
    const std::size_t firstReturn = text.find('\r');
    std::string normalized;
    normalized.reserve(text.size() + 4);
    // The part before the first carriage return is copied in one go, and the loop goes on from
    // there; a text without one skips the loop. "a\r\nb\rc" starts as "a" and ends as "a\nb\nc".
    // The result never grows past the input, so the 4 reserved extra bytes hold the zeros added
    // below.
    normalized.assign(text, 0, firstReturn == std::string::npos ? text.size() : firstReturn);
    for (std::size_t i = normalized.size(); i < text.size(); ++i) {
        if (text[i] == '\r') {
            normalized += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normalized += text[i];
        }
    }
    // A few zero bytes after the terminator: TinyXML skips a UTF-8 sequence by its lead
    // byte's length, which can step over the end of a text cut inside a character.
    normalized.append(4, '\0');
    document->Parse(normalized.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (!document->Error()) return true;
    // TinyXML keeps what it built before the error; drop it so no caller reads half a
    // document. The error state stays.
    document->Clear();
    return false;
}

bool loadXmlFile(TiXmlDocument* document, const std::string& path) {
    if (!document || path.empty()) return false;
    std::string content;
    // through the published device; from disk before there is one (tools, tests)
    if (!resource_access::readFile(path, content)) return false;
    // If the content read is empty, parseXmlText returns false before it clears anything, so the
    // document keeps what it held.
    return parseXmlText(content, document);
}

std::string printXmlDocument(const TiXmlElement& root) {
    // A document adds nothing to the printed text around its one element, so the element is
    // printed as it is rather than copied into one.
    TiXmlPrinter printer;
    // Must come before Accept, which writes the text while it walks the tree.
    printer.SetIndent("\t");
    root.Accept(&printer);
    return printer.Str();
}

std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once, so the "&" of an entity just written is not escaped
    // again: "a<b" gives "a&lt;b". Text that already holds entities is escaped a second time.
    // TinyXML encodes node texts itself when printing, so the result is for XML put together as a
    // string, not for addXmlText.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// --- durations -----------------------------------------------------------------------------

const TimeFormatKeys kStandardTimeFormat("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES",
                                         "FORMAT_TIME_MINUTES_SECONDS", "FORMAT_TIME_SECONDS");
// These key sets are built by constructors at program start, in no fixed order relative to other
// source files, so static initialisers elsewhere must not use them.
const TimeFormatKeys kShortTimeFormat("FORMAT_TIME_DAYS_HOURS_SHORT", "FORMAT_TIME_HOURS_MINUTES_SHORT",
                                      "FORMAT_TIME_MINUTES_SECONDS_SHORT", "FORMAT_TIME_SECONDS_SHORT");
const TimeFormatKeys kTimeLeftFormat("FORMAT_TIME_DAYS_HOURS_LEFT",
                                     "FORMAT_TIME_HOURS_MINUTES_LEFT",
                                     "FORMAT_TIME_MINUTES_SECONDS_LEFT",
                                     "FORMAT_TIME_SECONDS_LEFT");

std::string formatDuration(const TimeFormatKeys& keys, int64_t seconds, uint32_t color) {
    // Clamped first, since division of a negative number would give negative units that the
    // unsigned casts below turn into huge values. For 93784 seconds the split gives 1 day with
    // 7384 left, 2 hours with 184 left, then 3 minutes and 4 seconds.
    if (seconds < 0) seconds = 0;
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    int64_t hours = rest / 3600;
    rest %= 3600;
    int64_t minutes = rest / 60;
    int64_t secs = rest % 60;

    // Days may exceed 32 bits only for absurd durations; they are written in full.
    std::string daysText = formatString("%lld", static_cast<long long>(days));
    std::string hoursText = uintToString(static_cast<unsigned>(hours));
    std::string minutesText = uintToString(static_cast<unsigned>(minutes));
    std::string secondsText = uintToString(static_cast<unsigned>(secs));

    // The first non-zero unit from the top decides, even if the smaller one of its pair is 0: 3600
    // seconds use the hours and minutes format with 0 minutes.
    const std::string& key = days > 0      ? keys.daysHours
                             : hours > 0   ? keys.hoursMinutes
                             : minutes > 0 ? keys.minutesSeconds
                                           : keys.seconds;
    std::string format;
    // A key without a text serves as the format itself, so the missing entry shows up on screen by
    // its name.
    if (!resource_access::lookupText(key, format)) format = key;

    std::string result =
        formatPositional(format.c_str(), daysText, hoursText, minutesText, secondsText);

    std::size_t colon = result.find(':');
    if (colon != std::string::npos) {
        // Only the lower 24 bits of color are used; its own alpha is dropped. With color
        // 0xFF112233, 5 seconds give "{{color=ff112233}}:{{/color}}" and 4 seconds give
        // "{{color=00112233}}:{{/color}}". The colon stays in the text both times, and the result
        // must go through TextRenderer's markup parsing before it is shown.
        uint32_t alpha = (secs % 2 != 0) ? 0xFF000000u : 0u;
        std::string markup =
            formatString("{{color=%08x}}:{{/color}}", static_cast<unsigned>((color & 0x00FFFFFFu) | alpha));
        result.replace(colon, 1, markup);
    }
    return result;
}
