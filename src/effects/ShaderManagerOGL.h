#pragma once
// The OpenGL shader manager: new shaders are ShaderOGL, sources are ".glsl" files, and the
// shader classes "Shader" (ShaderOGL) and "ShaderMotionBlur" are known to the class factory.
#include "effects/ShaderManager.h"

class ShaderManagerOGL : public ShaderManager {
public:
    Shader* createDefaultShader() override;
    std::string fileExtension() override { return ".glsl"; }
    void registerShaderClasses() override;
};
