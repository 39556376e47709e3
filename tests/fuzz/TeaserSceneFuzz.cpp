// Reads arbitrary bytes as a teaser scene file through the teaser page's own preparation: the
// page's layout (with the teaser widgets the class factory knows) and its stages, read again
// from the same file, whose actions show, hide, move, rotate and scale items, stop effects,
// send commands to the page's widgets and to named handlers, and play voices. Then the scene is
// played through the page's parent: frames that end stages, taps and the back key that skip,
// focus lost and regained, a second preparation while a scene runs, and the page's unload and
// deletion. A scene may also reach the page itself through the handler "fuzz_page" (commands
// "prepare", "unload", "remove" from the parent, "delete"), as a command that leaves the page
// would in the game.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "gui/XmlDocumentCache.h"
#include "screens/LayoutTeaser.h"

namespace {

// The commands a scene may send to its own page.
class TeaserPageHandler : public CommandHandler {
public:
    explicit TeaserPageHandler(Widget* parent) : parent_(parent) { registerHandler("fuzz_page", this); }
    ~TeaserPageHandler() override { unregister("fuzz_page", this); }
    void setPage(LayoutTeaser* page) { page_ = Ref<Widget>(page); }
    bool handleCommand(const std::string& name, const std::vector<std::string>&) override {
        if (++calls_ > 16) return false;
        Widget* page = page_.get();
        if (!page) return false;
        if (name == "prepare") {
            page->prepare();
        } else if (name == "unload") {
            page->unload();
        } else if (name == "remove") {
            parent_->removeChild(page);
        } else if (name == "delete") {
            Widget::destroy(page);
        } else {
            return false;
        }
        return true;
    }

private:
    Widget* parent_;
    Ref<Widget> page_;
    int calls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    titlefuzz::World& world = titlefuzz::world();
    world.reset();
    world.device().writeFile(world.app().aspectPath("teaser_scene.xml"),
                             std::string(reinterpret_cast<const char*>(data), size));
    clearXmlDocumentCache();

    Widget parent("teaser_parent");
    parent.setFrame(ofRectangle(0, 0, 1366, 768));
    TeaserPageHandler handler(&parent);
    auto* page = new LayoutTeaser();
    const Watch alive = page->watch();
    page->setOwned(true);
    page->setFrame(ofRectangle(0, 0, 1366, 768));
    page->setXmlFile("teaser_scene.xml");
    parent.addChild(page, 0, true);
    handler.setPage(page);
    parent.prepare();
    if (alive) parent.activate();
    for (int frame = 0; frame < 16 && alive && !page->isFinished(); ++frame) {
        double elapsed = frame % 4 == 3 ? 4001 : 250;
        parent.update(elapsed);
        if (!alive) break;
        if (frame == 5) page->touchUp(ofPoint(683, 384));
        if (frame == 7 && alive) page->onBack();
        if (frame == 9 && alive) {
            page->onFocusLost();
            if (alive) page->onFocusGained();
        }
    }
    if (alive) page->prepare();
    for (int frame = 0; frame < 4 && alive; ++frame) {
        double elapsed = 5000;
        parent.update(elapsed);
        if (alive) page->skip();
    }
    if (alive) {
        page->deactivate();
        if (alive) page->unload();
    }
    world.dismissDialogs();
    return 0;
}
