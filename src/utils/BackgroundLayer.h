#pragma once
// Background layer descriptions: a small XML file that cuts pictures into named cells of
// one size.
//
//   <Background>
//     <Size width="64" height="32"/>
//     <Layer name="sky" x="2" y="1" path="sheet.png" addition="sheet_glow.png" bgcolor="ffcc0000"/>
//   </Background>
//
// Each layer's cell rectangle is (column * width, row * height, width, height) in the
// pixels of its picture. The origin is always finite: a column or row that is not a finite
// number, or whose origin lies beyond 2^24 pixels, places the cell at 0 along that axis.
#include <cstdint>
#include <map>
#include <string>

#include "ofTypes.h"

class TiXmlNode;

struct LayerRect {
    ofRectangle rect;       // pixels of the picture; the zero rectangle when new
    std::string addition;   // second picture for the same cell, empty when absent
};

// picture path -> layer name -> cell, both in byte order of the texts.
using BackgroundLayers = std::map<std::string, std::map<std::string, LayerRect>>;
// layer name -> colour, the number as written in hexadecimal.
using LayerColors = std::map<std::string, uint32_t>;

// Reads the first "Background" element at the document's top level. Without it, or
// without a "Size" element inside it, the result is empty. When colours is given, every
// layer's fully hexadecimal "bgcolor" is stored under the layer's name.
BackgroundLayers readBackgroundLayers(const TiXmlNode& document, LayerColors* colours = nullptr);
