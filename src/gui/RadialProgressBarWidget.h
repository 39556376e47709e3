#pragma once
// An image drawn as a pie that starts at the top and grows clockwise, one whole degree per
// triangle, with the value (tag "RadialProgressBarWidget"). The picture is mapped onto the
// disc inscribed in its texture rectangle. Reads the image attributes only.
//
// The triangles go through a vertex buffer made by the platform device (361 vertices); with
// no device, or a device without buffers, nothing is drawn.
#include <memory>
#include <string>

#include "gui/JImage.h"
#include "gui/ProgressBar.h"

class VertexBuffer;

class RadialProgressBarWidget : public JImage, public ProgressBar {
public:
    static constexpr unsigned kVertexCount = 361;

    RadialProgressBarWidget();
    ~RadialProgressBarWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void drawSelf() override;

    // Queues the pie for the current value into the buffer and flushes it; without a picture
    // nothing is queued. Logical units times the screen's base factor b.
    void queuePie(VertexBuffer& buffer, float b);

    VertexBuffer* getVertexBuffer() const { return vertexBuffer_.get(); }
    float getStartAngle() const { return startAngle_; }
    float getSweep() const { return sweep_; }

private:
    std::unique_ptr<VertexBuffer> vertexBuffer_;
    float startAngle_ = -90.0f;
    float sweep_ = 360.0f;
};
