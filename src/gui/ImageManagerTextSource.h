#pragma once
// The pictures of text markup ("{{img=name}}") from the application's image manager:
// acquired by name at variant 0 without keeping pixels, and given back at once.
// registerLabelClasses (gui/GuiRegistry.h) installs one as the text layout's picture source.
#include "utils/TextImageSource.h"

class ImageManagerTextSource : public TextImageSource {
public:
    // Null while the application or its image manager does not exist.
    ScalingImage* acquire(const std::string& name) override;
    void release(const std::string& name) override;

    // Installs the one process-wide instance as the text layout's picture source.
    static void install();
};
