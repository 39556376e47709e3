#include "effects/ParticleWidget.h"

#include <tinyxml.h>

#include <cmath>
#include <vector>

#include "app/Application.h"
#include "effects/ParticleBatchedAPI.h"
#include "effects/ParticleEmitterLoader.h"
#include "effects/ParticleSystem.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "ofLog.h"
#include "utils/StringUtils.h"

namespace {

// A path from layout data must stay below the resource folder.
bool leavesRoot(const std::string& path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    std::vector<std::string> pieces;
    splitString(pieces, path, "/\\", true);
    for (const std::string& piece : pieces)
        if (piece == "..") return true;
    return false;
}

}  // namespace

ParticleWidget::ParticleWidget() : renderer(ParticleBatchedAPI::acquire()) {}

ParticleWidget::ParticleWidget(const std::string& name) : Widget(name), renderer(ParticleBatchedAPI::acquire()) {}

ParticleWidget::~ParticleWidget() {
    // the system's sprites go before the renderer that may be deleted with this use
    system.reset();
    ParticleBatchedAPI::release();
}

void ParticleWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (element) {
        if (const char* path = element->Attribute("file")) {
            std::string resolved = resolveRelativePath(basePath, path);
            if (leavesRoot(resolved))
                ofLog(OF_ERROR, "particle file leaves the resource folder: %s", path);
            else
                file = resolved;
        }
        if (const char* local = element->Attribute("localpos")) localpos = std::atoi(local) != 0;
        const char* centreX = element->Attribute("center_x");
        const char* centreY = element->Attribute("center_y");
        if (centreX && centreY)
            transform_.setPivot(ofPoint(static_cast<float>(std::atof(centreX)), static_cast<float>(std::atof(centreY)), 0));
    }
    setFrame(ofRectangle(frame_.x, frame_.y, 10, 10));
}

void ParticleWidget::applyPosType() {
    if (!system) return;
    for (auto& emitter : system->emitters) emitter->posType = localpos ? 0 : 1;
}

void ParticleWidget::loadTextures(bool inBackground) {
    if (file.empty() || system) return;
    Application* app = Application::instance();
    const std::string path = app && app->getImageManager() ? app->imagePath(file, 0) : file;
    system.reset(ParticleEmitterLoader::load(path, *renderer));
    if (!system) ofLog(OF_ERROR, "particle file cannot be loaded: %s", path.c_str());
    finished_ = false;
    applyPosType();
}

void ParticleWidget::releaseTextures() { system.reset(); }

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
    if (visible && system) system->restart();
}

void ParticleWidget::update(double& elapsed) {
    Widget::update(elapsed);
    const double frame = std::isfinite(elapsed) && elapsed > 0 ? elapsed : 0.0;
    const bool timed = lifetime / 1000.0 > 0;

    if (!system) {
        // a one-shot effect whose file did not load still ends when its time is up
        if (timed) {
            remaining -= frame;
            if (remaining <= 0) setRemoveLater(true);
        }
        return;
    }

    if (isVisible()) {
        if (!localpos) {
            const ofPoint p = WidgetTransform::apply(globalTransform(this), ofPoint(0, 0, 0));
            for (auto& emitter : system->emitters) {
                emitter->posX = p.x;
                emitter->posY = p.y;
            }
        }
        system->update(static_cast<float>(frame / 1000.0 * 100.0));
        remaining -= frame;
        if (timed && remaining <= 0 && !system->isFinished()) system->stopEmitting();
    }
    if (system->isFinished()) finished_ = true;
    if (timed && system->isFinished() && remaining <= 0) setRemoveLater(true);
}

void ParticleWidget::drawSelf() {
    if (!system) return;
    if (!localpos) {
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
        ofScale(1.0f / b, 1.0f / b, 1.0f);
    }
    ofPushStyle();
    system->draw(*renderer);
    ofPopStyle();
    if (!localpos) ofPopMatrix();
}
