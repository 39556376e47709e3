/*
 * Adds a ring of earlier frames to the OpenGL shader pass. compile creates the textures and looks
 * up the samplers; begin copies the current frame into the oldest texture when the clock has moved
 * on, then binds all of them; end unbinds them. The clock and the time of the last capture are
 * shared by all instances, so a capture by one holds back the others within the same millisecond.
 */
#include "effects/ShaderMotionBlur.h"

#include <GL/glew.h>

#include <string>

#include "effects/PostProcessOGL.h"
#include "graphics/ofGraphics.h"
#include "ofUtils.h"

namespace {

// the frame timer (the test clock's, when it runs)
int64_t steadyMilliseconds() { return static_cast<int64_t>(ofGetSystemTime()); }

ShaderMotionBlur::Clock gClock = &steadyMilliseconds;
// the time of the last capture, shared by every motion-blur shader
bool gMarkSet = false;
int64_t gMark = 0;

}  // namespace

void ShaderMotionBlur::setClock(Clock clock) {
    gClock = clock ? clock : &steadyMilliseconds;
    gMarkSet = false;
    gMark = 0;
}

ShaderMotionBlur::~ShaderMotionBlur() {
    // Without a GL context glGetString returns null, and the texture names are dropped without a
    // GL call.
    if (!history.empty() && glGetString(GL_VERSION) != nullptr)
        glDeleteTextures(static_cast<GLsizei>(history.size()), history.data());
}

void ShaderMotionBlur::compile() {
    ShaderOGL::compile();
    if (!glReady()) return;
    int width = 0, height = 0;
    PostProcessOGL::windowSize(width, height);
    // Only missing textures are made, so compiling again keeps the frames already held.
    while (history.size() < static_cast<size_t>(kHistoryFrames)) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        PostProcessOGL::allocateFrameTexture(texture, width, height);
        history.push_back(texture);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    ofForgetGLState();
    // the locations belong to the program just linked
    samplerLocations.clear();
    for (int i = 0; i < kSamplers; ++i) {
        const std::string name = "Texture" + std::to_string(i);
        samplerLocations.push_back(program ? glGetUniformLocation(program, name.c_str()) : -1);
    }
}

void ShaderMotionBlur::begin() {
    if (!isUsable()) return;
    glUseProgram(program);
    const int64_t now = gClock();
    // The first pass after setClock only sets the mark; copying starts once the clock shows a
    // later time.
    if (!gMarkSet) {
        gMarkSet = true;
        gMark = now;
    } else if (now > gMark && !history.empty()) {
        const unsigned oldest = history.front();
        // Names 1 2 3 4 5 6 become 2 3 4 5 6 1, with the new frame in texture 1.
        history.erase(history.begin());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, oldest);
        int width = 0, height = 0;
        PostProcessOGL::windowSize(width, height);
        // This call defines the texture image anew, so its size follows the window after a resize.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        history.push_back(oldest);
        gMark = now;
    }
    for (size_t i = 0; i < samplerLocations.size(); ++i)
        if (samplerLocations[i] >= 0) glUniform1i(samplerLocations[i], static_cast<GLint>(i));
    // Unit 0 stays free for the current frame, so history[0] goes to unit 1, matching "Texture1".
    for (size_t i = 0; i < history.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, history[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    ofForgetGLState();
}

void ShaderMotionBlur::end() {
    if (!isUsable()) return;
    glUseProgram(0);
    for (size_t i = 0; i < history.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    ofForgetGLState();
}
