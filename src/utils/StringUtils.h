#pragma once
// Free helpers over std::string for the small textual values of data files and settings:
// number parsing that says whether the whole text was a number, splitting, trimming, case
// folding, URL encoding, paths, key-value texts, numbered placeholders and a colour blend.
//
// Text is handled as bytes (UTF-8 passes through). "White space" is space, \t, \n, \v, \f
// and \r; "blank" is space or tab only. Numbers follow the C conversions of a platform whose
// `long` is 32 bits wide: strtol clamps to [-2147483648, 2147483647], strtoul clamps to
// 4294967295 and negates modulo 2^32 ("-1" reads as 4294967295).
// The functions keep no state; they are safe on distinct strings from any thread.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ofUtils.h"  // urlEncode, the framework's, for the callers of this file

#include "ofTypes.h"

// --- number and value conversions ----------------------------------------------------------
// "ok" is set to true exactly when the conversion stopped at the end of the text; an empty
// text converts to 0 with ok = true.
int parseInt(const std::string& text, bool& ok);              // strtol, base 10
unsigned parseUnsigned(const std::string& text, bool& ok);    // strtoul, base 10
unsigned parseHex(const std::string& text, bool& ok);         // strtoul, base 16 ("0x" allowed)
bool parseBool(const std::string& text, bool& ok);            // strtoul base 10, != 0
// Empty text or a text that is not wholly hexadecimal gives the default (colours AARRGGBB).
unsigned parseHexOr(const std::string& text, unsigned defaultValue);
// A text of one to ten decimal digits (no sign, no blanks) whose value fits in 32 bits: true
// and the value in out; otherwise false and out as it was.
bool parseDigits32(const std::string& text, uint32_t& out);
// "%ld %ld": values not read stay 0; ok = both were read.
std::pair<int32_t, int32_t> parseLongPair(const std::string& text, bool& ok);

std::string longToString(int32_t value);                       // "%ld"
std::string longPairToString(int32_t first, int32_t second);   // "%ld %ld"
// "%lu" when width is 0, otherwise zero-padded to at least width digits.
std::string uintToString(unsigned value, unsigned width = 0);
std::string boolToString(bool value);                          // "0" or "1"
std::string floatToString(float value);                        // "%f"

// "x,y": split at the first comma, each part by ofToFloat; without a comma both x and y are
// read from the whole text. z is 0.
ofPoint stringToPoint(const std::string& text);
// "x,y,w,h", each part by ofToFloat; missing parts give 0.
ofRectangle stringToRect(const std::string& text);
// x,y,w,h, each with 7 digits after the point.
std::string rectToString(const ofRectangle& rect);

// --- lists and trimming ------------------------------------------------------------------
std::string trimString(const std::string& text);   // white space at both ends removed
std::string& trimLeft(std::string& text);          // leading blanks removed, in place
std::string& trimRight(std::string& text);         // trailing blanks removed, in place
// Splits at any of the delimiter characters; each token loses its leading and trailing
// blanks; empty tokens are dropped when skipEmpty is set. An empty text gives one empty
// token (none with skipEmpty).
void splitString(std::vector<std::string>& out, const std::string& text,
                 const std::string& delimiters, bool skipEmpty);
// Tokens split on " ,;" (empty ones skipped); the first up to four go through atoi into the
// array in order; slots without a token keep their values. A null array does nothing.
bool parseIntList(const std::string& text, int* values);
// As parseIntList with atof, up to two values. Non-finite numbers ("nan", "inf", beyond the
// float range) read as 0, here and in appendFloatList.
bool parseFloatPair(const std::string& text, float* values);
// atof of every token (split on " ,;", empty skipped) appended; the vector is not cleared.
bool appendFloatList(std::vector<float>& values, const std::string& text);

// --- case, encoding and formatting ---------------------------------------------------------
std::string toUpper(const std::string& text);   // ASCII letters only
std::string toLower(const std::string& text);   // ASCII letters only

// Replaces numbered placeholders "{1}", "{2}", ... by the arguments (counted from 1). A null
// format gives an empty text; a null argument counts as "". Only the first pair with each
// number is replaced; later ones, pairs that hold no number and numbers without an argument
// stay as written.
std::string formatPositionalList(const char* format, std::initializer_list<const char*> args);

inline const char* positionalArg(const char* s) { return s; }
inline const char* positionalArg(const std::string& s) { return s.c_str(); }
inline const char* positionalArg(std::nullptr_t) { return nullptr; }

template <typename... Args>
std::string formatPositional(const char* format, const Args&... args) {
    return formatPositionalList(format, {positionalArg(args)...});
}

// --- paths ("/" only) ----------------------------------------------------------------------
// Trailing "/" of the folder and leading "/" of the name removed, then folder + "/" + name.
std::string joinPath(const std::string& folder, const std::string& name);
// Resolves a path found in the data file `referrer`: a leading "/" means the data root;
// otherwise the path is taken relative to the referrer's folder and "x/.." pairs cancel.
std::string resolveRelativePath(const std::string& referrer, const std::string& path);

// --- key-value texts ("a = 1; b=2;;c") -----------------------------------------------------
// Ordered by unsigned byte-wise key comparison (the order of strcmp).
using KeyValueMap = std::map<std::string, std::string>;

KeyValueMap parseKeyValueMap(const std::string& text);
void assignKeyValueMap(KeyValueMap& map, const std::string& text);
// "key = value;" for every entry in key order; an empty map gives an empty text.
void keyValueMapToString(const KeyValueMap& map, std::string& out);
const std::string& getKeyValueOr(const KeyValueMap& map, const std::string& key,
                                 const std::string& defaultValue);
int getKeyValueInt(const std::string& key, const KeyValueMap& map);   // atoi; 0 when missing
bool hasKeyValue(const std::string& key, const KeyValueMap& map);

// --- colour, geometry and numbers ----------------------------------------------------------
// Blends each channel of two 0xAARRGGBB colours: a + t * (b - a), truncated, low 8 bits.
uint32_t lerpColor(uint32_t a, uint32_t b, float t);
// (cos, sin, 0) of an angle in degrees.
ofPoint pointFromAngle(float angleDegrees);
// True when the rectangles share area; rectangles that only touch do not overlap.
bool rectsOverlap(const ofRectangle& a, const ofRectangle& b);
// 1 for n <= 2, otherwise fibonacci(n - 2) + fibonacci(n - 1), wrapping as 32-bit int.
int fibonacci(unsigned n);
