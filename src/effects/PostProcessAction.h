#pragma once
// "EfxPostProcess": runs the frame through a full-screen shader while the action runs.
//   shader   the shader file below the resource folder, without ".glsl" (required; a path
//            that leaves the resource folder is refused)
//   class    the shader class registered with the class factory (default: the manager's own)
//   consts   a JSON object of float constants handed to the shader next to "time"
// plus the effector attributes. Once its delay has passed the action puts its task on the
// post-process and sets "time" to the effect time in seconds (duration x eased progress);
// when it finishes or is reset the task comes off again. A duration of 0 runs until stopped,
// with "time" 0. An action without a shader, with a class that names no shader class, or
// loaded while there is no shader manager is refused at load. Deleting the action takes its
// task off the post-process first.
#include <string>

#include "effects/Action.h"

class PostProcessTask;

class PostProcessAction : public Action {
public:
    PostProcessAction() = default;
    ~PostProcessAction() override;

    void apply(float eased) override;
    void reset() override;
    void onFinished() override;
    bool load(TiXmlElement* element) override;

    std::string shaderName;
    PostProcessTask* task = nullptr;   // owned
};
