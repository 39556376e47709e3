#pragma once
// The main menu's gallery (tag "MainMenuGallery"): a GalleryWidget with a twinkling star field
// behind its items that drifts with the carousel at nine depths. The field is made anew on
// every prepare (attribute `stars`, the number of stars, 0 when absent); its six pictures
// "play_menu/star_01.png" .. "star_06.png" are held while the widget's textures are loaded.
// Stars are drawn in the page's space (the gallery's own transform does not move or scale
// them) and are never clipped. A replaceable child never joins as the last item once there
// are two items.
#include <string>
#include <vector>

#include "screens/GalleryWidget.h"

class ScalingImage;

class MainMenuGallery : public GalleryWidget {
public:
    struct Star {
        float x = 0, y = 0;
        int depth = 0;  // 0 to 8
        float phaseA = 0;
        float radius = 0;
        float phaseB = 0;
        int size = 10;  // 10 to 19
        int image = 0;  // 0 to 5
        float red = 255, green = 255, blue = 255, alpha = 255;
    };
    static constexpr int kStarImages = 6;

    MainMenuGallery();
    ~MainMenuGallery() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void drawSelf() override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;
    void collectItems() override;
    void update(double& elapsed) override;

    const std::vector<Star>& getStars() const { return stars_; }
    int getStarCount() const { return starCount_; }
    static const char* starImageName(int index);

protected:
    std::size_t replaceableIndex(std::size_t n) const override;

private:
    void makeStars();

    std::vector<Star> stars_;
    ScalingImage* starImages_[kStarImages] = {};
    int starCount_ = 150;
};
