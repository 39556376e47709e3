#include "platform/linux/WindowSizing.h"

namespace {
const double kMinWidth = 640;

int truncated(double v) { return static_cast<int>(v); }
}  // namespace

SizingRect aspectLockedRect(const SizingRect& proposed, SizingEdge edge, float aspect) {
    SizingRect r = proposed;
    double a = aspect;
    if (a <= 0) return r;
    double w = r.right - r.left;
    double h = r.bottom - r.top;

    if (w < kMinWidth || h < kMinWidth / a - 1) {
        r.right = truncated(r.left + kMinWidth);
        r.bottom = truncated(r.top + kMinWidth / a);
        return r;
    }
    switch (edge) {
    case SizingEdge::Left:
    case SizingEdge::Right:
        r.bottom = truncated(r.top + w / a);
        break;
    case SizingEdge::Top:
    case SizingEdge::Bottom:
        r.right = truncated(r.left + h * a);
        break;
    case SizingEdge::TopRight:
    case SizingEdge::BottomRight:
        r.right = truncated(r.left + h * a);
        break;
    case SizingEdge::TopLeft:
    case SizingEdge::BottomLeft:
        r.left = truncated(r.right - h * a);
        break;
    }
    return r;
}

SizingEdge inferSizingEdge(int oldW, int oldH, int newW, int newH) {
    bool widthChanged = newW != oldW;
    bool heightChanged = newH != oldH;
    if (widthChanged && !heightChanged) return SizingEdge::Right;
    if (heightChanged && !widthChanged) return SizingEdge::Bottom;
    return SizingEdge::BottomRight;
}
