#pragma once
// Helpers of the particle tests: a batched drawing interface that records what it would draw
// instead of calling OpenGL, and a resource folder of their own with an image cache that
// decodes pictures without textures (variant folder "r"), published as the application.
#include <FreeImage.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "TempDir.h"
#include "app/Application.h"
#include "effects/ParticleBatchedAPI.h"
#include "effects/ParticleEmitterLoader.h"
#include "graphics/ImageManager.h"
#include "gui/XmlDocumentCache.h"

class RecordingParticleAPI : public ParticleBatchedAPI {
public:
    struct Draw {
        ParticleSystemAPI::Image* image;
        int vertices;
        std::vector<float> texCoords, positions;
        std::vector<uint32_t> colours;
    };
    struct RectCall {
        int x, y, w, h;
        uint32_t colour;
    };

    std::vector<int> blendModes;
    std::vector<Draw> draws;
    std::vector<RectCall> rects;
    // the sequence of events: 'B' blend switch, 'D' draw, 'R' rectangle
    std::string events;
    bool keepVertices = true;

protected:
    void applyBlendMode(int mode) override {
        blendModes.push_back(mode);
        events += 'B';
    }
    bool prepareTexture(OFImage& image, float& s, float& t) override {
        s = t = 1;
        return true;
    }
    void drawTriangles(OFImage& image, const float* tc, const float* pos, const uint32_t* col,
                       int vertexCount) override {
        Draw d{&image, vertexCount, {}, {}, {}};
        if (keepVertices) {
            d.texCoords.assign(tc, tc + vertexCount * 2);
            d.positions.assign(pos, pos + vertexCount * 2);
            d.colours.assign(col, col + vertexCount);
        }
        draws.push_back(std::move(d));
        events += 'D';
    }
    void drawRectNow(int x, int y, int w, int h) override {
        rects.push_back({x, y, w, h, packedColour()});
        events += 'R';
    }
};

// An application on a temporary resource folder: pictures under "resolution/r/", read
// without textures. Particle descriptions are dropped before and after.
class ParticleResources {
public:
    ParticleResources() {
        ParticleEmitterLoader::clearCache();
        clearXmlDocumentCache();
        app.setResourceRoot(dir.path());
        app.setAspectFolder("a");
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"r", 1.0f});
        manager->setFileLoader(new PixelsOnlyImageLoader());
        images = manager.get();
        app.setImageManager(std::move(manager));
        Application::setInstance(&app);
    }
    ~ParticleResources() {
        ParticleEmitterLoader::clearCache();
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }
    // A file below the picture-resolution folder; answers its full path.
    std::string write(const std::string& relative, const std::string& text) {
        dir.write("resolution/r/" + relative, text);
        return dir.file("resolution/r/" + relative);
    }
    // An RGBA picture under particles/: rows top-down, each pixel four bytes r, g, b, a.
    void writePicture(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba, int bpp = 32) {
        FIBITMAP* bitmap = FreeImage_Allocate(w, h, bpp);
        const int bytes = bpp / 8;
        for (int y = 0; y < h; ++y) {
            BYTE* line = FreeImage_GetScanLine(bitmap, h - 1 - y);
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(y * w + x) * 4];
                line[x * bytes + FI_RGBA_RED] = p[0];
                line[x * bytes + FI_RGBA_GREEN] = p[1];
                line[x * bytes + FI_RGBA_BLUE] = p[2];
                if (bytes == 4) line[x * bytes + FI_RGBA_ALPHA] = p[3];
            }
        }
        dir.write("resolution/r/particles/.keep", "");
        FreeImage_Save(FIF_PNG, bitmap, dir.file("resolution/r/particles/" + name).c_str(), 0);
        FreeImage_Unload(bitmap);
    }
    // The use count of a particle picture; -1 when it is not cached.
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images->findEntry("particles/" + name, false, 0, &state, &count)) return -1;
        return static_cast<int>(count);
    }

    TempDir dir;
    Application app;
    ImageManager* images = nullptr;
};

// One emitter's XML with the required parts; extra attributes go into each section (the
// empty respMaskName and spriteName unless visual names them).
inline std::string emitterXml(const std::string& general, const std::string& visual = "",
                              const std::string& moving = "", const std::string& physics = "",
                              const std::string& collisions = "<collisionList size=\"0\"/>") {
    std::string names;
    if (visual.find("respMaskName=") == std::string::npos) names += "respMaskName=\"\" ";
    if (visual.find("spriteName=") == std::string::npos) names += "spriteName=\"\" ";
    return "<ParticleEmitter><GeneralSettings name=\"e\" " + general + "/>"
           "<VisualParams " + names + visual + "/>"
           "<MovingAandDynamic " + moving + "/>"
           "<GravityAndPhisic " + physics + ">" + collisions + "</GravityAndPhisic></ParticleEmitter>";
}
