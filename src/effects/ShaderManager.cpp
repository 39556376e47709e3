#include "effects/ShaderManager.h"

#include <memory>
#include <vector>

#include "effects/Shader.h"
#include "ofLog.h"
#include "utils/StringUtils.h"

namespace {
// never destroyed at exit: actions deleted late may still ask for it
ShaderManager* gManager = nullptr;
// Managers replaced while the program runs. Post-process tasks of running actions keep the
// shaders they were made with, so a replaced manager and its shaders are kept, not deleted.
std::vector<std::unique_ptr<ShaderManager>>* gRetired = nullptr;
}  // namespace

ShaderManager::~ShaderManager() {
    for (auto& entry : shaders) delete entry.second;
    shaders.clear();
}

ShaderManager* ShaderManager::instance() { return gManager; }

void ShaderManager::setInstance(ShaderManager* manager) {
    if (manager == gManager) return;
    if (manager && gRetired) {
        // a retired manager installed again comes back out of the list
        for (auto it = gRetired->begin(); it != gRetired->end(); ++it) {
            if (it->get() != manager) continue;
            static_cast<void>(it->release());  // owned as the current manager again
            gRetired->erase(it);
            break;
        }
    }
    if (gManager) {
        if (!gRetired) gRetired = new std::vector<std::unique_ptr<ShaderManager>>();
        gRetired->emplace_back(gManager);
    }
    gManager = manager;
}

Shader* ShaderManager::store(const std::string& key, Shader* shader, const std::string& path) {
    if (!shader) return nullptr;
    shader->loadSource(path + fileExtension());
    shader->compile();
    shaders[key] = shader;
    return shader;
}

Shader* ShaderManager::getShader(const std::string& path) {
    const std::string key = toUpper(path);
    auto it = shaders.find(key);
    if (it != shaders.end()) return it->second;
    return store(key, createDefaultShader(), path);
}

Shader* ShaderManager::getShader(const std::string& className, const std::string& path) {
    const std::string key = toUpper(path);
    auto it = shaders.find(key);
    if (it != shaders.end()) return it->second;
    Shader* shader = createShader(className);
    if (!shader) {
        ofLog(OF_ERROR, "shader: \"%s\" is not a shader class (%s)", className.c_str(), path.c_str());
        return nullptr;
    }
    return store(key, shader, path);
}

void ShaderManager::screenResized() {
    for (auto& entry : shaders)
        if (entry.second) entry.second->onScreenResized();
}
