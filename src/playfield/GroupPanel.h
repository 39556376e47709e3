#pragma once
// One open group of the portrait play field: the group's picture and the pictures of its
// elements, kept outside the widget tree so that the screen can rebuild and interpolate them
// freely. Also the copies of group and element pictures used when arrangements are copied, and
// the map of group pictures by group name. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ofTypes.h"
#include "playfield/ElementImage.h"
#include "playfield/GroupImage.h"

class GroupPanel {
public:
    struct Entry {
        std::string name;
        ElementImage* picture = nullptr;  // owned by the panel
    };

    GroupPanel();
    ~GroupPanel();
    GroupPanel(const GroupPanel&) = delete;
    GroupPanel& operator=(const GroupPanel&) = delete;

    // The panel's group picture (never null); its group name says which group the panel shows.
    GroupImage* picture() const { return picture_.get(); }
    bool showsGroup() const { return !picture_->getGroup().empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

    // Empties the group (reloading the picture as an empty one) and drops the element pictures;
    // a panel without a group only loses its element pictures.
    void reset();
    int indexOf(const std::string& element) const;
    ElementImage* findPicture(const std::string& element) const;
    ElementImage* pictureAt(int index) const;
    std::string nameAt(int index) const;
    // The first entry whose rectangle holds the point strictly inside; -1 for none.
    int hitTest(const ofPoint& point) const;
    void prepare();
    void unload();
    // Unloads and deletes every element picture.
    void clearPictures();
    // Takes the entry (the panel owns the picture from now on).
    void append(const std::string& element, ElementImage* picture);
    // Replaces the entries by copies of the source's; the group picture is left alone.
    void copyPictures(const GroupPanel& source);

private:
    std::unique_ptr<GroupImage> picture_;
    std::vector<Entry> entries_;
};

// Group pictures by group name, each owned by the map's holder.
using GroupPictureMap = std::map<std::string, GroupImage*>;

// A new picture for the source's group with its rectangle, alpha, rotation and caption and
// selection-frame switches, press effects on, prepared; the scale is not copied.
GroupImage* cloneGroupImage(GroupImage* source);
// A new element picture bound to the source's record with its rectangle, alpha and rotation,
// prepared; the scale is not copied.
ElementImage* cloneElementImage(ElementImage* source);
void deleteGroupPictures(GroupPictureMap& map);
// Replaces target by clones of source, each updated once with a frame time of 0.
void copyGroupPictures(GroupPictureMap& target, const GroupPictureMap& source);
