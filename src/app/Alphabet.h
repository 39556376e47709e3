#pragma once
// The letter map of a language: single characters and the texts that replace them before
// names are compared (a capital by its small letter, a letter with a mark by the plain one).
// Read from the language folder's "alphabet.xml":
//   <Alphabet><Letter name="Б">б</Letter>...</Alphabet>
#include <map>
#include <string>

class TiXmlDocument;

class Alphabet {
public:
    Alphabet() = default;

    // Empties the map and reads the file through the device. A later "Letter" with the same
    // name replaces an earlier one; a missing file or root element leaves the map empty.
    void load(const std::string& path);
    // The same from a parsed document.
    void load(const TiXmlDocument& document);

    // Each UTF-8 character of the text replaced by its mapped text when the map holds one.
    std::string translate(const std::string& text) const;

    void clear() { letters_.clear(); }
    const std::map<std::string, std::string>& letters() const { return letters_; }

private:
    std::map<std::string, std::string> letters_;
};
