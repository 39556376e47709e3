/*
 * Ignores the screen passed in, so null is accepted too.
 */
#include "playfield/ScreenAttachments.h"

void attachGlowTutorials(Widget* /*screen*/) {}
