#include "ReagentFolder.h"

#include <unistd.h>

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
