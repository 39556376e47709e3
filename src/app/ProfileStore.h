#pragma once
// The players of one computer: a list of user names and the active user, kept in
// "profile.json" in the writable root folder ("temp"). Every user owns the sub-folder of that
// root named after them; while a user is active that folder is the application's writable
// folder, so saves and the writable "config.txt" exist once per user.
//
// "profile.json": {"active": <name>, "users": [<name>, ...]} ("active" only while a user is
// active). A user name is 1 to 12 ASCII letters and digits: the names typed into the
// enter-name box and the names read from the file follow the same rule, so every user folder
// is a plain child of the root. A name that breaks it ("..", "a/b", "/abs", "") is refused
// with a log line, and nothing outside the root is ever created or deleted.
//
// The file is replaced atomically (the device's write: a temporary file renamed over it), so
// a process killed during a save leaves the old or the new list whole. It is written at the
// first start (the user "default" is made and activated), whenever a user is removed, and
// when a caller asks (save: after adding or activating a user).
//
// Activating a user (setActive) moves the writable folder and then runs the user-change
// steps: the configuration store is pointed at the new folder's "config.txt" and every
// reloadable object reloads, older saves in the new folder are converted, the sound, voice
// and music switches follow the new configuration, "notify_first_run_time" is set when empty,
// "Windowed" follows the window mode, and "e_change_active_user" is dispatched with the store
// as sender and the new user's name as a text payload.
//
// Main thread only; no lock.
#include <memory>
#include <string>
#include <vector>

class Application;

// One user.
class Profile {
public:
    virtual ~Profile() = default;
    virtual std::string getName() const = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual bool readFile(const std::string& path, std::string& out) = 0;
    virtual bool writeFile(const std::string& path, const std::string& text) = 0;
    virtual void remove() = 0;
};

// A user whose files live in "<root>/<name>".
class ProfileFolder : public Profile {
public:
    // The name must be a valid user name (ProfileStore::addUser checks it).
    ProfileFolder(Application& application, const std::string& root, const std::string& name);

    std::string getName() const override { return name_; }
    // Creates the folder (when the name is not empty) and makes it the writable folder.
    void activate() override;
    // Makes the root the writable folder again (when the root is not empty).
    void deactivate() override;
    // The device's file operations (the host's file system when no device is published).
    bool readFile(const std::string& path, std::string& out) override;
    bool writeFile(const std::string& path, const std::string& text) override;
    // Deletes the user's folder with everything in it. The writable folder is left as it is:
    // a user being removed while active was deactivated first.
    void remove() override;

    std::string folder() const;

private:
    Application& application_;
    std::string root_;
    std::string name_;
};

class ProfileStore {
public:
    static constexpr const char* kFileName = "profile.json";
    static constexpr const char* kDefaultUser = "default";
    static constexpr const char* kChangeEvent = "e_change_active_user";
    static constexpr int kMaxNameLength = 12;

    // 1 to kMaxNameLength characters, each an ASCII letter or digit.
    static bool isValidName(const std::string& name);
    static bool isNameCharacter(int code);

    // An empty store whose root is the application's writable folder now.
    explicit ProfileStore(Application& application);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // Reads "profile.json" from the root: its valid user names in order, then activates its
    // "active" user ("default" when the member is missing). Some player is always active
    // afterwards, so that nothing is written loose into the root:
    // - no file (the first start): the earlier files of a single player at the top of the root
    //   move into "default" (keepAtRoot names what stays), "default" is made active and saved;
    // - "active" naming no listed player: the first listed one becomes active (a log line),
    //   and the list is saved;
    // - a file that cannot be read, does not parse or lists no valid player: it is kept aside
    //   (a log line names the copy) and the list is rebuilt from the players' folders in the
    //   root ("default" first, the others in name order; "default" made afresh when there
    //   is none), "default" or the first one active. The new list is written only when the
    //   bad one was kept.
    // Then the temporary files of writes cut short are removed from the root and from every
    // player's folder.
    void load();
    // A file of the writable root that is not a player's and stays at the root when the first
    // start moves a single player's files into "default" (the window settings and their lock,
    // the log, the single-copy lock). Process-wide; the program names them before loading.
    static void keepAtRoot(const std::string& path);
    // Writes "profile.json" into the root (atomically). False when it could not be written.
    bool save();

    Profile* findUser(const std::string& name) const;
    // Appends a user unless the name is invalid or taken; answers whether it was added.
    bool addUser(const std::string& name);
    // Deactivates the active user, activates the named one and runs the user-change steps;
    // nothing for an unknown name or the active user.
    void setActive(const std::string& name);
    // Removes the named user: deactivated first when active (no user is active afterwards),
    // its folder deleted, and the list saved at once. Nothing for an unknown name. The active
    // user, when another one, stays active with its folder as the writable folder.
    void removeUser(const std::string& name);
    // True when there is no user or "default" is the only one.
    bool needsFirstUser() const;

    Profile* getActive() const { return active_; }
    std::string activeName() const { return active_ ? active_->getName() : std::string(); }
    const std::string& getRoot() const { return root_; }
    std::vector<std::string> userNames() const;
    std::size_t userCount() const { return users_.size(); }
    std::string filePath() const;

private:
    void loadList();
    void runUserChangeSteps();
    void startAfresh(bool adoptEarlierFiles, bool write = true);

    Application& application_;
    std::vector<std::unique_ptr<ProfileFolder>> users_;
    ProfileFolder* active_ = nullptr;
    std::string root_;
};
