// Reads arbitrary bytes as a property-list file through PlistReader. The first line of the
// input is a key path, the rest the file; a few fixed key paths are asked as well. A value
// is always a text (never a crash), and an empty path gives an empty text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "utils/PlistReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t feed = input.find('\n');
    const std::string keyPath = feed == std::string::npos ? std::string() : input.substr(0, feed);
    const std::string file = feed == std::string::npos ? input : input.substr(feed + 1);
    fuzzfiles::write("links.plist", reinterpret_cast<const uint8_t*>(file.data()), file.size());

    PlistReader reader(fuzzfiles::folder());
    for (const std::string& path : {keyPath, std::string("a"), std::string("links.site"),
                                    std::string("b.c.b"), std::string("a..b"), std::string(".")})
        (void)reader.getValue("links.plist", path);
    if (!reader.getValue("links.plist", "").empty()) __builtin_trap();
    return 0;
}
