// Reads arbitrary bytes as a teaser scene file through the teaser page's own preparation: the
// page's layout (with the teaser widgets the class factory knows) and its stages, read again
// from the same file, whose actions show, hide, move, rotate and scale items, stop effects,
// send commands to the page's widgets and to named handlers, and play voices. Then the scene is
// played: frames that end stages, taps and the back key that skip, focus lost and regained, a
// second preparation while a scene runs, and the page's unload and deletion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "gui/XmlDocumentCache.h"
#include "screens/LayoutTeaser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    titlefuzz::World& world = titlefuzz::world();
    world.reset();
    world.device().writeFile(world.app().aspectPath("teaser_scene.xml"),
                             std::string(reinterpret_cast<const char*>(data), size));
    clearXmlDocumentCache();

    std::unique_ptr<LayoutTeaser> page(new LayoutTeaser());
    const Watch alive = page->watch();
    page->setFrame(ofRectangle(0, 0, 1366, 768));
    page->setXmlFile("teaser_scene.xml");
    page->prepare();
    if (alive) page->activate();
    for (int frame = 0; frame < 16 && alive && !page->isFinished(); ++frame) {
        double elapsed = frame % 4 == 3 ? 4001 : 250;
        page->update(elapsed);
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
        page->update(elapsed);
        if (alive) page->skip();
    }
    if (alive) {
        page->deactivate();
        if (alive) page->unload();
    }
    if (!alive) page.release();  // a command of the scene deleted it
    page.reset();
    world.dismissDialogs();
    return 0;
}
