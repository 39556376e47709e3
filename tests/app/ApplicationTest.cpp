#include "app/Application.h"

#include <gtest/gtest.h>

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
