#include "HarnessProbe.h"

#include <unistd.h>

#include "ChildProcess.h"

std::string harnessProgram() { return std::string(QZ_BINARY_DIR) + "/tools/harness/qz_harness"; }

std::string harnessTitle(const std::string& what) {
    return "qz_harness_" + what + "_" + std::to_string(getpid());
}

Rgb pixelAt(FIBITMAP* image, int x, int y) {
    RGBQUAD q{};
    FreeImage_GetPixelColor(image, x, FreeImage_GetHeight(image) - 1 - y, &q);
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

std::string findAndRaiseWindow(const std::string& title) {
    std::string id = runCommand("timeout 30 xdotool search --sync --name '^" + title + "$' 2>/dev/null");
    id = id.substr(0, id.find('\n'));
    if (!id.empty()) runCommand("xdotool windowraise " + id);
    return id;
}
