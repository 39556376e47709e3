// Loads arbitrary bytes as a message-box layout, queues the box and runs it through its
// queue: shown, laid out with texts, a price and every button mode, pressed on each of its
// buttons and finally cancelled, then taken away and given back to its pool.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "driver/FuzzFiles.h"

namespace {

// Made once per process by the function-local static below, so all inputs share one folder and one
// application, and only the layout file changes between runs.
struct Setup {
    Setup() {
        std::string pattern = fuzzfiles::scratchPattern("messageboxfuzz");
        // mkdtemp writes the final name into the buffer it is given, hence the writable pattern;
        // on failure it returns null and root becomes "/tmp".
        const char* made = mkdtemp(&pattern[0]);
        root = made ? made : "/tmp";
        ::mkdir((root + "/aspect").c_str(), 0700);
        ::mkdir((root + "/aspect/fuzz").c_str(), 0700);
        ::mkdir((root + "/aspect/fuzz/message_box").c_str(), 0700);
        app = new Application();
        app->setResourceRoot(root);
        app->setAspectFolder("fuzz");
        app->setLoaded(true);
        Application::setInstance(app);
        ofSetLogLevel(OF_SILENT);
    }
    ~Setup() {
        std::error_code ignored;
        // A root of "/tmp" means no private folder was made, and removing it would delete files of
        // other programs.
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }

    std::string root;
    Application* app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string path = setup.root + "/aspect/fuzz/message_box/message_box.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        // Opening with "wb" has already emptied the file, so an input of size 0 leaves an empty
        // layout, not the previous one.
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // The path is the same for each input, so a document cached from the last run must not stand
    // in for the new bytes.
    clearXmlDocumentCache();

    // Declared before the queue, so it is destroyed after it.
    JMessageBoxManager pool;
    DialogManager queue;
    queue.setReadyCheck([] { return true; });
    double elapsed = 16;
    const char* buttons[] = {"left", "middle", "right", "close", "dismiss"};
    for (int mode = 0; mode <= 3; ++mode) {
        JMessageBox* box = pool.acquire("");
        box->setText(JMessageBox::TextMessage, "MESSAGE");
        box->setText(JMessageBox::TextLeft, "LEFT");
        // Modes 1 and 3 get the price "250", modes 0 and 2 an empty one.
        box->setPrice(mode % 2 ? "250" : "");
        box->buttonMode = mode;
        queue.enqueue(box, nullptr, nullptr, mode);
        for (int i = 0; i < 4; ++i) {
            queue.update(elapsed);
            box->update(elapsed);
        }
        box->touchDown(ofPoint(100, 100));
        box->touchUp(ofPoint(100, 100));
        // The layout is arbitrary: the named child may be missing or of another class, and the
        // cast then gives null and the click is skipped.
        if (JButton* button = dynamic_cast<JButton*>(box->findChild(buttons[mode], true))) button->click();
        box->cancel();
        for (int i = 0; i < 4; ++i) {
            // Set anew in each pass, so the box is handed 300 all four times, 1200 in total.
            double slow = 300;
            box->update(slow);
            queue.update(elapsed);
        }
    }
    return 0;
}
