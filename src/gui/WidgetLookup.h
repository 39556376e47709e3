#pragma once
// Small vocabularies around the widget tree: slash-separated widget paths, the anchor names
// of layout files and the normalisation of angles.
#include <string>
#include <vector>

class Widget;

// The path split at every "/", each piece trimmed, empty pieces dropped.
std::vector<std::string> splitWidgetPath(const std::string& path);

// Walks the pieces from start: "root" goes to the topmost ancestor, ".." to the parent (stays
// at the root), "*" makes the next name search the whole subtree, any other piece is a child
// name. Null for a null start, no pieces, or a piece that finds nothing.
Widget* findWidgetByPath(const std::vector<std::string>& pieces, Widget* start);

// Anchor code of a name ("NW" 0x211 ... "CVs" 0x120, case-sensitive); 0x200 for other texts.
int parseAnchor(const std::string& name);

// Degrees into [0, 360).
float normalizeAngle(double degrees);
