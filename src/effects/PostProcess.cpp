/*
 * Keeps the list of active tasks and drives the frame through overridable hooks. beginFrame must
 * come first: it creates the target and registers for resize events once, then prepares the frame
 * if there is work. endFrame runs one drawPass per usable task, between the shader's begin and end
 * if it has one, and closes with finishFrame.
 */
#include "effects/PostProcess.h"

#include <algorithm>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/PostProcessTask.h"
#include "effects/Shader.h"
#include "effects/ShaderManager.h"

namespace {
// never destroyed at exit: actions deleted late still take their tasks off
PostProcess* gPostProcess = nullptr;
const char* const kScreenResized = "event_screen_resized";
}  // namespace

PostProcess::~PostProcess() {
    stopListening();
    tasks.clear();
}

PostProcess& PostProcess::instance() {
    if (!gPostProcess) gPostProcess = new PostProcess();
    return *gPostProcess;
}

void PostProcess::setInstance(PostProcess* postProcess) {
    // Installing the current object again must not reach the delete below.
    if (postProcess && postProcess == gPostProcess) return;
    PostProcess* previous = gPostProcess;
    // The pointer is switched before the delete, so instance() called during destruction does not
    // return the dying object. Tasks on the old one are not carried over.
    gPostProcess = postProcess ? postProcess : new PostProcess();
    delete previous;
}

void PostProcess::beginFrame() {
    // Runs even while disabled, so enabling later finds the target already created.
    if (!initialised) {
        createTarget();
        EventDispatcher::instance().addListener(kScreenResized, this);
        initialised = true;
    }
    if (!disabled && !tasks.empty()) prepareFrame();
}

void PostProcess::endFrame() {
    if (disabled || tasks.empty()) return;
    beforePasses();
    // a shader's hooks never add or remove tasks, but walk a copy all the same
    const std::vector<PostProcessTask*> passes = tasks;
    for (PostProcessTask* task : passes) {
        Shader* shader = task->shader;
        if (shader && !shader->isUsable()) continue;
        if (shader) shader->begin();
        task->applyConstants();
        drawPass();
        if (shader) shader->end();
    }
    finishFrame();
}

void PostProcess::addTask(PostProcessTask* task) {
    // Actions call this on each apply, so a repeat must not add a second pass.
    if (!task || hasTask(task)) return;
    tasks.push_back(task);
}

void PostProcess::removeTask(PostProcessTask* task) {
    auto it = std::find(tasks.begin(), tasks.end(), task);
    if (it != tasks.end()) tasks.erase(it);
}

bool PostProcess::hasTask(const PostProcessTask* task) const {
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

bool PostProcess::onEvent(Event* event) {
    if (event && event->name() == kScreenResized) {
        onScreenResized();
        if (ShaderManager* manager = ShaderManager::instance()) manager->screenResized();
    }
    return false;
}
