#pragma once
// Reads one string value out of a property-list XML file by a dotted key path:
//
//   <plist><dict>
//     <key>links</key><dict><key>site</key><string>https://example.org</string></dict>
//   </dict></plist>
//
// getValue("links.plist", "links.site") gives "https://example.org". Only "string" values
// and nested "dict" elements are followed; everything else reads as an empty text.
#include <string>
#include <utility>

class PlistReader {
public:
    // File names are resolved against resourceRoot (the application's resource folder).
    explicit PlistReader(std::string resourceRoot = "data") : resourceRoot_(std::move(resourceRoot)) {}
    virtual ~PlistReader() = default;

    // The text of the "string" element the key path leads to, or "" when the file cannot
    // be read or parsed, the path is empty, or any step is missing or of the wrong kind.
    virtual std::string getValue(const std::string& fileName, const std::string& keyPath);

private:
    std::string resourceRoot_;
};
