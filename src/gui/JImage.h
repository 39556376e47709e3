#pragma once
// The widget that shows one picture, or one rectangle of a picture, inside its frame (tag
// "Image"). The picture is acquired by name from the image manager when the widget is
// prepared and given back when it unloads, so a page that is not shown holds no textures.
// It can stretch the picture over its frame or fit or fill the frame keeping the picture's
// proportions, mirror it (the Flip flags) and size itself to the picture.
//
// XML (after the common widget attributes):
//   image="pic.png"        resolved against the layout file's folder ("/" = resource root)
//   tex_rect="x y w h"     up to four integers (blanks, commas or semicolons); missing ones 0
//   content_mode="AspectFit" | "AspectFill"   anything else stretches
//   flip_x="1" flip_y="1"
//
// Every picture acquired by loadTextures(false) is released exactly once, under the same
// name, by releaseTextures. Pictures set from code (setImage) stay the caller's concern.
#include <string>

#include "gui/Flip.h"
#include "gui/Widget.h"

class ImageManager;
class ScalingImage;

class JImage : public Widget, public Flip {
public:
    enum ContentMode { Stretch = 0, AspectFill = 1, AspectFit = 2 };

    JImage();
    explicit JImage(const std::string& name);
    // Frees the members only; the picture is given back by unloading, not here.
    ~JImage() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void drawSelf() override;
    bool fitToChildren(bool visibleOnly) override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;

    // Shows the whole picture (null for none) and fits the frame to it when auto-sizing.
    // The caller keeps the picture's use count.
    virtual void setImage(ScalingImage* image);
    virtual ScalingImage* getImage();
    // Forgets the picture without giving it back.
    virtual void clearImage();
    // With autoSize or force, and a picture: the frame takes the texture rectangle's size
    // when the XML gave no size or force is set, else it goes back to the XML rectangle.
    virtual void fitToImage(bool force);

    // A new, prepared and activated image widget showing the picture; null for an empty path.
    // The caller owns it.
    static JImage* createWithImage(const std::string& path, const std::string& name);

    // The rectangle the picture is drawn into: the bounds for stretch; for the aspect modes
    // the texture size (texW x texH) scaled by the smaller (fit) or larger (fill) of the two
    // ratios bounds / texture, centred in the frame. Zero texture sizes give the zero
    // rectangle for the aspect modes.
    static ofRectangle contentDestination(const ofRectangle& bounds, const ofRectangle& frame,
                                          float texW, float texH, int mode);

    const std::string& getImagePath() const { return imagePath_; }
    void setImagePath(const std::string& path) { imagePath_ = path; }
    const ofRectangle& getTexRect() const { return texRect_; }
    void setTexRect(const ofRectangle& rect) { texRect_ = rect; }
    int getContentMode() const { return contentMode_; }
    void setContentMode(int mode) { contentMode_ = mode; }
    bool isAutoSize() const { return autoSize_; }
    void setAutoSize(bool value) { autoSize_ = value; }

    // The image manager of the running application; null when there is none.
    static ImageManager* imageManager();

protected:
    // The picture region: (picture, whole picture) or (null, 0 0 0 0).
    void setImageRegion(ScalingImage* picture);
    // Draws `source` of the shown picture into `destination` (logical units) in opaque white.
    void drawPicture(const ofRectangle& destination, const ofRectangle& source);
    // A picture name of the layout resolved against its folder ("/" = resource root); empty
    // for an empty name and for one that would leave the resource folder (logged).
    static std::string resolveImagePath(const std::string& basePath, const std::string& name);
    // Reads "flip_x" and "flip_y" (buttons read only these two).
    void readFlipAttributes(TiXmlElement* element);

    std::string imagePath_;
    bool autoSize_ = false;
    ScalingImage* image_ = nullptr;
    ofRectangle texRect_;
    int contentMode_ = Stretch;
};
