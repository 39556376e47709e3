#pragma once
// The aspect-locked sizing rule: a window rectangle being resized keeps the aspect it had
// at creation and never gets narrower than 640 pixels.

enum class SizingEdge { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

struct SizingRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const SizingRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The proposed rectangle corrected for the edge being dragged; aspect is width / height as a
// 32-bit float. Computed in double precision, each computed coordinate truncated toward zero.
SizingRect aspectLockedRect(const SizingRect& proposed, SizingEdge edge, float aspect);

// The edge a resize from (oldW, oldH) to (newW, newH) most likely dragged, for a window whose
// top-left corner stays put: the right edge, the bottom edge or the bottom-right corner.
SizingEdge inferSizingEdge(int oldW, int oldH, int newW, int newH);

// The size a window that was resized from (oldW, oldH) to (w, h) should be given instead, by
// the rule above applied to the edge inferred from the change; false when the new size keeps
// the aspect (within two pixels, so truncation never makes a window creep) and the smallest
// size, or when nothing changed.
bool correctedWindowSize(int oldW, int oldH, int w, int h, float aspect, int& outW, int& outH);
