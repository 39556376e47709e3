#pragma once
// The widget base of every picture of one game element. It knows the element it shows (by
// name, optionally bound to the element's record of the current game), the three fonts of its
// name label, whether it is selected and the delegate it tells about touches. It draws
// nothing itself (ElementImage draws the layers).
//
// Touches: without a delegate every touch is refused. A touch-down strictly inside the local
// bounds (the border is outside) is accepted and reported with elementDown; moves and the
// release follow the capture (elementMoved, elementUp). After elementUp, "e_user_interaction"
// (sender: the picture, JSON "{}") is dispatched when a delegate is still set. A delegate may
// delete the picture from inside any of its calls. Multi-touch notifications reach
// elementMultiTouch before the widget's own handling.
//
// Fonts: "element" alone when the font table has it; otherwise "small", "verysmall" and
// "veryverysmall". They are looked up lazily (loadFonts) and forgotten when unloaded.
//
// Neither the record, the fonts nor the delegate are owned: a delegate must clear itself
// (setDelegate(nullptr)) or outlive the picture. Main thread only.
#include <string>

#include "game/Game.h"
#include "gui/Flip.h"
#include "gui/Widget.h"

class BaseElementImage;
class ElementImagesManager2;
class ScalingFont;

class ElementImageDelegate {
public:
    virtual ~ElementImageDelegate() = default;
    // Local points: the touch in the picture's own coordinates.
    virtual void elementDown(BaseElementImage* picture, const ofPoint& local) = 0;
    virtual void elementMoved(BaseElementImage* picture, const ofPoint& local) = 0;
    virtual void elementUp(BaseElementImage* picture, const ofPoint& local) = 0;
    virtual void elementMultiTouch(BaseElementImage* /*picture*/) {}
};

class BaseElementImage : public Widget, public Flip {
public:
    // Named by widgetName, else by the element name, else "empty"; no record.
    BaseElementImage(const std::string& elementName, const std::string& widgetName);
    // Unnamed; the element name is the record's (empty for null).
    explicit BaseElementImage(Game::ElementInfo* info);
    // Named widgetName as given; the element name is the record's (empty for null).
    BaseElementImage(Game::ElementInfo* info, const std::string& widgetName);
    ~BaseElementImage() override;

    // Binds the record, takes its name, then refresh.
    virtual void setInfo(Game::ElementInfo* info);
    // Unbinds any record, takes the name, then refresh.
    virtual void setElementName(const std::string& name);
    virtual Game::ElementInfo* getInfo() const { return info_; }
    virtual std::string getElementName() const { return elementName_; }
    // Replaces the name only: a bound record stays and nothing is rebuilt.
    virtual void assignElementName(const std::string& name) { elementName_ = name; }
    virtual void setDelegate(ElementImageDelegate* delegate) { delegate_ = delegate; }
    ElementImageDelegate* getDelegate() const { return delegate_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() override { return selected_; }
    virtual ScalingFont* getFont() const { return font_; }
    virtual ScalingFont* getSmallerFont() const { return smallerFont_; }
    virtual ScalingFont* getSmallestFont() const { return smallestFont_; }
    // Brings the picture in line with its element; here: a bound record's name is copied.
    virtual void refresh();
    // The application's element pictures; null without an application.
    virtual ElementImagesManager2* getImagesManager() const;

    void loadFonts();

    void prepare() override;
    void unload() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool touchesBegan(const TouchMap& touches) override;
    void touchesMoved(const TouchMap& touches) override;
    void touchesEnded(const TouchMap& touches) override;
    // Selectable when the picture itself is shown (its parents are not asked).
    bool isSelectable() override { return isVisible(); }

protected:
    // Tells the delegate about a multi-touch notification; false when that deleted the picture.
    bool notifyMultiTouch();

    Game::ElementInfo* info_ = nullptr;
    ScalingFont* font_ = nullptr;
    ScalingFont* smallerFont_ = nullptr;
    ScalingFont* smallestFont_ = nullptr;
    std::string elementName_;
    ElementImageDelegate* delegate_ = nullptr;
    bool selected_ = false;
};
