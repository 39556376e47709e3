#pragma once
// A widget that places its visible children in cells of a fixed size (tag "Grid"): column by
// column from the top (vertical, the default), starting a new column when the next cell
// would begin at or below the grid's height, or row by row from the left ("grid_type"
// beginning with "h"), starting a new row when the next cell would begin at or beyond its
// width. Hidden children take no cell. The placing runs when the grid is prepared.
//
//   <Grid cell_width="100" cell_height="100" grid_type="horizontal" width="300" height="300">
#include <string>

#include "gui/Widget.h"

class GridWidget : public Widget {
public:
    GridWidget();

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    // Places the visible children.
    void arrange();

    float getCellWidth() const { return cellWidth_; }
    float getCellHeight() const { return cellHeight_; }
    bool isVertical() const { return vertical_; }
    void setCellSize(float width, float height) {
        cellWidth_ = width;
        cellHeight_ = height;
    }
    void setVertical(bool vertical) { vertical_ = vertical; }

private:
    float cellWidth_ = 100.0f;
    float cellHeight_ = 100.0f;
    bool vertical_ = true;
};
