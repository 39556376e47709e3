/*
 * Turns an XML element into a post-process task and switches it on and off with the action's
 * progress. load finds the shader and builds the task with its constants; apply puts the task on
 * and feeds it the time; onFinished, reset and the destructor take it off.
 */
#include "effects/PostProcessAction.h"

#include <cmath>

#include "gui/GuiServices.h"
#include "effects/PostProcess.h"
#include "effects/PostProcessTask.h"
#include "effects/Shader.h"
#include "effects/ShaderManager.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

PostProcessAction::~PostProcessAction() {
    if (task) {
        PostProcess::instance().removeTask(task);
        delete task;
    }
}

void PostProcessAction::apply(float eased) {
    // Until the delay has passed the task stays off. Adding again on later calls is harmless,
    // since addTask ignores a task already on.
    if (elapsed - delay >= 0 && task) {
        PostProcess::instance().addTask(task);
        // Milliseconds to seconds: a duration of 2000 at eased 0.5 gives 1.0.
        task->setConstant("time", static_cast<float>(duration / 1000.0 * eased));
    }
    if (duration > 0 && timeSinceStart() >= duration) finished = true;
}

void PostProcessAction::onFinished() {
    if (task) PostProcess::instance().removeTask(task);
}

void PostProcessAction::reset() {
    Action::reset();
    if (task) PostProcess::instance().removeTask(task);
}

bool PostProcessAction::load(TiXmlElement* element) {
    ShaderManager* manager = ShaderManager::instance();
    if (!Action::load(element) || !manager) return false;
    shaderName = getXmlAttribute(element, "shader", "");
    const std::string className = getXmlAttribute(element, "class", "");
    // A repeated load keeps the first task with its shader and constants.
    if (task) return true;
    if (shaderName.empty()) {
        ofLog(OF_ERROR, "EfxPostProcess \"%s\": no \"shader\" given, the action is left out", name.c_str());
        return false;
    }
    std::string relative;
    if (!normalizeResourcePath(shaderName, relative)) {
        ofLog(OF_ERROR, "EfxPostProcess \"%s\": shader %s lies outside the resource folder, the action is left out",
              name.c_str(), shaderName.c_str());
        return false;
    }
    const std::string path = GuiServices::get().resourcePath(relative);
    Shader* shader = className.empty() ? manager->getShader(path) : manager->getShader(className, path);
    if (!shader) {
        ofLog(OF_ERROR, "EfxPostProcess \"%s\": no shader of class \"%s\" for %s, the action is left out",
              name.c_str(), className.c_str(), shaderName.c_str());
        return false;
    }
    task = new PostProcessTask();
    task->shader = shader;
    task->setConstant("time", 0);

    // The constants are optional: from here on, missing or malformed JSON still lets the action
    // load.
    const std::string consts = getXmlAttribute(element, "consts", "");
    if (consts.empty()) return true;
    JsonDocument json(consts);
    if (json.getErrorDescription()) {
        ofLog(OF_WARNING, "EfxPostProcess \"%s\": \"consts\" is not JSON (%s), no constants added", name.c_str(),
              json.getErrorDescription());
        return true;
    }
    JsonValue root = json.getRoot();
    if (root.getType() != JSON_OBJECT) return true;
    // Each float takes 4 bytes: {"a": 1, "b": 2} gives a at 0, b at 4 and a nameless closing entry
    // at 8, the total size.
    Shader::ConstLayout layout;
    int offset = 0;
    for (JsonValue member = root.firstChild(); !member.isAbsent(); member = member.nextSibling()) {
        const std::string constName = member.getName();
        task->setConstant(constName, member.asFloat());
        layout.emplace_back(constName, offset);
        offset += 4;
    }
    layout.emplace_back(std::string(), offset);
    shader->setConstLayout(layout);
    return true;
}
