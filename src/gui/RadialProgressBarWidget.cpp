/*
 * Draws a picture as a pie whose angle follows the progress value. drawSelf hands the buffer made
 * in the constructor to queuePie, which builds the disc from one-degree triangles around the
 * centre and flushes them in one go.
 */
#include "gui/RadialProgressBarWidget.h"

#include <algorithm>
#include <cmath>

#include "gui/GuiServices.h"
#include "gui/VertexBuffer.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"

namespace {

const float kDegrees = 3.14159265358979323846f / 180.0f;

BufferVertex vertexAt(float x, float y, float u, float v) {
    BufferVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    setVertexColour(vertex, 0xFFFFFFFFu);
    return vertex;
}

}  // namespace

RadialProgressBarWidget::RadialProgressBarWidget() {
    vertexBuffer_.reset(DeviceServices::get().createVertexBuffer(kVertexCount));
}

RadialProgressBarWidget::~RadialProgressBarWidget() = default;

void RadialProgressBarWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    JImage::loadXml(basePath, element);
}

void RadialProgressBarWidget::prepare() {
    Widget::prepare();
    ProgressBar::valueChanged();
}

void RadialProgressBarWidget::queuePie(VertexBuffer& buffer, float b) {
    if (!image_) return;
    const float f = static_cast<float>(percent() / 100.0);
    const ofRectangle bounds = getBounds();
    const float cx = bounds.x + bounds.width * 0.5f, cy = bounds.y + bounds.height * 0.5f;
    // Half the shorter side, so the disc fits a bounds rectangle that is not square; the texture
    // radius is found the same way.
    const float r = std::min(bounds.width * 0.5f, bounds.height * 0.5f);
    const float tcx = texRect_.x + texRect_.width * 0.5f, tcy = texRect_.y + texRect_.height * 0.5f;
    const float tr = std::min(texRect_.width * 0.5f, texRect_.height * 0.5f);
    const float limit = f * sweep_;
    // Only whole degrees are drawn: 25 percent of 360 gives 90 triangles, from the top to the
    // right, and 25.9 percent (93.24 degrees) gives 93.
    for (int i = 1; static_cast<float>(i) <= limit; ++i) {
        const float a1 = (startAngle_ + static_cast<float>(i - 1)) * kDegrees;
        // The next triangle computes its first angle from the same sum, so neighbours share their
        // rim point exactly and no gap opens between them.
        const float a2 = (startAngle_ + static_cast<float>(i)) * kDegrees;
        const float c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
        BufferTriangle triangle;
        triangle.image = image_;
        triangle.vertices[0] = vertexAt(cx * b, cy * b, tcx * b, tcy * b);
        triangle.vertices[1] =
            vertexAt((cx + c1 * r) * b, (cy + s1 * r) * b, (tcx + c1 * tr) * b, (tcy + s1 * tr) * b);
        triangle.vertices[2] =
            vertexAt((cx + c2 * r) * b, (cy + s2 * r) * b, (tcx + c2 * tr) * b, (tcy + s2 * tr) * b);
        buffer.addTriangle(triangle);
    }
    buffer.flush();
}

void RadialProgressBarWidget::drawSelf() {
    if (!vertexBuffer_) return;
    queuePie(*vertexBuffer_, ScreenScale::instance().baseFactor);
}
