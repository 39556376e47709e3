#pragma once
// The two kinds of credit widget the credits page plays in turn inside its "stage": a
// reaction (two element pictures carried from just outside the field into each other in one
// second) and a stage (a small layout that shows the credited names for five seconds). Each
// reports done when its time is over or when it is tapped. Made in code only. Main thread
// only.
#include <string>
#include <vector>

#include "core/Lifetime.h"
#include "gui/EffectorChain.h"
#include "gui/EffectorGroup.h"
#include "gui/Widget.h"

class ElementImage;
class ElementImagesManager2;

namespace Credits {

class Base : public Widget {
public:
    virtual bool isDone() const { return done_; }
    // Takes the touch only when the point lies strictly inside the widget's size rectangle.
    bool touchDown(const ofPoint& point) override;

protected:
    bool done_ = false;
};

// Widget name "Reaction".
class Reaction : public Base {
public:
    static constexpr double kDurationMs = 1000;

    Reaction(ElementImagesManager2* manager, const std::string& first, const std::string& second);
    ~Reaction() override;

    void prepare() override;
    void unload() override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsed) override;

    const std::string& getFirst() const { return e1_; }
    const std::string& getSecond() const { return e2_; }
    ElementImage* getLeft() const { return left_.get(); }
    ElementImage* getRight() const { return right_.get(); }

protected:
    void deletePictures();

    ElementImagesManager2* manager_;  // not owned
    std::string e1_;
    std::string e2_;
    EffectorChain chain_;
    Ref<ElementImage> left_;   // owned child while prepared
    Ref<ElementImage> right_;  // owned child while prepared
};

// Widget name "credits_stage". The names go into the labels "name1", "name2", ... of its
// layout file as localisation keys.
class Stage : public Base {
public:
    static constexpr double kShownMs = 5000;

    Stage(const std::string& xml, const std::string& title, const std::vector<std::string>& names);

    void prepare() override;
    void touchUp(const ofPoint& point) override;
    void drawSelf() override;
    void update(double& elapsed) override;

    const std::string& getLayoutFile() const { return xml_; }
    const std::string& getTitle() const { return title_; }
    const std::vector<std::string>& getNames() const { return names_; }
    double getTime() const { return time_; }

protected:
    std::string xml_;
    std::string title_;
    std::vector<std::string> names_;
    double time_ = 0;
    EffectorGroup effectors_;
};

}  // namespace Credits
