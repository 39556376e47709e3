/*
 * Fills the widget's bounds in white, which the pushed tint then colours.
 */
#include "gui/RectWidget.h"

#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"

void RectWidget::drawSelf() {
    ofSetColor(255, 255, 255, 255);
    ofRectangle r = getBounds();
    ScreenScale::instance().drawRect(r.x, r.y, r.width, r.height);
}
