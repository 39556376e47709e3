// Loads arbitrary bytes as a layout file into a page, with the class factory's real widget
// classes registered, then runs the widget life cycle, alignment and input over the tree,
// posts every event the document names (with payloads of every kind) and sends its
// controllers their commands, while a listener removes the widgets that post, through their
// parent, and deletes the page on "fuzz_delete_page"; marked widgets are removed through the
// parent's update. The input is the file "fuzz.xml" of a private resource folder, so it may
// include itself ("xml" attributes) or name paths outside the folder.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <set>
#include <vector>

#include "app/Application.h"
#include "effects/AnimationController.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/EventSwitchWidget.h"
#include "gui/JButton.h"
#include "core/JEvent.h"
#include "gui/Layout.h"
#include "gui/Widget.h"
#include "gui/XmlDocumentCache.h"
#include "playfield/PaneControllerWidget.h"
#include "ofLog.h"
#include "driver/FuzzFiles.h"

namespace {

struct Setup {
    Setup() {
        std::string pattern = fuzzfiles::scratchPattern("layoutxmlfuzz");
        const char* made = mkdtemp(&pattern[0]);
        root = made ? made : "/tmp";
        std::string aspect = root + "/aspect";
        mkdir(aspect);
        mkdir((aspect + "/fuzz").c_str());
        app = new Application();
        app->setResourceRoot(root);
        app->setAspectFolder("fuzz");
        Application::setInstance(app);
        ofSetLogLevel(OF_SILENT);
    }
    ~Setup() {
        std::error_code ignored;
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }
    static void mkdir(const std::string& path) { ::mkdir(path.c_str(), 0700); }

    std::string root;
    Application* app;
};

// What the document names: events, command handlers, and every widget of the tree.
struct Names {
    std::set<std::string> events;
    std::set<std::string> handlers;
    std::set<std::string> panes;  // names of pane-controller children
    std::vector<Ref<Widget>> widgets;
};

void collect(Widget* widget, Names& names, int depth) {
    if (!widget || depth > 64 || names.widgets.size() > 4096) return;
    names.widgets.emplace_back(widget);
    if (auto* sw = dynamic_cast<EventSwitchWidget*>(widget)) {
        for (const auto& entry : sw->getCases()) names.events.insert(entry.first);
        for (const auto& group : sw->getGroups())
            for (const auto& event : group.second) names.events.insert(event->name());
        names.events.insert(sw->getControlEvent());
    }
    if (auto* controller = dynamic_cast<AnimationController*>(widget)) {
        names.events.insert(controller->events.begin(), controller->events.end());
        names.handlers.insert(controller->handlerName);
    }
    if (auto* button = dynamic_cast<JButton*>(widget)) {
        for (const auto& event : button->getClickEvents()) names.events.insert(event->name());
    }
    if (auto* panes = dynamic_cast<PaneControllerWidget*>(widget)) {
        names.events.insert(panes->getEventName());
        names.handlers.insert(panes->getHandlerName());
        names.panes.insert(panes->getDefaultPane());
        for (Widget* child : panes->children()) names.panes.insert(child->getName());
    }
    for (Widget* child : widget->children()) collect(child, names, depth + 1);
}

// Hears every named event: removes the widget that posted it through its parent, and deletes
// the page on "fuzz_delete_page".
class Remover : public EventListener {
public:
    Remover(Names& names, Widget*& page) : names_(names), page_(page) {}
    ~Remover() override { stopListening(); }
    bool onEvent(Event* event) override {
        if (++calls_ > 256) return false;
        if (event->name() == "fuzz_delete_page" && page_) {
            Widget* page = page_;
            page_ = nullptr;
            delete page;
            return false;
        }
        for (const Ref<Widget>& ref : names_.widgets) {
            Widget* widget = ref.get();
            if (!widget || widget != event->sender() || widget == page_) continue;
            if (Widget* parent = widget->getParent()) parent->removeChild(widget);
            break;
        }
        return false;
    }

private:
    Names& names_;
    Widget*& page_;
    int calls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string path = setup.root + "/aspect/fuzz/fuzz.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    clearXmlDocumentCache();

    Widget* page = new Layout();
    const Watch pageAlive = page->watch();
    page->setFrame(ofRectangle(0, 0, 800, 600));
    page->setXmlFile("fuzz.xml");
    page->prepare();
    if (pageAlive) page->activate();
    double elapsed = 16;
    for (int i = 0; i < 2 && pageAlive; ++i) page->update(elapsed);
    const ofPoint points[] = {{400, 300}, {1, 1}, {799, 599}, {123.5f, 456.25f}};
    for (const ofPoint& p : points) {
        if (!pageAlive) break;
        page->mouseMoved(p);
        if (page->touchDown(p) && pageAlive) page->touchMoved(ofPoint(p.x + 5, p.y + 5));
        if (pageAlive) page->touchUp(p);
    }
    if (pageAlive) page->keyPressed('a');
    if (pageAlive) page->mouseScrolled(ofPoint(0, 64, 0));
    // events that widgets of the layout listen to: list re-layout and the loading progress
    if (pageAlive) {
        JEvent changed("event_scrollview_content_changed", nullptr, "{}");
        EventDispatcher::instance().dispatch(&changed);
    }
    if (pageAlive) {
        JEvent progress("event_application_progress_loading", nullptr, "{\"val\":0.5}");
        EventDispatcher::instance().dispatch(&progress);
    }
    if (pageAlive) page->update(elapsed);

    Names names;
    if (pageAlive) collect(page, names, 0);
    names.events.erase(std::string());
    names.events.insert("fuzz_delete_page");
    {
        Remover remover(names, page);
        EventDispatcher& bus = EventDispatcher::instance();
        for (const std::string& name : names.events) bus.addListener(name, &remover);
        Layout payloadPage;
        const std::vector<std::string> list{"play", "force"};
        const std::string text = "text";
        for (const std::string& name : names.events) {
            if (name == "fuzz_delete_page") continue;
            JEvent json(name, nullptr, "{\"cmd\":\"play\",\"force\":true,\"enable\":true}");
            bus.dispatch(&json);
            bus.post(name, nullptr, &list);
            bus.post(name, nullptr, &payloadPage);
            bus.post(name, nullptr, &text);
            bus.post(name, nullptr, int64_t(1));
            bus.post(name, nullptr);
            if (pageAlive) page->update(elapsed);
        }
        for (const std::string& handler : names.handlers) {
            for (const char* command : {"play", "pause", "stop", "play"}) {
                CommandHandler::dispatch(Command(command, std::vector<std::string>(1, "force"), handler));
                if (pageAlive) page->update(elapsed);
            }
            // pane switches: each pane (twice, so toggles go back), with and without a transition
            size_t switched = 0;
            for (const std::string& pane : names.panes) {
                if (++switched > 16) break;
                for (const char* transition : {"", "crossfade", ""}) {
                    CommandHandler::dispatch(Command("change", {pane, transition}, handler));
                    if (pageAlive) page->update(elapsed);
                }
            }
            CommandHandler::dispatch(Command("change", {"back"}, handler));
            if (pageAlive) page->update(elapsed);
        }
        // every third widget is marked and removed by its parent's update
        size_t index = 0;
        for (const Ref<Widget>& ref : names.widgets) {
            Widget* widget = ref.get();
            if (widget && widget != page && index++ % 3 == 1) widget->setRemoveLater(true);
        }
        for (int i = 0; i < 3 && pageAlive; ++i) page->update(elapsed);
        if (pageAlive) bus.post("fuzz_delete_page", nullptr);
    }
    if (pageAlive) {
        page->deactivate();
        if (pageAlive) page->unload();
        delete page;
    }
    return 0;
}
