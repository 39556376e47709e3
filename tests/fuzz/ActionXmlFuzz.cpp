// Reads arbitrary bytes through the engine's XML reader as the XML of an animation controller
// under a small page, with every effector, action and widget name registered, then prepares it
// and drives the tree through frames of the page, commands and events, and tears it down. The
// tree's commands to "fuzz_remove" remove the controller through its parent in the middle of
// its update; widgets its actions mark are removed by their parent's update. The root
// element is also loaded on its own as an action and run.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "effects/EffectsRegistry.h"
#include "effects/ActionGroup.h"
#include "effects/AnimationController.h"
#include "effects/ShaderManagerOGL.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "utils/XmlUtils.h"
#include "ofLog.h"

namespace {

struct Setup {
    Setup() {
        // layout includes of the input find no files here
        app = new Application();
        app->setResourceRoot("/nonexistent/actionxmlfuzz");
        app->setAspectFolder("fuzz");
        Application::setInstance(app);
        registerActionClasses();
        registerAnimationWidgetClasses();
        // post-process actions find their shaders (never compiled here: there is no GL)
        ShaderManager::setInstance(new ShaderManagerOGL());
        ShaderManager::instance()->registerShaderClasses();
        ofSetLogLevel(OF_SILENT);
    }
    Application* app;
};

void frames(Effector& effector, int count, double ms) {
    for (int i = 0; i < count && !effector.isFinished(); ++i) {
        double d = ms;
        effector.update(d);
    }
}

// Runs its action on every command it receives.
class Remover : public CommandHandler {
public:
    bool handleCommand(const std::string&, const std::vector<std::string>&) override {
        if (action) action();
        return true;
    }
    std::function<void()> action;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (!parseXmlText(text, &document)) return 0;
    TiXmlElement* root = document.RootElement();
    if (!root) return 0;

    // the root as an action of its own, without a target and on a widget
    if (std::unique_ptr<EffectorWidget> action{createActionFromXml(root)}) {
        frames(*action, 20, 16);
        Widget target("target");
        action->reset();
        action->bind(&target, &target);
        frames(*action, 20, 33);
        action->finish();
        action->reverse();
        action->reset();
        frames(*action, 3, 1000);
    }

    Widget page("page");
    page.setFrame(ofRectangle(0, 0, 800, 600));
    Widget* a = new Widget("a");
    a->setOwned(true);
    page.addChild(a, 0, true);
    Widget* b = new Widget("b");
    b->setOwned(true);
    a->addChild(b, 0, true);

    AnimationController* controller = new AnimationController("anim");
    controller->loadXml("fuzz.xml", root);
    controller->setOwned(true);
    a->addChild(controller, 1, true);
    const Watch alive = controller->watch();
    Remover remover;
    remover.action = [&] {
        if (alive) a->removeChild(controller);
    };
    CommandHandler::registerHandler("fuzz_remove", &remover);
    controller->prepare();
    if (alive) controller->activate();
    for (int i = 0; i < 30 && alive; ++i) {
        double d = i % 7 == 0 ? 250 : 16;
        page.update(d);
    }
    const char* commands[][2] = {{"pause", ""}, {"play", ""}, {"play", "force"}, {"stop", ""}, {"play", "force"}};
    for (const auto& c : commands) {
        if (!alive) break;
        std::vector<std::string> params;
        if (*c[1]) params.push_back(c[1]);
        controller->handleCommand(c[0], params);
        double d = 40;
        page.update(d);
    }
    const std::vector<std::string> names = alive ? controller->events : std::vector<std::string>();
    for (const std::string& name : names) {
        std::vector<std::string> params{"play", "force"};
        Event plain(name, nullptr, &params);
        EventDispatcher::instance().dispatch(&plain);
        JEvent json(name, nullptr, "{\"cmd\":\"pause\"}");
        EventDispatcher::instance().dispatch(&json);
        EventDispatcher::instance().post(name, nullptr, &page);
        EventDispatcher::instance().post(name, nullptr, int64_t(3));
        double d = 16;
        page.update(d);
    }
    CommandHandler::unregister("fuzz_remove", &remover);
    if (!alive) return 0;
    if (controller->action) controller->action->finish();
    controller->deactivate();
    controller->unload();
    return 0;
}
