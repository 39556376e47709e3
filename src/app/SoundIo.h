/*
 * Small helpers that read files, XML attributes and flag texts, and resolve paths named inside a
 * list file. The attribute readers fall back to the caller's default only when the attribute is
 * absent.
 */
#pragma once
// Reading helpers shared by the sound-effect table and the music manager.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tinyxml.h>

#include "ofUtils.h"

namespace soundio {

// False only when the file cannot be opened; an empty file gives an empty text and true.
inline bool readResourceFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

inline bool resourceFileExists(const std::string& path) { return ofFileExists(path); }

inline bool hasMusicCrossfade() { return true; }

// The default must not be null, since it is turned into a std::string.
inline std::string attribute(const TiXmlElement* el, const char* name, const char* def) {
    const char* v = el->Attribute(name);
    return v ? v : def;
}

// An attribute that is present but not numeric gives 0, not the default.
inline float attributeFloat(const TiXmlElement* el, const char* name, float def) {
    const char* v = el->Attribute(name);
    return v ? static_cast<float>(std::atof(v)) : def;
}

inline int attributeInt(const TiXmlElement* el, const char* name, int def) {
    const char* v = el->Attribute(name);
    return v ? std::atoi(v) : def;
}

inline std::string text(const TiXmlElement* el, const char* def) {
    const char* v = el->GetText();
    return v ? v : def;
}

// The text read wholly as an unsigned decimal (the empty text reads as 0).
inline bool readsWholly(const std::string& s, unsigned long& value) {
    // strtoul leaves end at the first character it did not use: for "12a" that is 'a', so the
    // result is false. For "" it is the terminator, so the result is true with value 0.
    char* end = nullptr;
    value = std::strtoul(s.c_str(), &end, 10);
    return *end == 0;
}
// "1", "2": true; "0", "", "true": false.
inline bool readsAsTrue(const std::string& s) {
    unsigned long v = 0;
    return readsWholly(s, v) && v != 0;
}
// "0", "": true; "1", "true", "yes": false.
inline bool readsAsZero(const std::string& s) {
    unsigned long v = 0;
    return readsWholly(s, v) && v == 0;
}

// A leading '/' means from the root and is dropped: "/sfx/a.ogg" gives "sfx/a.ogg". Otherwise the
// referrer's folder goes in front: "music/list.xml" with "a.ogg" gives "music/a.ogg".
inline std::string resolveRelativePath(const std::string& referrer, const std::string& path) {
    if (!path.empty() && path[0] == '/') return path.substr(1);
    std::string::size_type slash = referrer.rfind('/');
    return slash == std::string::npos ? path : referrer.substr(0, slash + 1) + path;
}

}  // namespace soundio
