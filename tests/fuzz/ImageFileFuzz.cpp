// Pictures loaded from files through the image manager, as screens load them: the bytes are
// written as a picture file and acquired by name (header read, reduction against a small
// texture limit, decode, shrink), then announced to the loader thread's entry and acquired
// again so that the preloaded pixels are finished; every picture is given back and purged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qzimagefuzz.XXXXXX").string();
        if (::mkdtemp(&tmpl[0])) path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    static ImageManager manager(
        [](const std::string& name, int) { return folder.path + "/" + name; });
    static unsigned counter = 0;
    if (folder.path.empty()) return 0;
    manager.setVariant(0, {"", 1.0f});
    manager.setMaxTextureSize(64);

    // a fresh name per input: failures are remembered by name while the manager lives
    const std::string name = "p" + std::to_string(counter++) + ".png";
    const std::string path = folder.path + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);

    if (ScalingImage* image = manager.getImage(name, true)) {
        (void)image->getWidth();
        manager.releaseImage(name);
    }
    manager.purgeUnused();

    // the loader thread's entry, then the acquire that finishes its pixels
    const std::string preloaded = "q" + name;
    std::filesystem::copy_file(path, folder.path + "/" + preloaded);
    manager.loadImage(preloaded, false, false, 0);
    if (manager.getImage(preloaded)) manager.releaseImage(preloaded);
    manager.purgeUnused();

    std::remove(path.c_str());
    std::remove((folder.path + "/" + preloaded).c_str());
    return 0;
}
