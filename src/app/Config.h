#pragma once
// The game's key/value store of settings and small persistent counters.
//
// Every value is text; the typed getters convert on each call. A key is looked up among the
// stored values (read from the two configuration files, merged from the game server or set
// while the game runs), then among the built-in defaults, else it is the empty text.
//
// File format (both files): carriage returns are dropped, the text is split into lines, each line is trimmed;
// the key is the part before the first white space and the value the rest, trimmed. A line of
// one word is ignored, except that a key followed by white space and no value stores the empty
// value (that is how save writes an empty value); a line that starts with "#" is no setting.
// Saving writes "key value\n" for every stored value in byte order of the keys, through the
// published device (which may encode the file and writes it atomically), else straight to disk
// through the atomic-replace helper.
//
// The writable file, whatever a player, a text editor or a tool left in it, is read by the one
// reader of app/EditedSettings.h. A line that cannot be read is left out: the file is copied
// aside ("config.txt.bad") and the log names the first ten such lines by number and why, then
// how many more, while every other line is read. A file of which no line can be read, one
// larger than the 4 MiB load reads (moved aside) and one that exists and cannot be read are
// kept aside the same way; a file that could not be kept aside is never overwritten.
//
// The size of the saved file is bounded in one place: every stored value goes through
// storeValue, which keeps the size save writes, so a set or a merged text (the game server's
// answer) that would take it past what load reads is refused and named, at a cost independent
// of the store's size; load leaves out the largest values of a file that holds more.
//
// What the format cannot hold is refused by setString with a log line, so a reload always
// gives back what was set: an empty key, one with white space or one that begins with a byte
// order mark, a value with a line break or with white space at either end.
//
// Thread safety: the HTTP worker merges remote values while the main thread reads, so every
// operation holds the store's (re-entrant) lock for its whole run.
//
// Enciphered values (getDecodedString) use the shared 16-character secret from the
// environment variable QZ_SHARED_SECRET (see app/SharedSecret.h); it is never logged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/IReload.h"
#include "base/Mutex.h"

class Config : public IReload {
public:
    using PathFunction = std::string (*)();
    // Answers true when a configuration text read from the writable file belongs to an
    // older release of a game of the family (the save converter then takes it over).
    using OlderReleaseDetector = bool (*)(const Config& scratch);
    // Asks the game server for the remote configuration again (run after a reload).
    using RemoteConfigRequest = void (*)();

    Config();
    ~Config() override;

    // --- where the files are -----------------------------------------------------------
    // The read-only file ("data/config.txt" below the resource root); empty: not read.
    void setResourcePath(const std::string& path);
    std::string getResourcePath() const;
    // The writable file ("config.txt" in the current user's folder). A path function, when
    // set, is asked at every load and save, so that switching users moves the file.
    void setWritablePath(const std::string& path);
    void setWritablePathFunction(PathFunction function);
    std::string currentWritablePath() const;

    // --- lookup ----------------------------------------------------------------------
    std::string getString(const std::string& key) const;
    // Stores the value only when it differs from what getString answers now, and then
    // marks the store dirty. Refuses (keeping the old value) what the file cannot hold.
    void setString(const std::string& key, const std::string& value);
    // Whether the file format holds the key and value as they are.
    static bool isStorable(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;

    // Windows 32-bit strtoul rules, base 10; 0 unless the whole text is the number
    // ("-1" reads 4294967295).
    uint32_t getUInt(const std::string& key) const;
    void setUInt(const std::string& key, uint32_t value);
    // A time stamp in seconds since 1970, in 64 bits so that it goes on past 2106: a whole
    // text that is a decimal number from 0 up reads as that number, anything else as getUInt
    // reads it. A stamp stored here and read with getUInt reads the same up to 2^32 - 1.
    int64_t getStamp(const std::string& key) const;
    void setStamp(const std::string& key, int64_t value);
    // strtol rules with a 32-bit long; 0 unless the whole text is the number.
    int32_t getInt(const std::string& key) const;
    void setInt(const std::string& key, int32_t value);
    // The value read as an unsigned decimal: true when it is not 0 and the whole text was
    // the number ("true" is false, "2" is true).
    bool getBool(const std::string& key) const;
    void setBool(const std::string& key, bool value);
    // "%ld %ld": both numbers when two were read, else 0 and 0.
    std::pair<int32_t, int32_t> getIntPair(const std::string& key) const;

    // Defaults go straight into the defaults map, replacing earlier ones.
    void setDefaultString(const std::string& key, const std::string& value);
    void setDefaultUInt(const std::string& key, uint32_t value);
    void setDefaultBool(const std::string& key, bool value);
    void setDefaultIntPair(const std::string& key, int32_t first, int32_t second);
    // Writes the built-in defaults (ConfigDefaults.cpp). version is the device's version
    // text (the first stored row), gameID the device's game id (names of two cloud rows).
    // Both are kept for reload.
    void setDefaults(const std::string& version, const std::string& gameID);

    // Base64, then AES-128-CBC with a zero vector under the shared secret, cut at the
    // first zero byte. Empty when the secret setting is missing or unusable.
    std::string getDecodedString(const std::string& key) const;

    // Appends every key of the values and the defaults that begins with prefix, each once,
    // in ascending order.
    void collectKeysWithPrefix(const std::string& prefix, std::vector<std::string>& out) const;

    // --- files --------------------------------------------------------------------------
    void load();
    // Parses a configuration text into target's values (no comparison, no dirty flag). The
    // target's lock is always held for the whole text; takeLock is accepted for callers
    // that name it (the lock re-enters).
    static void parse(const std::string& text, Config& target, bool takeLock);
    void parseLine(const std::string& line);
    // Writes every stored value to the writable file, replacing it atomically. Returns
    // whether the file was written. A writable file that could not be read, and of which no
    // copy could be kept, is never overwritten.
    bool save() const;
    // The text save writes.
    std::string text() const;

    bool isDirty() const;
    void clearDirty();

    // The writable file's text when it belongs to an older release (see load).
    std::string getPendingConversionText() const;
    void clearPendingConversionText();
    // A new store (no defaults) with the pending text parsed into it; null when none.
    std::unique_ptr<Config> openPendingConversion() const;

    // Empties the values, writes the defaults again, reads both files again and asks the
    // game server for the remote configuration.
    void reload() override;

    // Process-wide hooks set by the shell; both may be null (no older release; no request).
    static void setOlderReleaseDetector(OlderReleaseDetector detector);
    static void setRemoteConfigRequest(RemoteConfigRequest request);

    // Stored values only (what save writes), for tests and the save converter.
    std::map<std::string, std::string> storedValues() const;

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

private:
    bool findValue(const std::string& key, std::string& out) const;
    // Every change of the stored values goes through these, which keep the size of the file
    // save writes: a bounded store refuses a value that would take it past what load reads.
    bool storeValue(const std::string& key, const std::string& value, bool bounded);
    void eraseValue(std::map<std::string, std::string>::iterator entry);
    void clearValues();
    static std::size_t emptyFileDecodedBytes() { return 9 + 8 + 5 + 1 + 5; }
    bool parseLineInto(const std::string& line, bool bounded, std::size_t* refused);
    void parseInto(const std::string& text, bool bounded);

    std::string resourcePath_;
    PathFunction writablePathFunction_ = nullptr;
    std::string writablePath_;
    bool dirty_ = false;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> values_;
    // the decoded bytes of the file the store device writes for values_ ("#checked ", the count,
    // padding, line feed and "#end", then "key value" and a check of each)
    std::size_t storedBytes_ = emptyFileDecodedBytes();
    mutable Mutex lock_;
    std::string pendingConversionText_;
    std::string unsavablePath_;  // unreadable, and no copy kept: save must not replace it
    std::string defaultsVersion_;
    std::string defaultsGameID_;
    bool defaultsWritten_ = false;
};

// Names of the shop-bonus keys ("shop_bonus_" followed by a decimal number) in numeric
// order of their suffix; keys whose suffix is not wholly a number are left out.
void collectShopBonusConfigs(const Config& config, std::vector<std::string>& out);
