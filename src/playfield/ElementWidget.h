#pragma once
// A layout's picture of one game element (tag "ElementWidget"): an ElementImage with layout
// attributes, a frame kind chosen in the layout, an optional message list through which the
// previous screen hands over the element to show, and a switch that hides the name.
//
// XML (after the common widget attributes):
//   element="fire"       the element shown (until a message names another)
//   show_name="0"        hides the name label (non-zero or absent: shown)
//   queue_key="K"        every prepare takes the first text of the application's message
//                        list K; a non-empty one becomes the element shown
//   frame="solid" | "noPair" | "final" | "ghost" | "transparency"   (exact; any other text
//                        gives kind 0; absent: the kind stays Solid)
//
// The element-picture operations carry the names of ElementImage: what layouts call
// rebuilding is refresh, drawing the name is drawLabel, and setting the element without
// rebuilding is assignElementName (it keeps a bound record).
#include <string>

#include "playfield/ElementImage.h"

class ElementWidget : public ElementImage {
public:
    ElementWidget();
    explicit ElementWidget(Game::ElementInfo* info);
    ~ElementWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // The widget's preparation and refresh; then, with a queue key, one message of that list
    // (removed in every case) names the element to show when it is not empty.
    void prepare() override;
    // Stores the name only: no record is dropped, nothing is rebuilt.
    void assignElementName(const std::string& name) override;
    // The name label only while show_name is on.
    void drawLabel() override;

    static int parseElementFrameKind(const std::string& word);

    bool isShowName() const { return showName_; }
    void setShowName(bool show) { showName_ = show; }
    const std::string& getQueueKey() const { return queueKey_; }
    void setQueueKey(const std::string& key) { queueKey_ = key; }

private:
    bool showName_ = true;
    std::string queueKey_;
};
