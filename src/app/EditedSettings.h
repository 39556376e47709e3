#pragma once
// The one reader of the player's settings file, whatever a player, a text editor or a tool left
// in it. It splits the file into lines (a line feed ends one, a carriage return before it is
// dropped) and judges each line by where it stands, never by letters found inside it:
//
// 1. The game's text starts at the line that begins with its start letters, "I2NoZWNrZWQg" (or,
//    with none, at a first line that begins like them and ends in a long word of letters: its
//    start, damaged), and ends at the first line from there that ends with its end letters,
//    "I2VuZAo=", or at the file's end. Every line between is letters of the text (lines they
//    hold after the text's own "#end" are typed lines).
// 2. A setting of the text is read when its line and its check decode intact; the letters of
//    each line decode on their own (white space skipped), so a byte that is no letter, or a
//    letter put in, taken out or changed, costs the settings whose letters or checks it
//    touches. Those are named by key.
// 3. Every line outside the text is typed: a key, white space and a value (its own bytes), or a
//    key alone that holds "_", "-" or "." (or, in a file without the game's text, has white
//    space after it: the empty value). The game's two lines of a decoded text ("#checked ...",
//    "#end") are skipped; anything else is named and costs nothing else. Typed lines win over
//    the text, the later of two winning.
// 4. In a file without the game's text, the lines of nothing but Base64 letters and white space
//    are an earlier release's save: their letters decode together, and the lines they hold are
//    read as typed lines; letters that do not decode are named by the lines they stand in.
//
// White space around a typed line's words is blanks and tabs, and between its key and value a
// Unicode space too (U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000); at a value's end
// one is the value's own. Reading is linear in the file's size.
#include <cstddef>
#include <string>
#include <vector>

// The settings text the lines hold (as save writes it, for Config::parse), and what was not read:
// the game's settings by key, the file's other lines by number (from 1) and why.
struct EditedSettings {
    struct Unread {
        std::size_t line;
        std::string why;
    };
    // the lines left out that are named (the first ones), of unreadCount in all
    static const std::size_t kMaxNamed = 100;
    std::string text;
    // the file is the game's text as this release writes it, unchanged, and nothing else
    bool asSaved = false;
    std::size_t linesRead = 0;
    // every setting of the game's text that was not read, by key, in the order of the text
    std::vector<std::string> lostKeys;
    // settings of the game's text not read whose keys were lost with them
    std::size_t lostUnnamed = 0;
    std::size_t unreadCount = 0;
    std::vector<Unread> unread;

    bool lostAny() const { return unreadCount > 0 || !lostKeys.empty() || lostUnnamed > 0; }
};

EditedSettings readEditedSettings(const std::string& raw);

// A key name that may stand alone: letters, digits, "_", "-" or ".", with at least one of the
// last three.
bool isSettingsKeyName(const std::string& word);
