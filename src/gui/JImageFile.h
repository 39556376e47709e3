#pragma once
// Swapping the picture of an image widget for a resource file named by data.
#include <string>

class JImage;

// Shows the picture of the resource file (resolved inside the resource root) in place of the
// one the widget holds; an empty or unresolvable name leaves the widget without a picture. A
// held picture is given back before the new one is taken, so unloading the widget releases
// exactly what it holds. Does nothing without a widget.
void showImageFile(JImage* image, const std::string& file);
