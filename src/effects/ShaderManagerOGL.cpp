/*
 * Supplies the OpenGL choices of the shader store: its default class and the names createShader
 * accepts.
 */
#include "effects/ShaderManagerOGL.h"

#include "effects/ShaderMotionBlur.h"
#include "effects/ShaderOGL.h"

Shader* ShaderManagerOGL::createDefaultShader() { return new ShaderOGL(); }

void ShaderManagerOGL::registerShaderClasses() {
    IM_REGISTER_CLASS("Shader", ShaderOGL);
    IM_REGISTER_CLASS("ShaderMotionBlur", ShaderMotionBlur);
}
