#pragma once
// The pictures of the element groups: one cell of a picture sheet per group and a background
// colour per group, read once from the group-images description "groups/groups.xml" in the
// current resolution folder:
//
//   <Background>
//       <Size width="120" height="120"/>
//       <Layer name="weather" x="1" y="0" path="groups_0.png" bgcolor="ff3060c0"/>
//   </Background>
//
// The sheet of a layer is "groups/" followed by its "path" (below the resolution folder, not
// relative to the description). Cells are divided by the screen's base factor. The table is
// insert-only: the first entry stored for a group stays. Every sheet is acquired once per
// path and given back when the manager goes. Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "ofTypes.h"
#include "playfield/PictureCache.h"
#include "playfield/ElementImagesManager2.h"

class ImageManager;
class ScalingImage;

struct GroupPictureEntry {
    ImageRect picture;
    uint32_t color = 0xFFFFFFFFu;
};

class GroupImagesManager {
public:
    GroupImagesManager();
    virtual ~GroupImagesManager();
    GroupImagesManager(const GroupImagesManager&) = delete;
    GroupImagesManager& operator=(const GroupImagesManager&) = delete;

    // path: the description's full path (as Application::imagePath gives it). Sets the
    // loaded flag first; a missing file leaves the table as it was.
    void loadFile(const std::string& path);
    // The same with the description's text already read.
    void loadText(const std::string& text);

    // The group's sheet picture and cell; null and zero for a group without entry.
    ImageRect getImage(const std::string& group) const;
    // The group's "bgcolor"; 0xFFFFFFFF for a group without entry or without colour. The
    // element pictures tint their substrate with it (getGroupColor is the same lookup).
    uint32_t getBackgroundColor(const std::string& group) const;
    uint32_t getGroupColor(const std::string& group) const { return getBackgroundColor(group); }
    // As ElementImagesManager2::getCachedImage, over this manager's own cache.
    ScalingImage* getCachedImage(const std::string& path);

    // The largest cell (x: width, y: height) of all groups, in logical units.
    ofPoint maxGroupSize{0, 0, 0};
    bool loaded = false;

    // The image manager pictures come from: the one given here, else the application's.
    void setImageManager(ImageManager* manager) { images_ = manager; }

private:
    ImageManager* images();

    std::map<std::string, GroupPictureEntry> groups_;
    PictureCache imageCache_;
    ImageManager* images_ = nullptr;
};
