#pragma once

#include <string>

class JImage;

// A campaign's picture that a banner takes from the image manager for its image widget and
// gives back exactly once.
class PromoPicture {
public:
    PromoPicture() = default;
    PromoPicture(const PromoPicture&) = delete;
    PromoPicture& operator=(const PromoPicture&) = delete;
    ~PromoPicture() { release(nullptr); }

    // Loads the picture at `path` (a full path) and shows it in `image`. The picture held
    // before goes back first. Answers the loaded picture's size through `width`/`height`
    // when given; false when there is no image widget, no image manager or no picture.
    bool show(JImage* image, const std::string& path, float* width = nullptr, float* height = nullptr);
    // Takes the picture out of `image` (when given) and gives it back to the image manager.
    void release(JImage* image);

    bool held() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;  // the full path of the taken picture; empty when none is held
};

// Opens a campaign's link in the browser when it is a web address; otherwise logs that the
// link of `banner` was not opened.
void openPromoLink(const std::string& link, const char* banner);
