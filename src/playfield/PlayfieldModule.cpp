/*
 * Owns the two picture managers for the module's lifetime and separates building them from filling
 * them. load reads no files itself: at the Pictures stage it queues two steps on the application,
 * and those call back into the module to read the XML descriptions. Other code reaches the module
 * through find or of, which search the application's modules.
 */
#include "playfield/PlayfieldModule.h"

#include <stdexcept>

#include "app/Application.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImagesManager.h"
#include "playfield/MessageBoxPentagram.h"

PlayfieldModule::PlayfieldModule(Application& app)
    : app_(app), elementImages_(new ElementImagesManager2()), groupImages_(new GroupImagesManager()) {}

PlayfieldModule::~PlayfieldModule() {
    // they give their pictures back to the image cache, group images first
    groupImages_.reset();
    elementImages_.reset();
}

PlayfieldModule* PlayfieldModule::find(const Application& app) { return app.findModule<PlayfieldModule>(); }

PlayfieldModule& PlayfieldModule::of(const Application& app) {
    PlayfieldModule* module = find(app);
    if (!module) throw std::logic_error("the application has no play-field module (no module installer was set)");
    return *module;
}

void PlayfieldModule::loadGroupImages() {
    // The group path is resolved by the application first, while the element path below is handed
    // on as written.
    if (groupImages_ && !groupImages_->loaded) groupImages_->loadFile(app_.imagePath("groups/groups.xml", 0));
}

void PlayfieldModule::loadElementImages() {
    if (elementImages_ && !elementImages_->loaded) elementImages_->loadFile("elements/elements.xml");
}

void PlayfieldModule::load(Application& app, LoadStage stage) {
    if (stage != LoadStage::Pictures) return;
    // the pictures make textures: the main thread loads them, group images first
    app.addModuleStep([this] { loadGroupImages(); });
    // Both steps capture this, so the module has to outlive the application's queue of steps.
    app.addModuleStep([this] { loadElementImages(); });
}

JMessageBox* PlayfieldModule::makeMessageBox(Application&, const std::string& name) {
    if (name == "no_enough_light") return new MessageBoxPentagram();
    // Null tells the caller that this module has no box for the name.
    return nullptr;
}

void installPlayfieldModule(Application& app) {
    app.addModule(std::unique_ptr<AppModule>(new PlayfieldModule(app)));
}
