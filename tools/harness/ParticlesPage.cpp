/*
 * Shows a layout of particle effects, moves its trail emitter a fixed step per update and adds a
 * new burst widget on each press.
 */
#include "ParticlesPage.h"

#include <cmath>
#include <string>

#include "HarnessScreen.h"
#include "effects/ParticleWidget.h"
#include "gui/Widget.h"

ParticlesPage::ParticlesPage() : LayoutFilePage("particles", "harness_particles.xml", true) {}

void ParticlesPage::update() {
    time_ += 16;
    if (Widget* trail = page_->findChild("trail", false)) {
        // The angle grows by 2 radians per 1000 units of time_; at 16 a call, one turn round the
        // 140 by 80 ellipse takes about 196 updates.
        const double a = time_ / 1000.0 * 2.0;
        trail->setPosition(static_cast<float>(512 + 140 * std::cos(a)), static_cast<float>(200 + 80 * std::sin(a)));
    }
    LayoutFilePage::update();
}

void ParticlesPage::mousePressed(int x, int y, int button) {
    const ofPoint p = logicalPoint(x, y);
    ParticleWidget* burst = new ParticleWidget("one_shot");
    burst->setFile("particles/burst.ps");
    burst->lifetime = burst->remaining = 300;
    burst->setPosition(p.x, p.y);
    burst->setOwned(true);
    page_->addChild(burst, 200, true);
    burst->prepare();
    burst->activate();
    logLine("one-shot burst at " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
}
