#pragma once
// The reader of a settings file that a player, a text editor or a tool changed after the game
// saved it (the game's own save, byte for byte, is read by Config::load directly). The rule,
// which docs/settings.md gives for players:
//
// 1. LF, CR LF and CR end a line, and so does a byte order mark (files put together). White
//    space at a line's ends is dropped; blank lines are skipped and join or part nothing.
// 2. A line with white space inside is a typed setting: a key, white space and the value.
// 3. Lines of one word are read from the first. A word starts a text where the words from it
//    on, joined and decoded as Base64 in groups of four letters ("=" closing a group, so texts
//    put one after the other read as one), give whole settings lines: a key, white space, a
//    value of any bytes but a line feed, a line feed. The longest such text is read. It may
//    end inside its last word, the rest of which is then a key alone, or inside the key of the
//    typed setting right after it, which is then that setting.
// 4. A text goes on into a key name (a word, or the rest of one, after the end of a settings
//    line at the end of a group) only where the next letters decode into the start of a key
//    name. So a key alone such as "file" above, between or below texts stays a key, and a text
//    whose lines all look like key names (wrapped at 4, say) is read whole.
// 5. A word that is no part of a text is a key alone, with the empty value, where it is a key
//    name (at most 64 letters, digits, "_", "-" or "."). Any other word, or a key with a control
//    byte (a value may hold any bytes), is left out and named.
//
// One pass over the lines and one back over each run of words: linear in the file's size;
// what is held at once is a few numbers a word of the longest run.
#include <cstddef>
#include <string>
#include <vector>

// The settings text the lines hold (as save writes it, for Config::parse), how many texts and
// lines were read, and every line that was left out, by number (from 1) and why.
struct EditedSettings {
    struct Unread {
        std::size_t line;
        const char* why;
    };
    // the lines left out that are named (the first ones), of unreadCount in all
    static const std::size_t kMaxNamed = 100;
    std::string text;
    std::size_t linesRead = 0;
    std::size_t unreadCount = 0;
    std::vector<Unread> unread;
};

EditedSettings readEditedSettings(const std::string& raw);

// A word read as a key alone: at most 64 letters, digits, "_", "-" or ".".
bool isSettingsKeyName(const std::string& word);
