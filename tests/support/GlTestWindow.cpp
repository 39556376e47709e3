/*
 * Opens one OpenGL window per process and reads back what is drawn in it. openWindow comes first,
 * since drawing and reading need its context. drawAndRead then resets, clears, draws and copies
 * the back buffer for pixelIn.
 */
#include "GlTestWindow.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include "graphics/ofGraphics.h"

namespace gltest {

namespace {
// freeglut ends the program if it has to draw a window that has no display callback.
void noDisplay() {}
}  // namespace

void openWindow(const char* title, int width, int height, bool depth) {
    // Later calls return at once, so the first call's size and depth stay.
    static bool created = false;
    if (created) return;
    created = true;
    char name[] = "displaytest";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | (depth ? GLUT_DEPTH : 0));
    glutInitWindowSize(width, height);
    glutCreateWindow(title);
    glutDisplayFunc(noDisplay);
    glewInit();
    glutMainLoopEvent();
    ofSetupGraphicDefaults();
}

void resetFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    ofSetupScreen(width, height);
}

void clearToBlack(bool depth) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

Rgb pixelAt(int x, int y, int height) {
    unsigned char px[4] = {0, 0, 0, 0};
    glFinish();
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Rgb{px[0], px[1], px[2]};
}

void readWindow(int width, int height, std::vector<unsigned char>& pixels) {
    glFinish();
    // Four bytes a pixel fit GL's default row alignment of 4, so rows have no padding.
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

Rgb pixelIn(const std::vector<unsigned char>& pixels, int width, int height, int x, int y) {
    // GL's rows start at the bottom: in a 4 by 3 picture, x 1, y 0 gives (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(height - 1 - y) * width + static_cast<size_t>(x)) * 4;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

void drawAndRead(int width, int height, const std::function<void()>& draw, std::vector<unsigned char>& pixels) {
    resetFrame(width, height);
    clearToBlack();
    ofEnableAlphaBlending();
    ofFill();
    draw();
    readWindow(width, height, pixels);
}

}  // namespace gltest
