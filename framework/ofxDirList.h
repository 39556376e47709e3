#pragma once
// Directory listing. Names beginning with a point are skipped; the names come in byte
// order, so "the first listed file" is the same on every machine.
#include <string>
#include <vector>

class ofxDirListDelegate {
public:
    virtual ~ofxDirListDelegate() = default;
    virtual void directoryListed(std::vector<std::string> names) = 0;
};

class ofxDirList {
public:
    ofxDirList() = default;
    ~ofxDirList() = default;

    // Lists the directory (resolved with ofToDataPath) and returns the number of names.
    int listDir(const std::string& directory);
    std::string getName(unsigned i) const;
    std::string getPath(unsigned i) const;
    unsigned size() const { return static_cast<unsigned>(names_.size()); }
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<std::string>& paths() const { return paths_; }

    void listDirToDelegate(const std::string& directory, ofxDirListDelegate* delegate);

private:
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
};
