// The OpenGL post-process in a real window with the demo shaders: an invert pass turns a white
// frame black (and black white, unmirrored), two passes chain, a shader that does not compile
// is logged and leaves the frame as drawn, the motion-blur shader owns six frame textures that
// fill one per clock step and blend back to the frame, the application's drawing runs the
// passes, and the device installs and enables the OpenGL post-process.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>

#include "ActionTestSupport.h"
#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "app/Application.h"
#include "effects/PostProcess.h"
#include "effects/PostProcessAction.h"
#include "effects/PostProcessOGL.h"
#include "effects/PostProcessTask.h"
#include "effects/ShaderManager.h"
#include "effects/ShaderManagerOGL.h"
#include "effects/ShaderMotionBlur.h"
#include "effects/ShaderOGL.h"
#include "graphics/ofGraphics.h"
#include "desktop/WinDevice.h"

namespace {

const int kW = 320, kH = 240;
const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0};

int64_t gNow = 0;
int64_t fakeClock() { return gNow; }

class PostProcessDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("PostProcessDisplayTest", kW, kH); }

    void SetUp() override {
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        Application::setInstance(&app);
        gNow = 1000;
        ShaderMotionBlur::setClock(&fakeClock);
        postProcess = new PostProcessOGL();
        postProcess->disabled = false;
        PostProcess::setInstance(postProcess);
    }
    void TearDown() override {
        PostProcess::setInstance(nullptr);
        ShaderManager::setInstance(nullptr);
        ShaderMotionBlur::setClock(nullptr);
        Application::setInstance(nullptr);
    }

    // Left half white, right half black, then the post-process's end of frame.
    void drawFrame() {
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack();
        PostProcess::instance().beginFrame();
        ofFill();
        ofSetColor(255, 255, 255, 255);
        ofRect(0, 0, kW / 2.0f, kH);
        PostProcess::instance().endFrame();
    }
    void expectHalves(const Rgb& left, const Rgb& right, const std::string& what) {
        expectColourNear(gltest::pixelAt(40, 120, kH), left, 3, 40, 120, what + " left");
        expectColourNear(gltest::pixelAt(280, 120, kH), right, 3, 280, 120, what + " right");
    }
    std::unique_ptr<PostProcessAction> start(const std::string& xml) {
        auto action = actionFromXml<PostProcessAction>(xml);
        if (action) {
            double ms = 0;
            action->update(ms);
        }
        return action;
    }

    ScopedScreen screen{kW, kH};
    Application app;
    PostProcessOGL* postProcess = nullptr;
};

TEST_F(PostProcessDisplay, AnInvertPassTurnsWhiteBlackAndTwoPassesChain) {
    drawFrame();
    expectHalves(kWhite, kBlack, "no task");

    auto invert = start(R"(<EfxPostProcess shader="shaders/invert"/>)");
    ASSERT_TRUE(invert);
    ASSERT_TRUE(invert->task->shader->isUsable());
    drawFrame();
    expectHalves(kBlack, kWhite, "inverted");

    // the second pass inverts the first pass's output
    auto again = start(R"(<EfxPostProcess shader="SHADERS/Invert"/>)");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->task->shader, invert->task->shader);
    drawFrame();
    expectHalves(kWhite, kBlack, "inverted twice");

    invert.reset();
    again->reset();
    drawFrame();
    expectHalves(kWhite, kBlack, "tasks off");
}

TEST_F(PostProcessDisplay, AShaderThatDoesNotCompileIsLoggedAndTheFrameIsUnchanged) {
    testing::internal::CaptureStdout();
    auto broken = start(R"(<EfxPostProcess shader="shaders/broken"/>)");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(broken);
    EXPECT_NE(log.find("does not compile"), std::string::npos) << log;
    EXPECT_NE(log.find("broken.glsl"), std::string::npos) << log;
    EXPECT_FALSE(broken->task->shader->isUsable());
    ASSERT_TRUE(PostProcess::instance().hasTask(broken->task));
    drawFrame();
    expectHalves(kWhite, kBlack, "broken shader");

    // a missing file is an empty source: logged and skipped as well
    testing::internal::CaptureStdout();
    auto missing = start(R"(<EfxPostProcess shader="shaders/no_such_shader"/>)");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot read"), std::string::npos);
    ASSERT_TRUE(missing);
    drawFrame();
    expectHalves(kWhite, kBlack, "missing shader");
}

TEST_F(PostProcessDisplay, TheDemoShadersCompileAndTheBlurAndWaveKeepAUniformFrame) {
    for (const char* name : {"shaders/blur", "shaders/colourwave"}) {
        SCOPED_TRACE(name);
        auto action = start(std::string("<EfxPostProcess shader=\"") + name +
                            "\" consts='{\"radius\":0.01,\"amplitude\":0.02,\"speed\":3}'/>");
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->task->shader->isUsable());
        drawFrame();
        // far from the edge between the halves the frame is plain white and plain black
        const Rgb left = gltest::pixelAt(20, 120, kH);
        EXPECT_GT(left.r + left.g + left.b, 3 * 150) << colourText(left);
        expectColourNear(gltest::pixelAt(300, 120, kH), kBlack, 3, 300, 120, "right");
    }
}

TEST_F(PostProcessDisplay, MotionBlurOwnsSixFrameTexturesThatFillOnePerClockStep) {
    auto blur = start(R"(<EfxPostProcess shader="shaders/motionblur" class="ShaderMotionBlur"/>)");
    ASSERT_TRUE(blur);
    ShaderMotionBlur* shader = dynamic_cast<ShaderMotionBlur*>(blur->task->shader);
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->isUsable());
    ASSERT_EQ(shader->history.size(), 6u);
    for (unsigned texture : shader->history) EXPECT_TRUE(glIsTexture(texture));
    ASSERT_EQ(shader->samplerLocations.size(), 7u);
    for (int location : shader->samplerLocations) EXPECT_GE(location, 0);
    const std::vector<unsigned> first = shader->history;
    shader->compile();   // a second compile adds no textures
    EXPECT_EQ(shader->history, first);
    EXPECT_EQ(shader->samplerLocations.size(), 7u);

    // the first pass captures nothing; a pass at the same millisecond neither
    drawFrame();
    drawFrame();
    EXPECT_EQ(shader->history, first);
    // each step of the clock moves the oldest texture to the newest place
    for (int i = 0; i < 6; ++i) {
        ++gNow;
        drawFrame();
        EXPECT_EQ(shader->history.back(), first[i]);
    }
    // every kept frame is the two halves now, so the blend is the frame itself
    drawFrame();
    expectHalves(kWhite, kBlack, "motion blur of a still frame");
}

TEST_F(PostProcessDisplay, TheApplicationsDrawingRunsThePasses) {
    auto invert = start(R"(<EfxPostProcess shader="shaders/invert"/>)");
    ASSERT_TRUE(invert);
    gltest::resetFrame(kW, kH);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    app.draw();   // no page: the frame is the white clear, inverted
    expectColourNear(gltest::pixelAt(160, 120, kH), kBlack, 3, 160, 120, "application frame");
}

TEST_F(PostProcessDisplay, TheDeviceInstallsAndEnablesTheOpenGLPostProcess) {
    PostProcess::setInstance(nullptr);
    ShaderManager::setInstance(nullptr);
    ASSERT_TRUE(PostProcess::instance().disabled);
    WinDevice device;
    PostProcessOGL* installed = dynamic_cast<PostProcessOGL*>(&PostProcess::instance());
    ASSERT_NE(installed, nullptr);
    EXPECT_FALSE(installed->disabled);
    EXPECT_NE(dynamic_cast<ShaderManagerOGL*>(ShaderManager::instance()), nullptr);
    std::unique_ptr<Shader> made(createShader("ShaderMotionBlur"));
    EXPECT_NE(dynamic_cast<ShaderMotionBlur*>(made.get()), nullptr);
}

}  // namespace
