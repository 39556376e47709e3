#pragma once
// One active full-screen pass: the shader it draws through (owned by the shader manager) and
// the float constants handed to that shader before each pass, kept in byte order of their
// names (case-sensitive) and applied in that order.
#include <cstdint>
#include <map>
#include <string>

class Shader;

// One shader constant: kind 0 is one float stored in 4 bytes (the only kind in use).
struct PPConst {
    PPConst() = default;
    ~PPConst() { delete[] storage; }
    PPConst(const PPConst&) = delete;
    PPConst& operator=(const PPConst&) = delete;

    // The float held in storage; 0 when the constant is not one float.
    float floatValue() const;

    int32_t kind = 0;
    unsigned char* storage = nullptr;   // owned
    int32_t size = 0;                   // bytes
};

class PostProcessTask {
public:
    PostProcessTask() = default;
    ~PostProcessTask();
    PostProcessTask(const PostProcessTask&) = delete;
    PostProcessTask& operator=(const PostProcessTask&) = delete;

    // Sets a float constant: an existing one-float constant of the name takes the value; a
    // constant of the name of another kind or size stays as it is; otherwise a new one-float
    // constant is stored. A value that is not finite is stored as 0.
    void setConstant(const std::string& name, float value);
    // With a shader: setUniform of every one-float constant, in name order.
    void applyConstants();

    Shader* shader = nullptr;                    // not owned: the shader manager owns it
    std::map<std::string, PPConst*> constants;   // owned
};
