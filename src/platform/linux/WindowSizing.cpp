/*
 * Corrects a window rectangle so that it keeps its aspect and a minimum width of 640.
 * correctedWindowSize() first decides whether a new size needs correcting, then infers the dragged
 * edge and passes a rectangle at the origin to aspectLockedRect(), which derives one dimension
 * from the other.
 */
#include "platform/linux/WindowSizing.h"

#include <cmath>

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

    // The one pixel of slack lets a rectangle cut to the minimum pass this test again: at aspect
    // 1.5 the height 426.67 is stored as 426, above the limit of 425.67.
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
        // The left side moves here, so the right side stays where it was proposed.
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

bool correctedWindowSize(int oldW, int oldH, int w, int h, float aspect, int& outW, int& outH) {
    if ((w == oldW && h == oldH) || aspect <= 0) return false;
    double a = aspect;
    bool bigEnough = w >= kMinWidth && h >= kMinWidth / a - 1;
    // within two pixels of the aspect either way: what truncation leaves of an exact fit
    bool keepsAspect = std::fabs(w - h * a) < 2 || std::fabs(h - w / a) < 2;
    if (bigEnough && keepsAspect) return false;
    SizingRect fixed = aspectLockedRect(SizingRect{0, 0, w, h}, inferSizingEdge(oldW, oldH, w, h), aspect);
    outW = fixed.width();
    outH = fixed.height();
    return outW != w || outH != h;
}
