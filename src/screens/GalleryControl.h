#pragma once
// The page dots and the previous / next buttons of a gallery found by path (tag
// "GalleryControl"): one dot per item, whose child "on" shows on the current item's dot and
// "off" on the others; "prev" and "next" step the gallery. Without a gallery at the path the
// control hides itself.
//
//   <GalleryControl scroll="../gallery" dot="menu/dot.xml" prev="menu/prev.xml"
//                   next="menu/next.xml" offset="8"/>
#include <string>
#include <vector>

#include "gui/JButton.h"
#include "gui/Widget.h"

class GalleryWidget;

class GalleryControl : public Widget, public JButtonDelegate {
public:
    GalleryControl();
    ~GalleryControl() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;
    void buttonClicked(JButton* button) override;

    int getShownIndex() const { return shownIndex_; }
    GalleryWidget* getGallery() const;
    const std::vector<Widget*>& getDots() const { return dots_; }

private:
    void clearBuilt();
    void refreshDots();

    JButton* previous_ = nullptr;
    JButton* next_ = nullptr;
    int shownIndex_ = -1;
    float gap_ = 0;
    std::string galleryPath_;
    std::string dotFile_;
    std::string previousFile_;
    std::string nextFile_;
    std::vector<Widget*> dots_;
    Ref<GalleryWidget> gallery_;
};
