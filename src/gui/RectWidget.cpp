#include "gui/RectWidget.h"

#include "graphics/ofGraphics.h"
#include "gui/WidgetScreen.h"

void RectWidget::drawSelf() {
    ofSetColor(255, 255, 255, 255);
    ofRectangle r = getBounds();
    float k = WidgetScreen::baseFactor();
    ofRect(r.x * k, r.y * k, r.width * k, r.height * k);
}
