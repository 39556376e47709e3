/*
 * Holds one group's picture and an owned, ordered list of element pictures, and makes the copies
 * used when arrangements are duplicated. Lookups by name, index or point all go through the
 * position in entries_. Pictures enter by append and are deleted by clearPictures; another panel
 * or map receives clones, so no picture ever has two owners.
 */
#include "playfield/GroupPanel.h"

GroupPanel::GroupPanel() : picture_(new GroupImage(std::string(), std::string())) {
    picture_->setShowText(true);  // the group's name in the player's language
}

GroupPanel::~GroupPanel() { clearPictures(); }

// The name changes only between unload and prepare, so the picture is prepared afresh for the
// empty group. The same picture object stays in use, and pointers from picture() remain valid.
void GroupPanel::reset() {
    if (showsGroup()) {
        GroupImage* p = picture_.get();
        p->deactivate();
        p->unload();
        p->setGroup(std::string());
        p->prepare();
        p->activate();
    }
    clearPictures();
}

// If an element is listed twice the first entry wins, and findPicture follows it.
int GroupPanel::indexOf(const std::string& element) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == element) return static_cast<int>(i);
    }
    return -1;
}

// Null means either that the element is not listed or that its entry has no picture; indexOf tells
// the two apart.
ElementImage* GroupPanel::findPicture(const std::string& element) const {
    const int i = indexOf(element);
    return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].picture;
}

ElementImage* GroupPanel::pictureAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
    return entries_[static_cast<size_t>(index)].picture;
}

std::string GroupPanel::nameAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return std::string();
    return entries_[static_cast<size_t>(index)].name;
}

int GroupPanel::hitTest(const ofPoint& p) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const ElementImage* picture = entries_[i].picture;
        if (!picture) continue;
        const ofRectangle r = picture->getFrame();
        // Both edges are excluded: a frame at x 10 with width 20 takes 11 to 29 but not 10 or 30.
        // Where pictures overlap, the earlier entry is hit.
        if (r.x < p.x && p.x < r.x + r.width && r.y < p.y && p.y < r.y + r.height) return static_cast<int>(i);
    }
    return -1;
}

void GroupPanel::prepare() {
    picture_->prepare();
    for (Entry& e : entries_) {
        if (e.picture) e.picture->prepare();
    }
}

void GroupPanel::unload() {
    picture_->unload();
    for (Entry& e : entries_) {
        if (e.picture) e.picture->unload();
    }
}

void GroupPanel::clearPictures() {
    // detached first: a picture's unload may not reach back into a half-emptied list
    std::vector<Entry> old;
    old.swap(entries_);
    for (Entry& e : old) {
        if (!e.picture) continue;
        e.picture->unload();
        Widget::destroy(e.picture);
    }
}

// A null picture is accepted and still takes an index, which is why the loops over the entries
// test for null.
void GroupPanel::append(const std::string& element, ElementImage* picture) {
    // named after its element, as listings of the screen show it
    if (picture) picture->setName(element);
    entries_.push_back(Entry{element, picture});
}

void GroupPanel::copyPictures(const GroupPanel& source) {
    // Copying onto itself would delete the very pictures about to be cloned.
    if (&source == this) return;
    clearPictures();
    entries_.reserve(source.entries_.size());
    // An entry without a picture is copied as such, so indices match those of the source.
    for (const Entry& e : source.entries_) append(e.name, cloneElementImage(e.picture));
}

namespace {

void copyRotation(Widget* target, Widget* source) {
    const float r = source->transform().getRotation();
    if (r != target->transform().getRotation()) target->setRotation(r);
}

}  // namespace

// The caller owns the copy, which has no parent yet. Settings are applied before prepare.
GroupImage* cloneGroupImage(GroupImage* source) {
    if (!source) return nullptr;
    auto* copy = new GroupImage(source->getGroup(), std::string());
    copy->setFrame(source->getFrame());
    copy->setAlpha(source->getAlpha());
    copyRotation(copy, source);
    copy->setShowText(source->isShowText());
    copy->setShowHalo(source->isShowHalo());
    copy->createPressEffects();
    copy->prepare();
    return copy;
}

ElementImage* cloneElementImage(ElementImage* source) {
    if (!source) return nullptr;
    // a picture made by name (no record) is copied by name
    auto* copy = source->getInfo() ? new ElementImage(source->getInfo())
                                   : new ElementImage(source->getElementName(), std::string());
    copy->setFrame(source->getFrame());
    copy->setAlpha(source->getAlpha());
    copyRotation(copy, source);
    copy->prepare();
    return copy;
}

// The caller's map is emptied before the first picture is unloaded.
void deleteGroupPictures(GroupPictureMap& map) {
    GroupPictureMap old;
    old.swap(map);
    for (auto& kv : old) {
        if (!kv.second) continue;
        kv.second->unload();
        delete kv.second;
    }
}

void copyGroupPictures(GroupPictureMap& target, const GroupPictureMap& source) {
    if (&target == &source) return;
    deleteGroupPictures(target);
    for (const auto& kv : source) {
        GroupImage* copy = cloneGroupImage(kv.second);
        // A null picture in the source gets no key in the target.
        if (!copy) continue;
        target[kv.first] = copy;
        // update takes the time by reference and may change it, so each copy gets a fresh zero.
        double zero = 0;
        copy->update(zero);
    }
}
