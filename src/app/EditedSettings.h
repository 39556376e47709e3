#pragma once
// The one reader of the player's settings file, whatever a player, a text editor or a tool left
// in it. The game writes it as one text of its own with a check of each setting
// (app/CheckedSettings.h); the rule, which docs/settings.md gives players word for word:
//
// 1. The game's text runs from its first letters, "I2NoZWNrZWQg", to its last, "I2VuZAo=";
//    white space, line breaks and stray bytes between them are skipped, and a line typed
//    between its lines is read as typed when its key holds "_", "-" or "." and a value follows
//    (any other line there counts as letters of the text).
// 2. A setting of the game's text is read when its letters and its check (in the text's first
//    line) are intact; anything else in the text is not read, is named in the log and is kept
//    in the copy aside.
// 3. Every line outside the text is typed: a key name, white space and a value, or a key name
//    alone (the empty value) that holds "_", "-" or "." or, in a file without the game's text,
//    has white space after it (as a decoded save writes the empty value); typed lines win over
//    the text wherever they stand, the later of two winning.
//
// White space in a typed line is blanks and tabs and the Unicode spaces (U+00A0, U+1680,
// U+2000 to U+200A, U+202F, U+205F, U+3000); one inside a value is kept.
// 4. The game's own two lines in a decoded text copied back ("#checked ...", "#end") are
//    skipped without a word; every other line that is no setting ("#note", "key=value", a
//    word of Base64 letters alone) is named and left out, and costs nothing else.
// 5. Lines of Base64 letters outside the game's text are read only as its own lines moved
//    (their checks prove it) or, in a file without such a text (an earlier release's save, a
//    decoded text encoded again), where they decode wholly into settings lines.
//
// How rule 2 finds intact settings: the checks come from the text's first line alone, and each
// settings line is matched to its own check in the order the game wrote them, so a value reads
// back as itself whatever its bytes. Where letters were put in or taken out (their groups of
// four shift), reading goes on at the next line that one of the four groupings decodes intact
// against a check still to come. Every byte of the file is decoded at most four times and
// looked at a bounded number of times more: linear in the file's size.
#include <cstddef>
#include <string>
#include <vector>

// The settings text the lines hold (as save writes it, for Config::parse), how many lines were
// read, and every line that was left out, by number (from 1) and why.
struct EditedSettings {
    struct Unread {
        std::size_t line;
        std::string why;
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

// A key name: 1 to 64 letters, digits, "_", "-" or ".".
bool isSettingsKeyName(const std::string& word);
