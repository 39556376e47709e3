/*
 * Holds a shader pass's named constants and hands them to the shader as uniforms. setConstant
 * creates or overwrites a float by name, and applyConstants sends the floats on each pass.
 */
#include "effects/PostProcessTask.h"

#include <cmath>
#include <cstring>

#include "effects/Shader.h"

float PPConst::floatValue() const {
    if (kind != 0 || size != 4 || !storage) return 0.0f;
    float value;
    std::memcpy(&value, storage, sizeof value);
    return value;
}

PostProcessTask::~PostProcessTask() {
    for (auto& entry : constants) delete entry.second;
}

void PostProcessTask::setConstant(const std::string& name, float value) {
    // NaN and infinity are stored as 0.
    if (!std::isfinite(value)) value = 0.0f;
    auto it = constants.find(name);
    if (it != constants.end()) {
        PPConst* c = it->second;
        // Only a 4-byte float is overwritten in place; an entry of another kind keeps its value.
        if (c && c->storage && c->kind == 0 && c->size == 4) std::memcpy(c->storage, &value, sizeof value);
        return;
    }
    PPConst* c = new PPConst();
    c->kind = 0;
    c->size = 4;
    c->storage = new unsigned char[4];
    std::memcpy(c->storage, &value, sizeof value);
    constants[name] = c;
}

void PostProcessTask::applyConstants() {
    if (!shader) return;
    for (auto& entry : constants)
        if (entry.second && entry.second->kind == 0) shader->setUniform(entry.first, entry.second->floatValue());
}
