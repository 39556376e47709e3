/*
 * Implements the post-process hooks with fixed-function OpenGL. Each pass copies what has been
 * drawn so far into screenTexture and draws it back as a full-window quad, so the next pass picks
 * up its result. drawPass does not bind a shader itself: endFrame begins the task's shader, if it
 * has one, around the call, and finishFrame calls it with none.
 */
#include "effects/PostProcessOGL.h"

#include <GL/glew.h>

#include "effects/ShaderManagerOGL.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"

PostProcessOGL::PostProcessOGL() {
    ShaderManager* manager = new ShaderManagerOGL();
    ShaderManager::setInstance(manager);
    manager->registerShaderClasses();
}

void PostProcessOGL::windowSize(int& width, int& height) {
    const ScreenScale& screen = ScreenScale::instance();
    width = static_cast<int>(screen.windowWidth);
    height = static_cast<int>(screen.windowHeight);
    if (width > 0 && height > 0) return;
    // The third and fourth viewport values are its width and height.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

void PostProcessOGL::allocateFrameTexture(unsigned texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter needs mipmaps; without them the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void PostProcessOGL::createTarget() {
    if (!screenTexture) glGenTextures(1, &screenTexture);
    int width = 0, height = 0;
    windowSize(width, height);
    allocateFrameTexture(screenTexture, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    ofForgetGLState();
    initialised = true;
}

void PostProcessOGL::prepareFrame() {
    if (!initialised) createTarget();
    // The pointer is null where GL has no framebuffer objects; 0 is the window's own framebuffer.
    if (glBindFramebuffer) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void PostProcessOGL::drawPass() {
    int width = 0, height = 0;
    windowSize(width, height);
    ofHandOverGL();
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screenTexture);
    // Redefines the texture at the current window size, so a resize needs no separate step.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);

    // With both matrices at identity, the quad's corners from -1 to 1 span the viewport.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // the copy replaces the window exactly: no blending or depth test, the texture unmodulated
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, screenTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    // Texture (0, 0) meets the lower left corner, where the copy began, so the picture stays
    // upright.
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, 0);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, 0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    ofForgetGLState();
}

void PostProcessOGL::finishFrame() { drawPass(); }
