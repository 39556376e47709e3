#pragma once
// The reader of the settings file as a player, a text editor or a tool may leave it. A file that
// holds a text the game wrote with its checks is read by the rule of app/CheckedSettings.h; a
// file of an earlier release (no checks) or typed by hand by this one, which docs/settings.md
// gives for players:
//
// 1. LF, CR LF and CR end a line. A byte order mark before a line's first white space parts the
//    line there (files put together); in a value it is a byte like any other. White space at a
//    line's ends is dropped; blank lines are skipped and join or part nothing. A line that starts
//    a text (no line of Base64 letters alone above it) with whole Base64 of settings lines and goes
//    on with other bytes (typed right after a save's last letter) is parted where they start.
// 2. A line with white space inside is a typed setting: a key, white space and the value. Its
//    key must be a key name (at most 64 letters, digits, "_", "-" or "."), else it is left out.
// 3. Lines of one word are read from the first. A word starts a text where the words from it
//    on, joined and decoded as Base64 in groups of four letters ("=" closing a group, so texts
//    put one after the other read as one), give whole settings lines as the game saves them: a
//    key name, one blank, a value of any bytes but a line feed, a line feed (blank lines may
//    stand between settings, not before the first nor after the last). The longest such
//    text is read. It may end inside its last word or at or inside the key of the typed setting
//    right after it (a line appended to a save without a final line break; a value after a
//    whole key taken is read on its own). A line with at most three stray bytes or blanks put in
//    and as many Base64 letters as each of the two lines above it is read with them skipped.
// 4. What is no part of a text is read on its own: a typed setting (rule 2), or a word that is
//    a key name, a key alone with the empty value. But letters whose first group of four
//    decodes into the start of a settings line are encoded text, never a key: such a word, or
//    such a rest of a word or key after a text's end, is left out; so is a typed line that
//    looks like encoded text with a blank put in. Any other word, or a key with a control
//    byte, is left out. Every line left out is named.
// 5. Where a text stops decoding before its end (a line changed), what follows is read as its
//    rest up to its last line: Base64 lines are left out, and a text that decodes again starts
//    inside the setting the change cut, whose piece is left out.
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
    // the file is one text the game wrote with its checks, unchanged, and nothing else
    bool asSaved = false;
    std::size_t linesRead = 0;
    std::size_t unreadCount = 0;
    std::vector<Unread> unread;
};

EditedSettings readEditedSettings(const std::string& raw);

// A word read as a key alone: at most 64 letters, digits, "_", "-" or ".".
bool isSettingsKeyName(const std::string& word);
