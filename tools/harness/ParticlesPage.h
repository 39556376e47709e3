#pragma once
// A page of particle effects from the demo layout "harness_particles.xml": sparks that bounce
// off a floor, rising smoke, a burst born on the pixels of a star-shaped mask, and a trail whose
// emitter the page moves round a circle (its particles stay where they were born). A click
// adds a one-shot burst at the pointer that ends by itself ("harness: one-shot burst at X,Y").
#include "LayoutFilePage.h"

class ParticlesPage : public LayoutFilePage {
public:
    ParticlesPage();

    void update() override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override {}

private:
    double time_ = 0;
};
