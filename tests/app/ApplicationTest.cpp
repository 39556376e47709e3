/*
 * Checks how an application turns names into paths, and how long its published pointer lasts.
 * Roots and aspect folder are set first, and the path helpers build on them. Image paths also need
 * an image manager, which the application takes over and which asks the application for its own
 * paths in turn.
 */
#include "app/Application.h"

#include <memory>

#include "graphics/ImageManager.h"

#include <gtest/gtest.h>

TEST(Application, PathHelpers) {
    Application app;
    app.setResourceRoot("C:/game/data///");
    app.setDocumentRoot("temp/");
    app.setAspectFolder("1366x768");
    EXPECT_EQ(app.getResourceRoot(), "C:/game/data");
    EXPECT_EQ(app.getDocumentRoot(), "temp");
    EXPECT_EQ(app.resourcePath("layouts.xml"), "C:/game/data/layouts.xml");
    // An empty name gives the bare root. A name that already starts with a slash or backslash gets
    // no second separator.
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

TEST(Application, ImagePathsFollowTheManagersResolutionFolders) {
    Application app;
    app.setResourceRoot("data/");
    auto manager = std::make_unique<ImageManager>();
    manager->setVariant(0, ResolutionVariant{"1366x768", 1.0f});
    manager->setVariant(1, ResolutionVariant{"683x384", 2.0f});
    // Taken before the move, which leaves the unique_ptr empty.
    ImageManager* raw = manager.get();
    app.setImageManager(std::move(manager));
    EXPECT_EQ(app.getImageManager(), raw);
    EXPECT_EQ(app.imagePath("buttons/ok.png", 0), "data/resolution/1366x768/buttons/ok.png");
    EXPECT_EQ(app.imagePath("buttons/ok.png", 1), "data/resolution/683x384/buttons/ok.png");
    // the manager resolves names through the application
    EXPECT_EQ(raw->imagePath("a.png", 0), "data/resolution/1366x768/a.png");
}
