#include "ReagentFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChildProcess.h"

ReagentFolder::ReagentFolder(const std::string& windowed) {
    if (symlink((std::string(QZ_SOURCE_DIR) + "/data").c_str(), dir.file("data").c_str()) != 0) ok = false;
    const char* old = std::getenv("QZ_REGISTRY_FILE");
    hadRegistry_ = old != nullptr;
    if (old) oldRegistry_ = old;
    // the settings file's own format: a key line, then "V", key, name and value
    if (!windowed.empty())
        dir.write("settings.txt", "K\tSoftware\\\\Vantrel\\\\qj\nV\tSoftware\\\\Vantrel\\\\qj\tWindowed\t" + windowed + "\n");
    ::setenv("QZ_REGISTRY_FILE", dir.file("settings.txt").c_str(), 1);
}

ReagentFolder::~ReagentFolder() {
    if (hadRegistry_)
        ::setenv("QZ_REGISTRY_FILE", oldRegistry_.c_str(), 1);
    else
        ::unsetenv("QZ_REGISTRY_FILE");
}

std::vector<std::string> ReagentFolder::command(const std::string& options) const {
    const std::string program = std::string(QZ_BINARY_DIR) + "/reagent";
    return {"/bin/sh", "-c", "cd '" + dir.path() + "' && exec '" + program + "' " + options};
}

std::string findReagentWindow() {
    std::string id = runCommand("timeout 30 xdotool search --sync --name '^TesselHalvern$' 2>/dev/null");
    return id.substr(0, id.find('\n'));
}

void pointerTo(const std::string& id, int x, int y) {
    runCommand("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
}

void clickAt(const std::string& id, int x, int y) {
    pointerTo(id, x, y);
    runCommand("xdotool click 1");
}

std::string decodedMainSave(const TempDir& dir) {
    return runCommand("base64 -d '" + dir.path() + "/temp/default/episode1_save.xml' 2>/dev/null");
}

int DesignFit::x(float v) const { return static_cast<int>(std::lround(v * scale + offsetX)); }

int DesignFit::y(float v) const { return static_cast<int>(std::lround(v * scale + offsetY)); }

bool readWindowSize(const std::string& id, int& w, int& h) {
    const std::string shell = runCommand("xdotool getwindowgeometry --shell " + id);
    const size_t wAt = shell.find("WIDTH="), hAt = shell.find("HEIGHT=");
    if (wAt == std::string::npos || hAt == std::string::npos) return false;
    w = std::atoi(shell.c_str() + wAt + 6);
    h = std::atoi(shell.c_str() + hAt + 7);
    return w > 0 && h > 0;
}

DesignFit fitDesignInto(int w, int h, float designW, float designH) {
    DesignFit fit;
    fit.scale = std::min(w / designW, h / designH);
    fit.offsetX = (w - designW * fit.scale) * 0.5f;
    fit.offsetY = (h - designH * fit.scale) * 0.5f;
    return fit;
}

DesignFit fitDesign(const std::string& id, float designW, float designH, float windowH) {
    int w = 0, h = 0;
    if (readWindowSize(id, w, h)) return fitDesignInto(w, h, designW, designH);
    DesignFit fit;
    fit.scale = windowH / designH;
    return fit;
}

void tapAt(const std::string& id, const DesignFit& fit, int x, int y) {
    clickAt(id, fit.x(static_cast<float>(x)), fit.y(static_cast<float>(y)));
}
