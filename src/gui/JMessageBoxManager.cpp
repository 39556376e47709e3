/*
 * Recycles message boxes by moving them between a free and a handed-out map, both keyed by the
 * layout name as given, so an empty name and the default file's full name have separate entries.
 */
#include "gui/JMessageBoxManager.h"

#include "gui/JMessageBox.h"
#include "ofLog.h"

JMessageBoxManager::JMessageBoxManager() = default;

JMessageBoxManager::~JMessageBoxManager() {
    for (BoxMap* map : {&usedBoxes_, &freeBoxes_}) {
        BoxMap boxes;
        // The map is emptied before any box is deleted, so nothing a box's destruction sets off
        // can alter the set being walked.
        boxes.swap(*map);
        for (auto& entry : boxes) {
            for (JMessageBox* box : entry.second) {
                box->setPool(nullptr);
                delete box;
            }
        }
    }
}

JMessageBox* JMessageBoxManager::acquire(const std::string& layoutFile) {
    JMessageBox* box = nullptr;
    BoxMap::iterator freeEntry = freeBoxes_.find(layoutFile);
    if (freeEntry != freeBoxes_.end()) {
        // begin needs no check, because a set that runs empty is removed from its map at once.
        box = *freeEntry->second.begin();
        freeEntry->second.erase(freeEntry->second.begin());
        if (freeEntry->second.empty()) freeBoxes_.erase(freeEntry);
    } else {
        box = new JMessageBox(layoutFile);
        box->setPool(this);
    }
    if (!usedBoxes_[layoutFile].insert(box).second) {
        ofLog(OF_ERROR, "message box pool: a box was handed out twice (%s)", layoutFile.c_str());
    }
    return box;
}

void JMessageBoxManager::giveBack(JMessageBox* box) {
    if (!box) return;
    BoxMap::iterator used = usedBoxes_.find(box->getLayoutFile());
    if (used == usedBoxes_.end()) return;
    std::set<JMessageBox*>::iterator it = used->second.find(box);
    // A box given back twice is no longer in the used set and stops here.
    if (it == used->second.end()) return;
    used->second.erase(it);
    if (used->second.empty()) usedBoxes_.erase(used);
    freeBoxes_[box->getLayoutFile()].insert(box);
}

void JMessageBoxManager::deleteFreeBoxes() {
    BoxMap boxes;
    boxes.swap(freeBoxes_);
    for (auto& entry : boxes) {
        for (JMessageBox* box : entry.second) {
            box->setPool(nullptr);
            delete box;
        }
    }
}
