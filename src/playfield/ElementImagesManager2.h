#pragma once
// The pictures of every element and the frames drawn around them, read once from the
// element-images description "elements/elements.xml" in the current resolution folder:
//
//   <Background>                        cells of picture sheets (utils/BackgroundLayer.h)
//       <Size width="80" height="80"/>
//       <Layer name="fire" x="1" y="0" path="elements_0.png" addition="quest_mark.png"/>
//   </Background>
//   <Layout color="ff202020">           one child per frame kind, tags as in kFrameTags
//       <Solid image="elements/border_solid.png" color="ff102040"/>
//       <Ghost image="elements/border_orange.png"/>
//   </Layout>
//
// Sheet and addition paths are relative to the description; frame pictures are names for
// the image manager as written. Cells are divided by the screen's base factor (logical
// units). Tables are insert-only: a second loadFile adds only names and kinds not yet
// present, so the first sheet (in byte order of the paths) wins for a name.
//
// Picture use counts: every sheet is acquired once per path and given back at destruction;
// every frame picture once per acquisition; an addition picture is given back when its entry
// goes with the manager, or at once when the name already had an entry.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/Game.h"
#include "ofTypes.h"
#include "playfield/PictureCache.h"

class ImageManager;
class ScalingImage;

// A picture and the part of it to draw (logical units); null and zero when there is none.
struct ImageRect {
    ScalingImage* image = nullptr;
    ofRectangle rect;
};

// Frame kinds of element pictures: plain integers shared with the element-picture widgets.
enum ElementFrameKind : int32_t {
    kFrameSolid = 2,
    kFrameNoPair = 3,
    kFrameFinal = 4,
    kFrameGhost = 5,
    kFrameDublicate = 6,
    kFrameTransparency = 7,
    kFrameShadow = 8,
    kFrameSelectBorder = 9,
    kFrameSubstrate = 10,
    kFrameOverflow = 11
};

struct ElementFrameLayout {
    std::string imageName;
    ScalingImage* image = nullptr;
    ofRectangle rect;
    uint32_t color = 0xFF000000u;
};

struct ElementPictureEntry {
    ImageRect picture;
    ImageRect addition;
    std::string additionPath;  // the name the addition was acquired under (empty: none)
};

class ElementImagesManager2 {
public:
    ElementImagesManager2();
    virtual ~ElementImagesManager2();
    ElementImagesManager2(const ElementImagesManager2&) = delete;
    ElementImagesManager2& operator=(const ElementImagesManager2&) = delete;

    // name: the description below the resource root of the current resolution folder, for
    // example "elements/elements.xml". Sets the loaded flag first; an unreadable or malformed
    // file stores the default frames for kinds that have none.
    void loadFile(const std::string& name);
    // The same with the description's text already read (name places its sheets).
    void loadText(const std::string& name, const std::string& text);

    ImageRect getElementImage(const std::string& element) const;
    ImageRect getElementAddition(const std::string& element) const;
    ImageRect getFrame(int kind) const;
    // 0xFF000000 when the kind has no layout.
    uint32_t getFrameColor(int kind) const;
    // Kinds 2, 3, 4, 6, 7, 10: the translated element name; 5: the translated "LOCKED";
    // anything else: empty.
    std::string getCaption(const std::string& element, int kind) const;
    // The kind an element record shows: Ghost while it has a ghost time, else Final when the
    // final marking is on and the element is final, else NoPair when the no-pair marking is
    // on and it has no pair, else Solid.
    static int frameKindFor(const Game::ElementInfo* record);
    // The sheet picture of a path, acquired once and cached; null for an empty path or a
    // picture that cannot be had (not cached).
    ScalingImage* getCachedImage(const std::string& path);

    // The largest frame picture acquired, in logical units.
    ofPoint maxFrameSize{0, 0, 0};
    bool loaded = false;

    // Default frame picture of a kind ("" for Transparency and non-kinds), and its XML tag.
    static const char* defaultFramePicture(int kind);
    static const char* frameTag(int kind);

    // The image manager pictures come from: the one given here, else the application's.
    void setImageManager(ImageManager* manager) { images_ = manager; }

protected:
    void setFrameLayout(ElementFrameLayout layout, int kind);
    ImageManager* images();
    // Reads the description's text: the device when there is one, else the file system.
    static bool readText(const std::string& path, std::string& out);

    std::map<std::string, ElementPictureEntry> pictures_;
    PictureCache imageCache_;
    std::map<int, ElementFrameLayout> frames_;
    // every frame picture name acquired, once per acquisition
    std::vector<std::string> frameAcquisitions_;
    ImageManager* images_ = nullptr;
};
