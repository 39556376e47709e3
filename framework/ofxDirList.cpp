/*
 * Reads a directory into two parallel lists, bare names and full paths, where one index means the
 * same entry in both.
 */
#include "ofxDirList.h"

#include <dirent.h>

#include <algorithm>

#include "ofLog.h"
#include "ofUtils.h"

int ofxDirList::listDir(const std::string& directory) {
    std::string path = ofToDataPath(directory, false);
    // Cleared before any early return, so a failed listing leaves both lists empty instead of
    // keeping the previous directory's entries.
    names_.clear();
    paths_.clear();
    if (path.empty()) return 0;
    if (path.back() != '/') path += '/';

    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        ofLog(OF_ERROR, "ofxDirList - error opening directory");
        return 0;
    }
    std::vector<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // This also drops the "." and ".." entries.
        if (name[0] == '\0' || name[0] == '.') continue;
        found.emplace_back(name);
    }
    ::closedir(dir);

    // readdir promises no order; sorting before the split keeps both lists aligned.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        paths_.push_back(path + name);
        names_.push_back(name);
    }
    return static_cast<int>(names_.size());
}

std::string ofxDirList::getName(unsigned i) const {
    return i < names_.size() ? names_[i] : std::string();
}

std::string ofxDirList::getPath(unsigned i) const {
    return i < paths_.size() ? paths_[i] : std::string();
}

void ofxDirList::listDirToDelegate(const std::string& directory, ofxDirListDelegate* delegate) {
    listDir(directory);
    // A failed listing still reaches the delegate, as an empty list.
    std::vector<std::string> copy = names_;
    if (delegate) delegate->directoryListed(copy);
}
