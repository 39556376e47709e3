#pragma once
// The play field's part of an Application: the element and group pictures, built empty when
// the module is added (element images first) and filled by two set-up steps that loading
// queues for the main thread (group images first); deleted (group images first) before the
// image cache. It also makes the play field's own boxes for the "msg_box" command
// ("no_enough_light": the pentagram box). The program's module installer adds one to every
// application (installPlayfieldModule).
#include <memory>
#include <string>

#include "app/AppModule.h"

class Application;
class ElementImagesManager2;
class GroupImagesManager;

class PlayfieldModule : public AppModule {
public:
    explicit PlayfieldModule(Application& app);
    ~PlayfieldModule() override;

    // The play-field module of an application; null when it has none.
    static PlayfieldModule* find(const Application& app);
    // The same for an application the installer equipped (throws std::logic_error without one).
    static PlayfieldModule& of(const Application& app);

    ElementImagesManager2* getElementImagesManager() const { return elementImages_.get(); }
    GroupImagesManager* getGroupImagesManager() const { return groupImages_.get(); }
    // The set-up steps: each loads its description once (while its loaded flag is clear).
    void loadGroupImages();
    void loadElementImages();

    // AppModule
    void load(Application& app, LoadStage stage) override;
    JMessageBox* makeMessageBox(Application& app, const std::string& name) override;

private:
    Application& app_;
    std::unique_ptr<ElementImagesManager2> elementImages_;
    std::unique_ptr<GroupImagesManager> groupImages_;
};

// The play field's part of the module installer: adds a play-field module.
void installPlayfieldModule(Application& app);
