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

FIBITMAP* grabWindow(const std::string& id, const std::string& path) {
    runCommand("import -window " + id + " PNG24:" + path + " 2>/dev/null");
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str());
    if (!loaded) return nullptr;
    FIBITMAP* colour = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    return colour;
}

FIBITMAP* grabUntil(const std::string& id, const std::string& path, const std::function<bool(FIBITMAP*)>& done) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        FIBITMAP* image = grabWindow(id, path);
        if ((image && done(image)) || attempt == 99) return image;
        if (image) FreeImage_Unload(image);
        usleep(100 * 1000);
    }
    return nullptr;
}

FIBITMAP* grabWhenPixel(const std::string& id, const std::string& path, int x, int y, Rgb want, int tolerance) {
    return grabUntil(id, path, [&](FIBITMAP* image) { return nearColour(pixelAt(image, x, y), want, tolerance); });
}

namespace {

std::vector<std::string> harnessCommand(const std::vector<std::string>& args, const std::string& title) {
    std::vector<std::string> command{harnessProgram()};
    command.insert(command.end(), args.begin(), args.end());
    command.push_back("--title");
    command.push_back(title);
    return command;
}

}  // namespace

HarnessWindow::HarnessWindow(const TempDir& dir, const std::string& what, const std::vector<std::string>& args)
    : log(dir.file("harness.log")), title(harnessTitle(what)), child(harnessCommand(args, title), log) {}

::testing::AssertionResult HarnessWindow::open() {
    if (!child.started()) return ::testing::AssertionFailure() << "the harness did not start";
    if (!waitForText(log, "harness: first frame drawn"))
        return ::testing::AssertionFailure() << "no first frame\n" << readWholeFile(log);
    id = findAndRaiseWindow(title);
    if (id.empty()) return ::testing::AssertionFailure() << "no window named " << title;
    return ::testing::AssertionSuccess();
}
