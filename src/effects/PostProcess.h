#pragma once
// Full-screen post-processing of the frame. One process-wide object brackets the drawing of
// every frame: beginFrame before the page is drawn, endFrame after the page and the overlay.
// While tasks are on, endFrame passes the frame through the shader of every task in the order
// they were added (each pass reads what the previous one drew), then draws it once more
// without a shader. Without tasks, or while disabled, it costs nothing.
//
// The plain PostProcess draws nothing (it stays disabled); the device installs the OpenGL one
// (PostProcessOGL) and enables it. Tasks belong to their actions: the post-process only
// points at them, and an action takes its task off before deleting it. A task whose shader
// cannot be used (compilation or linking failed) is skipped, so the frame stays as drawn.
// Main thread only, with the GL context current.
#include <string>
#include <vector>

#include "core/EventListener.h"

class PostProcessTask;

class PostProcess : public EventListener {
public:
    PostProcess() = default;
    ~PostProcess() override;
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    // The process-wide post-process: a plain, disabled one until another is installed.
    static PostProcess& instance();
    // Installs postProcess (owned from now on), deleting the one installed before. Null
    // puts a plain disabled one back.
    static void setInstance(PostProcess* postProcess);

    void beginFrame();
    void endFrame();

    // Appends the task unless it is already on (or null).
    void addTask(PostProcessTask* task);
    // Takes the task's first occurrence off; nothing when it is not on.
    void removeTask(PostProcessTask* task);
    bool hasTask(const PostProcessTask* task) const;

    // "event_screen_resized": the resize hooks of the post-process and of every shader.
    // Never consumes the event.
    bool onEvent(Event* event) override;

    virtual void createTarget() {}
    virtual void onScreenResized() {}
    virtual void prepareFrame() {}
    virtual void drawPass() {}
    virtual void finishFrame() {}
    virtual void beforePasses() {}

    bool disabled = true;
    bool initialised = false;
    std::vector<PostProcessTask*> tasks;   // not owned
};
