#pragma once
// A particle effect in the widget tree (layout tag "Particles"): loads its ".ps" file when the
// widget is prepared, advances it with the frame time and draws it, either in the widget's own
// space ("localpos" 1, the default: particles move with the widget) or in the root's space
// (localpos 0: the emitters follow the widget, particles already emitted stay where they were
// born). The widget is always 10 x 10 units.
//
// Layout attributes: "file" (resolved against the layout file, then inside the current
// picture-resolution folder), "localpos", "center_x" with "center_y" (the pivot).
//
// One-shot effects are made in code: set lifetime and remaining to the same number of
// milliseconds and add the widget to a parent. It emits for that time, keeps drawing until its
// last particle has died and then marks itself for removal (its parent removes it at its next
// update); one whose file failed to load marks itself once the time is used up. Deactivating a
// one-shot widget drops its effect and marks it for removal too.
//
// Every particle widget holds one use of the shared ParticleBatchedAPI. Main thread only.
#include <memory>
#include <string>

#include "gui/Widget.h"

class ParticleBatchedAPI;
class ParticleSystem;

class ParticleWidget : public Widget {
public:
    ParticleWidget();
    explicit ParticleWidget(const std::string& name);
    ~ParticleWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // One-shot effects (lifetime not 0) do not survive their screen's deactivation.
    void deactivate() override;
    void drawSelf() override;
    void setPosition(float x, float y) override;
    using Widget::setPosition;
    // Showing the widget starts its effect again from the beginning.
    void setVisible(bool visible) override;
    // Loads the system from the file (nothing for an empty file).
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;
    void update(double& elapsed) override;

    const std::string& getFile() const { return file_; }
    void setFile(const std::string& path) { file_ = path; }
    bool isLocalPos() const { return localpos_; }
    void setLocalPos(bool value) { localpos_ = value; }
    ParticleSystem* getSystem() { return system_.get(); }
    ParticleBatchedAPI* getRenderer() { return renderer_; }

    // milliseconds; lifetime 0 is endless
    double lifetime = 0;
    double remaining = 0;

private:
    void applyPosType();

    std::string file_;
    ParticleBatchedAPI* renderer_ = nullptr;
    std::unique_ptr<ParticleSystem> system_;
    bool localpos_ = true;
    bool finished_ = false;
};
