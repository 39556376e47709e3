#pragma once
// Where the text layout gets the pictures of "{{img=name}}" tags. Each picture is acquired
// for one measurement or one drawing and given back at once; the sizes are logical.
//
// One process-wide source is installed by the layer that owns the image cache; without one,
// pictures count as absent (no width, no height, nothing drawn). Main thread only.
#include <string>

class ScalingImage;

class TextImageSource {
public:
    virtual ~TextImageSource() = default;
    // The picture of that name, or null when it cannot be had; every non-null answer is given
    // back once with release under the same name.
    virtual ScalingImage* acquire(const std::string& name) = 0;
    virtual void release(const std::string& name) = 0;

    // The installed source; may be null.
    static TextImageSource* current();
    // Installs a source (null removes it); the caller keeps ownership.
    static void setCurrent(TextImageSource* source);
};
