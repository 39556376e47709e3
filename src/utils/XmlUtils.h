#pragma once
// Typed reading and writing of XML attributes and element texts over TinyXML, each reader
// with a caller-supplied default; loading documents through the platform device; durations
// as localised text.
//
// Readers never fail: a null element, an empty attribute name or a missing attribute (or an
// element without text) gives the default. An attribute present with an empty value counts
// as present. Lists of numbers are separated by blanks, commas or both ("10 20", "10,20" and
// "10, 20" are the same point).
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "ofTypes.h"

// --- attributes ----------------------------------------------------------------------------
std::string getXmlAttribute(const TiXmlElement* element, const std::string& name,
                            const std::string& defaultValue);
int getXmlAttributeInt(const TiXmlElement* element, const std::string& name, int defaultValue);
// Hexadecimal ("0x" allowed); the default when the text is not wholly hexadecimal; an
// empty value gives 0.
unsigned getXmlAttributeHex(const TiXmlElement* element, const std::string& name,
                            unsigned defaultValue);
float getXmlAttributeFloat(const TiXmlElement* element, const std::string& name,
                           float defaultValue);
// One number gives that number; two or more give a fresh ofRandom value between the first
// two on every read; none gives the default.
float getXmlAttributeFloatRange(const TiXmlElement* element, const std::string& name,
                                float defaultValue);
// "x y": the first two numbers replace the default's x and y; z stays the default's.
ofPoint getXmlAttributePoint(const TiXmlElement* element, const std::string& name,
                             const ofPoint& defaultValue);
// Two attributes, name + "_x" and name + "_y"; z is the default's.
ofPoint getXmlAttributePointXY(const TiXmlElement* element, const std::string& name,
                               const ofPoint& defaultValue);
// "x y w h": up to four numbers replace the default's components in that order.
ofRectangle getXmlAttributeRect(const TiXmlElement* element, const std::string& name,
                                const ofRectangle& defaultValue);

// --- element text (the first child, when it is a text node) --------------------------------
std::string getXmlText(const TiXmlElement* element, const std::string& defaultValue);
int getXmlTextInt(const TiXmlElement* element, int defaultValue);
float getXmlTextFloat(const TiXmlElement* element, float defaultValue);
ofPoint getXmlTextPoint(const TiXmlElement* element, const ofPoint& defaultValue);
ofRectangle getXmlTextRect(const TiXmlElement* element, const ofRectangle& defaultValue);

// "x y z": up to three numbers replace the default's components.
ofPoint parsePointOr(const std::string& text, const ofPoint& defaultValue);

// --- writers: each appends one text node to the node and returns the node ------------------
// Nothing is appended for a null node or an empty text.
TiXmlNode* addXmlText(const std::string& text, TiXmlNode* node);
TiXmlNode* addXmlTextInt(TiXmlNode* node, int value);                   // "%d"
TiXmlNode* addXmlTextFloat(TiXmlNode* node, float value);               // "%f"
TiXmlNode* addXmlTextPoint(TiXmlNode* node, const ofPoint& point);      // "%f, %f"
TiXmlNode* addXmlTextRect(TiXmlNode* node, const ofRectangle& rect);    // "%f, %f, %f, %f"

// Appends a new element as the parent's last child (the parent owns it) and returns it;
// null and nothing appended for a null parent or an empty name.
TiXmlElement* addXmlChild(const std::string& name, TiXmlNode* parent);

// --- documents -----------------------------------------------------------------------------
// The deepest element nesting any document may have. TinyXML parses (and frees) elements
// recursively, so a document of some ten thousand nested elements would overflow the
// stack; parseXmlText refuses deeper documents before TinyXML sees them.
const int kMaxXmlDepth = 256;

// The deepest element nesting of an XML text as TinyXML would build it, found by one linear
// scan (comments, CDATA sections, declarations and quoted attribute values skipped); the
// scan stops as soon as the depth exceeds `limit` and then returns limit + 1. Text that is
// not well-formed may be counted deeper than TinyXML would build it, never shallower.
int xmlNestingDepth(const std::string& text, int limit);

// False for a null document or an empty text; otherwise the document is emptied and the
// text parsed into it (CR and CR LF read as LF); true when TinyXML reports no error. After
// an error the document is left empty, with the error in its TinyXML error state. A text
// nested deeper than kMaxXmlDepth is refused with a log line, as a parse error.
bool parseXmlText(const std::string& text, TiXmlDocument* document);
// The same for a text whose nesting the caller has already found within kMaxXmlDepth
// (xmlNestingDepth): the text is not scanned for it again.
bool parseXmlTextOfCheckedDepth(const std::string& text, TiXmlDocument* document);
// False for a null document or an empty path; otherwise the file is read through the
// platform device (a failed read gives false and leaves the document as it was) and parsed.
bool loadXmlFile(TiXmlDocument* document, const std::string& path);

// The text of a document whose one element is root: an element a line, indented by tabs
// (the form the save files are written in).
std::string printXmlDocument(const TiXmlElement& root);

// The text with "&", "<", ">" and both quotes as entities, for an element's text or an attribute.
std::string escapeXml(const std::string& text);

// --- durations -----------------------------------------------------------------------------
// The four localisation keys of one duration format: days-and-hours, hours-and-minutes,
// minutes-and-seconds and seconds.
struct TimeFormatKeys {
    TimeFormatKeys(const std::string& daysHours, const std::string& hoursMinutes,
                   const std::string& minutesSeconds, const std::string& seconds)
        : daysHours(daysHours), hoursMinutes(hoursMinutes), minutesSeconds(minutesSeconds),
          seconds(seconds) {}
    std::string daysHours;
    std::string hoursMinutes;
    std::string minutesSeconds;
    std::string seconds;
};

// "FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES", ...
extern const TimeFormatKeys kStandardTimeFormat;
// "FORMAT_TIME_DAYS_HOURS_LEFT", "FORMAT_TIME_HOURS_MINUTES_LEFT", ...
extern const TimeFormatKeys kTimeLeftFormat;
// "FORMAT_TIME_DAYS_HOURS_SHORT", ...: the units' letters joined to their values ("23h 59m"),
// for a time in a narrow box
extern const TimeFormatKeys kShortTimeFormat;

// The duration in the format of its largest non-zero unit pair; the format text gets the
// days, hours, minutes and seconds as {1} to {4}. The first ":" of the result is wrapped in
// colour markup whose alpha is FF on odd and 00 on even seconds, so a clock redrawn every
// second shows a blinking colon. Negative durations count as 0 seconds.
std::string formatDuration(const TimeFormatKeys& keys, int64_t seconds, uint32_t color);

std::string floatToString(float value);   // "%f" (declared with the string helpers too)
