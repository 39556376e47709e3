#pragma once
// The process-wide store of compiled shaders, keyed by their path in upper case (so lookups
// ignore letter case). A shader is made, read and compiled on the first request for its path
// and kept as long as its manager; the first request decides its class. A manager replaced
// through setInstance is kept to the end of the program, since post-process tasks still
// hold its shaders.
// Concrete managers say which shader class is the default and which file extension the
// source files have. Main thread only.
#include <map>
#include <string>

class Shader;

class ShaderManager {
public:
    ShaderManager() = default;
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // The process-wide manager; null until one is installed.
    static ShaderManager* instance();
    // Installs manager (owned from now on); the one installed before is kept, with its
    // shaders, until the program ends.
    static void setInstance(ShaderManager* manager);

    virtual Shader* createDefaultShader() { return nullptr; }
    virtual std::string fileExtension() { return std::string(); }
    virtual void registerShaderClasses() {}

    // The shader of path (without extension): made with the default class, read from path +
    // fileExtension() and compiled on the first request. Null when no shader can be made
    // (nothing is stored then).
    Shader* getShader(const std::string& path);
    // As above, with the class registered under className for a new shader; a name that
    // names no Shader class gives null (logged) and stores nothing.
    Shader* getShader(const std::string& className, const std::string& path);

    // Calls onScreenResized of every shader.
    void screenResized();

    std::map<std::string, Shader*> shaders;   // owned

private:
    Shader* store(const std::string& key, Shader* shader, const std::string& path);
};
