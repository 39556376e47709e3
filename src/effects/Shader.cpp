/*
 * Reads a shader's text through the installed device services, or straight from disk when there
 * are none.
 */
#include "effects/Shader.h"

#include "gui/GuiServices.h"
#include "ofLog.h"
#include "utils/ResourceAccess.h"

void Shader::loadSource(const std::string& path) {
    // Set before reading, so after a failure it names the new file while source keeps the earlier
    // text.
    fileName = path;
    std::string text;
    DeviceServices* device = DeviceServices::installed();
    const bool read = device ? device->readResourceFile(path, text) : resource_access::readFileFromDisk(path, text);
    if (!read) {
        ofLog(OF_ERROR, "shader: cannot read %s", path.c_str());
        return;
    }
    if (text.size() > kMaxSourceBytes) {
        ofLog(OF_ERROR, "shader: %s is larger than %u bytes and is not used", path.c_str(),
              static_cast<unsigned>(kMaxSourceBytes));
        return;
    }
    source = text;
}
