// Loads arbitrary bytes as the XML of an animation controller under a small page, with every
// effector, action and widget name registered, then prepares it and drives the tree through
// frames, commands and events, and tears it down. The root element is also loaded on its own
// as an action and run.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "effects/ActionClasses.h"
#include "effects/ActionGroup.h"
#include "effects/AnimationController.h"
#include "gui/ClassRegistrations.h"
#include "gui/Event.h"
#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    document.Parse(text.c_str());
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
    controller->prepare();
    controller->activate();
    for (int i = 0; i < 30; ++i) {
        double d = i % 7 == 0 ? 250 : 16;
        controller->update(d);
    }
    const char* commands[][2] = {{"pause", ""}, {"play", ""}, {"play", "force"}, {"stop", ""}, {"play", "force"}};
    for (const auto& c : commands) {
        std::vector<std::string> params;
        if (*c[1]) params.push_back(c[1]);
        controller->handleCommand(c[0], params);
        double d = 40;
        controller->update(d);
    }
    for (const std::string& name : controller->events) {
        std::vector<std::string> params{"play", "force"};
        Event plain(name, nullptr, &params);
        EventDispatcher::instance().dispatch(&plain);
        JEvent json(name, nullptr, "{\"cmd\":\"pause\"}");
        EventDispatcher::instance().dispatch(&json);
    }
    if (controller->action) controller->action->finish();
    controller->deactivate();
    controller->unload();
    return 0;
}
