#include "app/Application.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/ImageManager.h"

TEST(Application, PathHelpers) {
    Application app;
    app.setResourceRoot("C:/game/data///");
    app.setDocumentRoot("temp/");
    app.setAspectFolder("1366x768");
    EXPECT_EQ(app.getResourceRoot(), "C:/game/data");
    EXPECT_EQ(app.getDocumentRoot(), "temp");
    EXPECT_EQ(app.resourcePath("layouts.xml"), "C:/game/data/layouts.xml");
    EXPECT_EQ(app.resourcePath(""), "C:/game/data");
    EXPECT_EQ(app.resourcePath("/x.xml"), "C:/game/data/x.xml");
    EXPECT_EQ(app.resourcePath("\\x.xml"), "C:/game/data\\x.xml");
    EXPECT_EQ(app.aspectPath("layouts.xml"), "C:/game/data/aspect/1366x768/layouts.xml");
    EXPECT_EQ(app.documentPath("/save.dat"), "temp/save.dat");
    EXPECT_EQ(app.imagePath("groups/groups.xml", 0), "");  // no image manager yet
}

TEST(Application, PublishedInstanceDoesNotOutliveTheObject) {
    {
        Application app;
        Application::setInstance(&app);
        EXPECT_EQ(Application::instance(), &app);
    }
    EXPECT_EQ(Application::instance(), nullptr);
}

TEST(Application, ImagePathsGoThroughTheResolutionFolderOfTheVariant) {
    Application app;
    app.setResourceRoot("data/");
    std::unique_ptr<ImageManager> images(new ImageManager());
    images->setVariant(0, {"1366x768", 1.0f});
    images->setVariant(1, {"683x384", 2.0f});
    app.setImageManager(std::move(images));
    EXPECT_EQ(app.imagePath("ui/a.png", 0), "data/resolution/1366x768/ui/a.png");
    EXPECT_EQ(app.imagePath("/ui/a.png", 1), "data/resolution/683x384/ui/a.png");
    // the manager builds its paths through the application
    EXPECT_EQ(app.getImageManager()->imagePath("ui/a.png", 0), "data/resolution/1366x768/ui/a.png");
}
