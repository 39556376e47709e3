// Pictures loaded from files through the image manager, as screens load them: the bytes are
// written as a picture file and acquired by name (header read, reduction against a small
// texture limit, decode, shrink), then announced to the loader thread's entry and acquired
// again so that the preloaded pixels are finished; every picture is given back and purged.
// The files lie in memory (/dev/shm when there is one), and each input has a manager of its
// own, so that nothing an input leaves in the manager makes the next one slower.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "driver/FuzzFiles.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"

namespace {

struct Folder {
    std::string path;
    Folder() {
        path = fuzzfiles::makeScratchFolder("qzimagefuzz");
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    if (folder.path.empty()) return 0;
    // A manager per input (it remembers failures by name while it lives, and it is cheap to
    // make): everything an input allocates goes with it, and the file names stay the same.
    ImageManager manager([](const std::string& name, int) { return folder.path + "/" + name; });
    manager.setVariant(0, {"", 1.0f});
    manager.setMaxTextureSize(64);

    const std::string name = "p.png";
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

    // the loader thread's entry for a name not asked for yet, then the acquire that finishes
    // its pixels
    const std::string preloaded = "q.png";
    if (std::rename(path.c_str(), (folder.path + "/" + preloaded).c_str()) != 0) return 0;
    manager.loadImage(preloaded, false, false, 0);
    if (manager.getImage(preloaded)) manager.releaseImage(preloaded);
    manager.purgeUnused();

    std::remove((folder.path + "/" + preloaded).c_str());
    return 0;
}
