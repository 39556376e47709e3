#pragma once
// A fragment shader compiled for OpenGL together with the one vertex shader every
// post-process shader shares ("shaders/PostProcessVS.glsl" in the resource folder). The
// compile and link results are checked: a failure is logged with the driver's message and
// leaves the shader unusable, so its passes are skipped. Without a GL context (or without the
// shader entry points) nothing is compiled and the shader is unusable as well.
#include "effects/Shader.h"

class ShaderOGL : public Shader {
public:
    // The shared vertex shader, relative to the resource folder.
    static const char* const kVertexShaderFile;

    ShaderOGL() = default;
    // Gives its program and shader objects back to GL (when GL calls can be made).
    ~ShaderOGL() override;

    void setUniform(const std::string& name, float value) override;
    void compile() override;
    void begin() override;
    void end() override;
    bool isUsable() const override { return usable_; }

    unsigned vertexShader = 0;
    unsigned fragmentShader = 0;
    unsigned program = 0;

protected:
    // Whether GL calls can be made here (a current context with the shader entry points).
    static bool glReady();

private:
    bool usable_ = false;
};
