// Reads arbitrary bytes as a particle effect file through the engine's loader and runs what
// the data can drive: the description cache and its copies, particle widgets (one-shot and
// endless, in their own and in root space) updated through their parent with short, zero and
// long frames, hidden, shown, removed, and the systems drawn through the batched interface
// with its drawing steps recorded instead of sent to OpenGL. The input is "fuzz.ps" of a
// private resource folder that also holds a mask and a strip picture the file may name.
#include <FreeImage.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "effects/ParticleBatchedAPI.h"
#include "effects/ParticleEmitterLoader.h"
#include "effects/ParticleSystem.h"
#include "effects/ParticleWidget.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "ofLog.h"
#include "base/Random.h"
#include "driver/FuzzFiles.h"

namespace {

// Pictures decoded without textures (there is no drawing context here).
class PixelsOnly : public ImageFileLoader {
public:
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

// The batched interface with its OpenGL steps left out.
class NoGlAPI : public ParticleBatchedAPI {
protected:
    void applyBlendMode(int) override {}
    bool prepareTexture(OFImage&, float& s, float& t) override {
        s = t = 1;
        return true;
    }
    void drawTriangles(OFImage&, const float*, const float*, const uint32_t*, int) override {}
    void drawRectNow(int, int, int, int) override {}
};

void writePicture(const std::string& path, int w, int h, int bpp) {
    FIBITMAP* bitmap = FreeImage_Allocate(w, h, bpp);
    for (int y = 0; y < h; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < w * bpp / 8; ++x) line[x] = ((x / (bpp / 8)) + y) % 3 == 0 ? 200 : 0;
    }
    FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0);
    FreeImage_Unload(bitmap);
}

struct Setup {
    Setup() {
        std::string pattern = fuzzfiles::scratchPattern("particlefuzz");
        const char* made = mkdtemp(&pattern[0]);
        root = made ? made : "/tmp";
        std::filesystem::create_directories(root + "/resolution/r/particles");
        writePicture(root + "/resolution/r/particles/mask.png", 9, 7, 32);
        writePicture(root + "/resolution/r/particles/strip.png", 16, 4, 24);
        app = new Application();
        app->setResourceRoot(root);
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"r", 1.0f});
        images->setFileLoader(new PixelsOnly());
        app->setImageManager(std::move(images));
        Application::setInstance(app);
        ofSetLogLevel(OF_SILENT);
    }
    ~Setup() {
        std::error_code ignored;
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    Application* app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    qzSrand(1);
    const std::string path = setup.root + "/resolution/r/fuzz.ps";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ParticleEmitterLoader::clearCache();

    NoGlAPI api;
    std::unique_ptr<ParticleSystem> first(ParticleEmitterLoader::load(path, api));
    std::unique_ptr<ParticleSystem> second(ParticleEmitterLoader::load(path, api));
    if (second) {
        for (float hundredths : {1.6f, 0.0f, 100.0f, 1.6f}) {
            second->update(hundredths);
            second->draw(api);
        }
        second->stopEmitting();
        second->update(50);
        second->isFinished();
        second->restart();
        second->update(1.6f);
        second->draw(api);
    }

    {
        Widget page("page");
        page.setFrame(ofRectangle(0, 0, 800, 600));
        ParticleWidget* shot = new ParticleWidget("shot");
        shot->setFile("fuzz.ps");
        shot->lifetime = shot->remaining = 50;
        shot->setOwned(true);
        page.addChild(shot, 0, true);
        ParticleWidget* trail = new ParticleWidget("trail");
        trail->setFile("fuzz.ps");
        trail->setLocalPos(false);
        trail->setOwned(true);
        trail->setPosition(100, 100);
        page.addChild(trail, 0, true);
        page.prepare();
        page.activate();
        for (double ms : {16.0, 0.0, 1000.0, 16.0, 16.0}) {
            page.update(ms);
            trail->setPosition(static_cast<float>(100 + ms), 120);
            if (trail->getSystem()) trail->getSystem()->draw(api);
        }
        trail->setVisible(false);
        double ms = 16;
        page.update(ms);
        trail->setVisible(true);
        page.update(ms);
        page.deactivate();
        page.update(ms);
        page.unload();
    }
    ParticleEmitterLoader::clearCache();
    return 0;
}
