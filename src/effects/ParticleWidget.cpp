/*
 * Ties one particle system to a widget's life: loadXml stores the settings, loadTextures builds
 * the system, update moves and times it, and drawSelf paints it through the shared renderer. The
 * update and draw steps do without a system, so a widget may run before loading or after a failed
 * load. localpos_ decides whether the emitters' positions are left alone or set to the widget's
 * root position on each visible update.
 */
#include "effects/ParticleWidget.h"

#include <tinyxml.h>

#include <cmath>
#include <vector>

#include "gui/GuiServices.h"
#include "effects/ParticleBatchedAPI.h"
#include "effects/ParticleEmitterLoader.h"
#include "effects/ParticleSystem.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"

ParticleWidget::ParticleWidget() : renderer_(ParticleBatchedAPI::acquire()) {}

ParticleWidget::ParticleWidget(const std::string& name) : Widget(name), renderer_(ParticleBatchedAPI::acquire()) {}

ParticleWidget::~ParticleWidget() {
    // the system's sprites go before the renderer that may be deleted with this use
    system_.reset();
    ParticleBatchedAPI::release();
}

void ParticleWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (element) {
        if (const char* path = element->Attribute("file")) {
            // a path that leaves the resource folder is refused (and logged) by the resolver
            std::string resolved;
            // A refused path leaves file_ as it was.
            if (resolveResourcePath(basePath, path, resolved)) file_ = resolved;
        }
        if (const char* local = element->Attribute("localpos")) localpos_ = std::atoi(local) != 0;
        const char* centreX = element->Attribute("center_x");
        const char* centreY = element->Attribute("center_y");
        if (centreX && centreY)
            transform_.setPivot(ofPoint(static_cast<float>(std::atof(centreX)), static_cast<float>(std::atof(centreY)), 0));
    }
    setFrame(ofRectangle(frame_.x, frame_.y, 10, 10));
}

// Called only from loadTextures, so setLocalPos has to come before loading for posType to match.
void ParticleWidget::applyPosType() {
    if (!system_) return;
    for (auto& emitter : system_->emitters) emitter->posType = localpos_ ? 0 : 1;
}

void ParticleWidget::loadTextures(bool inBackground) {
    // A system already loaded is kept; a new file_ takes effect only after releaseTextures.
    if (file_.empty() || system_) return;
    GuiServices& services = GuiServices::get();
    const std::string path = services.imageManager() ? services.heldImagePath(file_) : file_;
    system_.reset(ParticleEmitterLoader::load(path, *renderer_));
    if (!system_) ofLog(OF_ERROR, "particle file cannot be loaded: %s", path.c_str());
    finished_ = false;
    applyPosType();
}

void ParticleWidget::releaseTextures() { system_.reset(); }

void ParticleWidget::deactivate() {
    Widget::deactivate();
    if (lifetime != 0) {
        releaseTextures();
        setRemoveLater(true);
    }
}

void ParticleWidget::setPosition(float x, float y) { setPosition(ofPoint(x, y, 0)); }

void ParticleWidget::setVisible(bool visible) {
    hidden_ = !visible;
    // Restarts even if the widget was already visible; remaining is not reset.
    if (visible && system_) system_->restart();
}

void ParticleWidget::update(double& elapsed) {
    Widget::update(elapsed);
    const double frame = std::isfinite(elapsed) && elapsed > 0 ? elapsed : 0.0;
    const bool timed = lifetime / 1000.0 > 0;

    if (!system_) {
        // a one-shot effect whose file did not load still ends when its time is up
        if (timed) {
            remaining -= frame;
            if (remaining <= 0) setRemoveLater(true);
        }
        return;
    }

    // While the widget is hidden, neither the particles nor the countdown advance.
    if (isVisible()) {
        if (!localpos_) {
            const ofPoint p = WidgetTransform::apply(globalTransform(this), ofPoint(0, 0, 0));
            for (auto& emitter : system_->emitters) {
                emitter->posX = p.x;
                emitter->posY = p.y;
            }
        }
        // Milliseconds to hundredths of a second: a 20 ms frame passes 2.
        system_->update(static_cast<float>(frame / 1000.0 * 100.0));
        remaining -= frame;
        // Live particles play on after this, which is why the removal below also waits for
        // isFinished. With remaining at 1000 and 20 ms frames, emission stops at the 50th visible
        // update.
        if (timed && remaining <= 0 && !system_->isFinished()) system_->stopEmitting();
    }
    if (system_->isFinished()) finished_ = true;
    if (timed && system_->isFinished() && remaining <= 0) setRemoveLater(true);
}

void ParticleWidget::drawSelf() {
    if (!system_) return;
    if (!localpos_) {
        // undo the widget's own placement: the emitters already sit in the root's space
        const float b = ScreenScale::instance().baseFactor;
        WidgetMatrix g = globalTransform(this);
        g.a /= b;
        g.b /= b;
        g.c /= b;
        g.d /= b;
        const WidgetMatrix inverse = WidgetTransform::inverse(g);
        ofPushMatrix();
        ofMultMatrix(WidgetTransform::toGLMatrix(inverse));
        // GL applies the last transform first: emitter coordinates are scaled by 1/b, then go
        // through the inverse.
        ofScale(1.0f / b, 1.0f / b, 1.0f);
    }
    // Keeps the colour and blending set by the particles from reaching widgets drawn later.
    ofPushStyle();
    system_->draw(*renderer_);
    ofPopStyle();
    if (!localpos_) ofPopMatrix();
}
