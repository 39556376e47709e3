#pragma once
// One page picture of a skeleton's texture atlas, taken from the image manager so that it
// follows the current image resolution. The name is the page path from the separator after
// the resolution folder on: ".../resolution/hd/skeletons/hero.png" gives "/skeletons/hero.png";
// without "resolution" in the path the name starts at the path's first separator. A name
// that is empty, or would leave the resource folder, acquires nothing.
#include <string>

class ScalingImage;

class SpineTexture {
public:
    explicit SpineTexture(const std::string& path);
    // Gives the picture back to the image manager.
    virtual ~SpineTexture();
    SpineTexture(const SpineTexture&) = delete;
    SpineTexture& operator=(const SpineTexture&) = delete;

    // The page name a path gives under the rule above.
    static std::string pageName(const std::string& path);

    const std::string& getName() const { return name_; }
    ScalingImage* getImage() const { return image_; }

private:
    std::string name_;
    ScalingImage* image_ = nullptr;
};
