/*
 * Starts full-screen effects by posted events and logs their ends from the events that come back.
 * Each effect name is joined to two prefixes, so "blur" is started by "harness_postfx_blur" and
 * reports through "harness_postfx_done_blur". The layout's animations must use the same names.
 */
#include "PostFxPage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/PostProcessOGL.h"
#include "gui/Widget.h"

namespace {
const char* const kEffects[] = {"invert", "blur", "wave", "motion"};
const std::string kStart = "harness_postfx_";
const std::string kDone = "harness_postfx_done_";
}  // namespace

PostFxPage::PostFxPage() : LayoutFilePage("postfx", "harness_postfx.xml") {}

PostFxPage::~PostFxPage() {
    stopListening();
    // the actions take their tasks off as the page goes
    page_.reset();
}

void PostFxPage::setup() {
    // A post-process that is already the OpenGL one is kept; another kind is replaced.
    if (!dynamic_cast<PostProcessOGL*>(&PostProcess::instance())) {
        PostProcessOGL* postProcess = new PostProcessOGL();
        PostProcess::setInstance(postProcess);
        postProcess->disabled = false;
    }
    for (const char* effect : kEffects) EventDispatcher::instance().addListener(kDone + effect, this);
    LayoutFilePage::setup();
}

void PostFxPage::draw(int width, int height) {
    PostProcess::instance().beginFrame();
    LayoutFilePage::draw(width, height);
    PostProcess::instance().endFrame();
}

void PostFxPage::keyPressed(int key) {
    // The range check keeps the index inside kEffects: key '3' gives index 2, "wave".
    if (key < '1' || key > '4') return;
    const std::string effect = kEffects[key - '1'];
    std::vector<std::string> params{"play", "force"};
    EventDispatcher::instance().post(kStart + effect, this, &params);
    std::printf("harness: postfx %s started\n", effect.c_str());
    std::fflush(stdout);
}

bool PostFxPage::onEvent(Event* event) {
    const std::string& name = event->name();
    // Only names that begin with the done prefix are logged; what follows the prefix is the
    // effect's name.
    if (name.compare(0, kDone.size(), kDone) == 0) {
        std::printf("harness: postfx %s done\n", name.substr(kDone.size()).c_str());
        std::fflush(stdout);
    }
    return false;
}
