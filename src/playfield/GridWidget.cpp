/*
 * Reads a cell size and direction from XML and, once the base widget is prepared, walks the
 * children in order with a running cell position that wraps at the frame's edges.
 */
#include "playfield/GridWidget.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

GridWidget::GridWidget() = default;

void GridWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    auto readFloat = [element](const char* name, float& out) {
        const char* text = element->Attribute(name);
        if (!text) return;
        const float value = std::strtof(text, nullptr);
        // strtof also accepts "inf" and "nan"; such values leave the former size in place, as a
        // missing attribute does.
        if (std::isfinite(value)) out = value;
    };
    readFloat("cell_width", cellWidth_);
    readFloat("cell_height", cellHeight_);
    if (const char* type = element->Attribute("grid_type"))
        if (type[0] == 'h') vertical_ = false;
}

void GridWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (self) arrange();
}

void GridWidget::arrange() {
    float x = 0;
    float y = 0;
    // One step is 1 and the other 0, so a visible child moves the position along one axis only.
    const float stepX = vertical_ ? 0.0f : 1.0f;
    const float stepY = vertical_ ? 1.0f : 0.0f;
    const ofRectangle frame = getFrame();
    for (Widget* child : children_) {
        if (child->isVisible()) {
            child->setPosition(x, y);
            x += cellWidth_ * stepX;
            y += cellHeight_ * stepY;
        }
        // Horizontal with width 300 and cells of 100: the third child brings x to 300, so the
        // fourth starts at x 0, y 100.
        if (frame.width <= x) {
            x = 0;
            y += cellHeight_;
        }
        if (frame.height <= y) {
            x += cellWidth_;
            y = 0;
        }
    }
}
