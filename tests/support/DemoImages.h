#pragma once
// The repository's demo data with a real image cache that decodes pictures without making
// textures, so widgets that take pictures work without a drawing context. Publishes an
// application on data/ with the aspect and resolution "1366x768".
#include <cstdint>
#include <memory>
#include <string>

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "gui/XmlDocumentCache.h"

class PixelsOnlyImageLoader : public ImageFileLoader {
public:
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

class DemoImages {
public:
    DemoImages() {
        clearXmlDocumentCache();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"1366x768", 1.0f});
        manager->setFileLoader(new PixelsOnlyImageLoader());
        images = manager.get();
        app.setImageManager(std::move(manager));
        Application::setInstance(&app);
    }
    ~DemoImages() {
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }
    // The use count of a loaded picture; -1 when it is not cached.
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images->findEntry(name, false, 0, &state, &count)) return -1;
        return state == Ready ? static_cast<int>(count) : -2;
    }

    Application app;
    ImageManager* images = nullptr;
};
