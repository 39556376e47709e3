#pragma once
// The OpenGL post-process: each pass copies the colour buffer into one window-sized texture
// and draws that texture over the whole window (with the task's shader bound); the end of the
// frame draws it once more without a shader. Constructing it installs a new OpenGL shader
// manager and registers the shader classes.
#include "effects/PostProcess.h"

class PostProcessOGL : public PostProcess {
public:
    PostProcessOGL();

    void createTarget() override;
    void prepareFrame() override;
    void drawPass() override;
    void finishFrame() override;

    // The window size in pixels (the screen metrics; the viewport while they are unset).
    static void windowSize(int& width, int& height);
    // Binds texture and gives it the frame texture's format: RGB bytes of the size, nearest
    // filters, clamped to the edge.
    static void allocateFrameTexture(unsigned texture, int width, int height);

    unsigned screenTexture = 0;
};
