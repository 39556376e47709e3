/*
 * Builds an application with preset hint counts, default texts and the shop's commodities, then
 * starts the "Demo" layout and queues a hint dialog over it. A chosen hint comes back to
 * onHintChosen, which spends it and dismisses the dialog; the close then clears dialogOpen_, and H
 * can queue a new one.
 */
#include "HintsPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Config.h"
#include "gui/DialogManager.h"
#include "app/MessageLists.h"
#include "app/Localization.h"
#include "game/Commodities.h"
#include "game/GameFlow.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ofGraphics.h"
#include "gui/FontManager.h"
#include "ofAppRunner.h"
#include "utils/Utf8.h"
#include "game/GameModule.h"

HintsPage::HintsPage() = default;

HintsPage::~HintsPage() {
    // the dialog leaves the overlay before the application goes (the queue drops it by itself)
    if (dialog_) dialog_->detachFromParent();
    dialog_.reset();
    releaseApplication();
    // The localization outlives this body as a member, so the global pointer is cleared before it
    // is freed, and only if it is still this one.
    if (Localization::instance() == localization_.get()) Localization::setInstance(nullptr);
}

void HintsPage::setup() {
    ofBackground(0, 0, 0);
    fitDesign(ofGetWidth(), ofGetHeight(), 1366, 768);
    createApplication();
    std::unique_ptr<Config> config(new Config());
    config->setDefaults("harness", "harness");
    // Set after setDefaults so that these starting counts, 3, 0 and 0, are the ones that stand.
    config->setUInt("initgame_params_hint1", 3);
    config->setUInt("initgame_params_hint2", 0);
    config->setUInt("initgame_params_hint3", 0);
    app_->setConfig(std::move(config));

    localization_ = installDefaultTexts(*app_);

    GameModule::of(*app_).getCommodities().loadFolder(app_->resourcePath("shop"));
    startLayouts("Demo", true);
    openDialog();
}

void HintsPage::openDialog() {
    // The queue is given a bare pointer, so replacing dialog_ while it is queued or shown would
    // leave the queue with a destroyed dialog.
    if (dialogOpen_) return;
    dialogOpen_ = true;
    dialog_.reset(new HintDialog());
    // The page takes two roles: this delegate hears the choice of a hint, while the one passed to
    // enqueue hears the showing and closing.
    dialog_->delegate = this;
    app_->getDialogManager().enqueue(dialog_.get(), app_.get(), this, 0);
}

void HintsPage::keyPressed(int key) {
    if (key == 'h' || key == 'H') {
        openDialog();
        return;
    }
    LayoutsAppPage::keyPressed(key);
}

void HintsPage::dialogShown(Dialog*, int) { logLine("hint dialog shown"); }

void HintsPage::dialogClosed(Dialog*, int) {
    dialogOpen_ = false;
    logLine("hint dialog closed");
}

void HintsPage::onHintChosen(int kind) {
    logLine("hint chosen " + std::to_string(kind));
    GameModule::of(*app_).getGameFlow().useHint(kind);
    // The dialog is dismissed but not destroyed, since this call comes from it; the object lives
    // on until the next openDialog or the destructor.
    if (dialog_) dialog_->dismiss();
}
