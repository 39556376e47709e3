// Reads arbitrary bytes as a save stored by the desktop store device, which keeps its save
// files in Base64: the file is read back through the device (decoded) and parsed as the save
// XML it should hold. Whatever was read, writing it through the device and reading it again
// gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "utils/XmlUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    static SteamDevice* device = new SteamDevice();
    const std::string path = fuzzfiles::write("main_save.xml", data, size);
    std::string decoded;
    if (!device->readFile(path, decoded)) return 0;
    TiXmlDocument doc;
    (void)parseXmlText(decoded, &doc);

    if (!device->writeFile(path, decoded)) return 0;
    std::string again;
    if (!device->readFile(path, again) || again != decoded) __builtin_trap();
    return 0;
}
