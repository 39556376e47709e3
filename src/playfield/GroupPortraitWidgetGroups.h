#pragma once
// The portrait screens' grid of opened groups (tag "GroupPortraitWidgetGroups"): one
// GroupImage button per group of the current game that holds opened elements, placed by a
// template of a page. Pages come from layout files named by the attributes "left", "middle"
// and "right"; in a page the direct child named by the number of groups ("3") is the template,
// and its children named "0", "1", ... give each group's cell by their position (in cells of
// the largest group picture, times the template's x scale). Pressing a picture posts
// "closed_group_pressed" with the picture as data.
//
// The page in use is chosen by the attribute "page" ("left", "middle" or "right"; "left" when
// absent) and anchors the grid: west, east or centre. A group whose template lacks its slot
// is left out. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/JButton.h"
#include "gui/Widget.h"

class GroupImage;

class GroupPortraitWidgetGroups : public Widget, public JButtonDelegate {
public:
    enum Page { PageLeft = 0, PageRight = 1, PageMiddle = 2 };

    GroupPortraitWidgetGroups();
    ~GroupPortraitWidgetGroups() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void layoutChildren() override;
    void buttonClicked(JButton* button) override;

    int getCurrentPage() const { return currentPage_; }
    void setCurrentPage(int key) {
        currentPage_ = key;
        layoutDirty_ = true;
    }
    // The page of that key, or null.
    Widget* getPage(int key) const;
    const std::vector<std::string>& getGroupNames() const { return names_; }
    const std::vector<GroupImage*>& getPictures() const { return pictures_; }
    Widget* getContainer() const { return container_.get(); }

private:
    void clearPictures();

    int currentPage_ = PageLeft;
    std::map<int, std::unique_ptr<Widget>> pages_;
    std::unique_ptr<Widget> container_;
    std::vector<std::string> names_;
    std::vector<GroupImage*> pictures_;  // children of the container
};
