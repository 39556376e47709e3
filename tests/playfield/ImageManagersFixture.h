#pragma once
// An application on a temporary resource folder with the aspect and resolution "1366x768",
// an image cache that decodes pictures without textures, and the demo game's frame and sheet
// pictures copied in; tests write their own descriptions next to them.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "gui/XmlDocumentCache.h"

class ImageManagersFixture {
public:
    ImageManagersFixture() {
        clearXmlDocumentCache();
        app.setResourceRoot(dir.path());
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"1366x768", 1.0f});
        manager->setFileLoader(new PixelsOnlyImageLoader());
        images = manager.get();
        app.setImageManager(std::move(manager));
        Application::setInstance(&app);
        for (const char* name : {"elements/border_solid.png", "elements/border_orange.png", "elements/elements_0.png",
                                 "elements/quest_mark.png", "elements/substrate.png", "groups/groups_0.png"})
            copyArt(name);
    }
    ~ImageManagersFixture() {
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }

    // A file below the resolution folder.
    void write(const std::string& relative, const std::string& text) { dir.write("resolution/1366x768/" + relative, text); }
    // Copies a picture of the demo data to the same place below the resolution folder.
    void copyArt(const std::string& relative) {
        std::ifstream in(std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/" + relative, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        write(relative, bytes.str());
    }
    // The use count of a picture; -1 when it was never loaded.
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images->findEntry(name, false, 0, &state, &count)) return -1;
        return static_cast<int>(count);
    }

    TempDir dir;
    ScopedScreen screen{1366, 768};
    Application app;
    ImageManager* images = nullptr;
};
