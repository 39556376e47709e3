#include "playfield/ScreenAttachments.h"

void attachGlowTutorials(Widget* /*screen*/) {}
void attachActionNotification(Widget* /*screen*/) {}
