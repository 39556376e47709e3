#pragma once
// A picture drawn as nine slices (tag "ImageScale9"): the corners keep their size while the
// edges and the centre stretch. The slices are always thirds of the texture rectangle. When
// the widget is smaller than two thirds of the texture rectangle in either direction the
// picture is drawn as a plain image; content mode and mirroring do not apply to the slices.
#include <string>

#include "gui/JImage.h"

class JImageScale9 : public JImage {
public:
    JImageScale9() = default;
    explicit JImageScale9(const std::string& name) : JImage(name) {}

    void drawSelf() override;

    // Cuts a rectangle into the nine pieces (row by row from the top left) with corner size
    // a by b.
    static void slice(const ofRectangle& rect, float a, float b, ofRectangle out[9]);
    // The pieces to draw: false when the bounds are too small for slicing (the picture is
    // then drawn whole), true with the nine source and destination rectangles otherwise.
    static bool computePieces(const ofRectangle& bounds, const ofRectangle& texRect,
                              ofRectangle sources[9], ofRectangle destinations[9]);
};
