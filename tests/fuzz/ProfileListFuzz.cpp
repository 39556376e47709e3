// The user list file: whatever "profile.json" holds, the store keeps only valid, distinct
// names, some listed user is always active and its folder is the writable folder,
// nothing but the list, its kept-aside copies and the users' folders appears in the root,
// a save reads back to the same users, and removing every user leaves no folder behind.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "app/Application.h"
#include "app/ProfileStore.h"
#include "platform/linux/FileOps.h"
#include "utils/AtomicFile.h"
#include "driver/FuzzFiles.h"

namespace {

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Application* app = new Application();
    // one scratch folder for the run (in memory when the machine has it), emptied after each input
    const std::string base = fuzzfiles::folder() + "/profiles";
    const std::string root = base + "/temp";
    linuxfs::createFolder(base);
    linuxfs::createFolder(root);
    linuxfs::writeFile(root + "/profile.json", std::string(reinterpret_cast<const char*>(data), size));

    app->setDocumentRoot(root);
    std::string active;
    std::set<std::string> users;
    {
        ProfileStore store(*app);
        store.load();
        for (const std::string& name : store.userNames()) {
            if (!ProfileStore::isValidName(name) || !users.insert(name).second) std::abort();
        }
        active = store.activeName();
        // whatever the file holds, some listed player is active afterwards
        if (active.empty() || !users.count(active)) std::abort();
        if (app->getDocumentRoot() != (active.empty() ? root : root + "/" + active)) std::abort();
        if (!active.empty() && !linuxfs::exists(root + "/" + active)) std::abort();
        for (const std::string& name : entriesOf(root)) {
            if (name == "profile.json" || name.compare(0, 16, "profile.json.bad") == 0 || users.count(name) ||
                isAtomicTemporaryName(name))
                continue;
            std::abort();
        }
        if (entriesOf(base) != std::set<std::string>{"temp"}) std::abort();
        if (!store.save()) std::abort();
    }
    {
        app->setDocumentRoot(root);
        ProfileStore again(*app);
        again.load();
        const std::vector<std::string> names = again.userNames();
        if (std::set<std::string>(names.begin(), names.end()) != users) std::abort();
        if (!active.empty() && again.activeName() != active) std::abort();
        for (const std::string& name : names) again.removeUser(name);
        if (again.userCount() != 0 || again.getActive()) std::abort();
        for (const std::string& name : entriesOf(root))
            if (users.count(name)) std::abort();
    }
    linuxfs::deleteFolderFiles(base);
    return 0;
}
