#pragma once
// The pool of message boxes: per layout file a set of free boxes and a set of boxes handed
// out. acquire hands out a free box of that file (the one with the lowest address) or makes a
// new one; a box goes back to the free set when it is unloaded (JMessageBox::unload calls
// giveBack once the application has finished loading). A box keeps its texts and price
// between uses unless its creator sets them again.
//
// The pool owns every box in both sets and deletes them when it is destroyed (handed-out boxes
// first). A set that becomes empty leaves its map. Main thread only; no lock.
#include <map>
#include <set>
#include <string>

class JMessageBox;

class JMessageBoxManager {
public:
    typedef std::map<std::string, std::set<JMessageBox*>> BoxMap;

    JMessageBoxManager();
    ~JMessageBoxManager();

    JMessageBoxManager(const JMessageBoxManager&) = delete;
    JMessageBoxManager& operator=(const JMessageBoxManager&) = delete;

    // A box made from the layout file (empty: the default box); never null.
    JMessageBox* acquire(const std::string& layoutFile);
    // Moves a handed-out box back to the free set; nothing for a box the pool did not hand out.
    void giveBack(JMessageBox* box);
    // Deletes every free box (the application calls it when the window loses focus).
    void deleteFreeBoxes();

    const BoxMap& getFreeBoxes() const { return freeBoxes_; }
    const BoxMap& getUsedBoxes() const { return usedBoxes_; }

private:
    BoxMap freeBoxes_;
    BoxMap usedBoxes_;
};
