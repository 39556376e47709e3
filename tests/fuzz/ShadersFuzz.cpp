// Arbitrary bytes as a full-screen shader of data/shaders and the constants of the action that
// runs it, loaded the way the game loads them: an "EfxPostProcess" action made by the action
// factory asks the shader manager for the shader, which reads the source file (size limit)
// and compiles it, the action's constants become the shader's constant layout, and the
// action is played through a few frames of the post-process.
//
// Input: the first byte chooses the shader class (the default one, "Shader" or
// "ShaderMotionBlur"); the text up to the first line break (at most 512 bytes) is the
// action's "consts" JSON; the rest is the fragment shader's source.
//
// With QZ_FUZZ_GL=1 and a display (xvfb-run), the program opens one GLUT window and the
// shaders are compiled and linked by the driver and drawn by the OpenGL post-process;
// otherwise there is no GL context and compiling only reports that. Mesa's software driver
// keeps memory that the leak checker cannot attribute (it names no module), so GL runs go
// with ASAN_OPTIONS=detect_leaks=0.
// glew before any other GL header
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Application.h"
#include "driver/FuzzFiles.h"
#include "effects/ActionGroup.h"
#include "effects/EffectsRegistry.h"
#include "effects/PostProcess.h"
#include "effects/PostProcessOGL.h"
#include "effects/Shader.h"
#include "effects/ShaderManagerOGL.h"
#include "gui/EffectorWidget.h"
#include "ofLog.h"

namespace {

const char* const kVertexShader =
    "#version 110\n"
    "void main() {\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "    gl_Position = gl_Vertex;\n"
    "}\n";

void noDisplay() {}

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        root = fuzzfiles::folder();
        fuzzfiles::writeText("shaders/PostProcessVS.glsl", kVertexShader);
        app.setResourceRoot(root);
        Application::setInstance(&app);
        registerActionClasses();
        const char* gl = std::getenv("QZ_FUZZ_GL");
        const char* display = std::getenv("DISPLAY");
        if (gl && *gl == '1' && display && *display) {
            char name[] = "shaderfuzz";
            char* argv[] = {name, nullptr};
            int argc = 1;
            glutInit(&argc, argv);
            glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
            glutInitWindowSize(64, 48);
            glutCreateWindow("shaderfuzz");
            glutDisplayFunc(noDisplay);
            glewInit();
            glutMainLoopEvent();
            glViewport(0, 0, 64, 48);
            // the OpenGL pass installs the OpenGL shader manager
            PostProcessOGL* pass = new PostProcessOGL();
            pass->disabled = false;
            PostProcess::setInstance(pass);
        } else {
            ShaderManager::setInstance(new ShaderManagerOGL());
            ShaderManager::instance()->registerShaderClasses();
            PostProcess::instance().disabled = false;
        }
    }
    std::string root;
    Application app;
};

// The shaders of one input go with it: the next input reads its file again.
void forgetShaders() {
    ShaderManager* manager = ShaderManager::instance();
    if (!manager) return;
    for (auto& entry : manager->shaders) delete entry.second;
    manager->shaders.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0) return 0;
    static const char* const kClasses[] = {"", "Shader", "ShaderMotionBlur"};
    const char* className = kClasses[data[0] % 3];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t lineEnd = rest.find('\n');
    if (lineEnd == std::string::npos || lineEnd > 512) lineEnd = 0;
    const std::string consts = rest.substr(0, lineEnd);
    fuzzfiles::writeText("shaders/fuzz.glsl", rest.substr(lineEnd == 0 ? 0 : lineEnd + 1));

    TiXmlElement element("EfxPostProcess");
    element.SetAttribute("shader", "shaders/fuzz");
    if (*className) element.SetAttribute("class", className);
    if (!consts.empty()) element.SetAttribute("consts", consts);
    element.SetAttribute("duration", "0.1");
    {
        std::unique_ptr<EffectorWidget> action(createActionFromXml(&element));
        PostProcess& pass = PostProcess::instance();
        for (int frame = 0; action && frame < 4; ++frame) {
            pass.beginFrame();
            double ms = 40;
            action->update(ms);
            pass.endFrame();
        }
    }
    forgetShaders();
    return 0;
}
