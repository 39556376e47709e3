#pragma once
// A full-screen fragment shader: its source text and the path it was read from. Concrete
// classes compile it for a graphics API, set float uniforms and bind it around a pass.
// Shaders are made by the shader manager (ShaderManager::getShader) and owned by it.
#include <string>
#include <utility>
#include <vector>

#include "core/FactoryObject.h"

class Shader : public im::FactoryObject {
public:
    // (constant name, byte offset), closed by an entry with an empty name and the total size.
    typedef std::vector<std::pair<std::string, int>> ConstLayout;

    // Texts longer than this are not taken as shader source.
    static constexpr std::size_t kMaxSourceBytes = 1 << 20;

    ~Shader() override = default;

    virtual void setUniform(const std::string& name, float value) = 0;
    virtual void compile() = 0;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual void onScreenResized() {}
    virtual void setConstLayout(const ConstLayout& layout) {}
    // Reads the file into source (left as it was when the file cannot be read or is too
    // large, with a log line) and keeps the path in fileName.
    virtual void loadSource(const std::string& path);
    // Whether a pass through this shader can be drawn. A shader whose compilation or linking
    // failed answers false, and the post-process skips its passes.
    virtual bool isUsable() const { return true; }

    std::string source;
    std::string fileName;
};

// createShader(name): a new shader of the class registered under name; null for an unknown
// name or a class that is not a Shader.
IM_TYPED_CREATE(Shader, createShader)
