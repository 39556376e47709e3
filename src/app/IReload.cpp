#include "app/IReload.h"

#include <algorithm>
#include <vector>

#include "base/Mutex.h"

namespace {
// Never destroyed: objects may unregister from static destructors after the list would be gone.
struct ReloadList {
    Mutex lock;
    std::vector<IReload*> objects;
};
ReloadList& reloadList() {
    static ReloadList* list = new ReloadList;
    return *list;
}
}  // namespace

IReload::IReload() { registerInstance(this); }

IReload::~IReload() { unregisterInstance(this); }

void IReload::registerInstance(IReload* object) {
    if (!object) return;
    ReloadList& list = reloadList();
    ScopedLock guard(list.lock);
    if (std::find(list.objects.begin(), list.objects.end(), object) == list.objects.end())
        list.objects.push_back(object);
}

void IReload::unregisterInstance(IReload* object) {
    ReloadList& list = reloadList();
    ScopedLock guard(list.lock);
    list.objects.erase(std::remove(list.objects.begin(), list.objects.end(), object),
                       list.objects.end());
}

bool IReload::isRegistered(const IReload* object) {
    ReloadList& list = reloadList();
    ScopedLock guard(list.lock);
    return std::find(list.objects.begin(), list.objects.end(), object) != list.objects.end();
}

void IReload::reloadAll() {
    // Work on a copy so that a reload may create or destroy reloadable objects; an object
    // destroyed meanwhile is skipped.
    std::vector<IReload*> snapshot;
    {
        ReloadList& list = reloadList();
        ScopedLock guard(list.lock);
        snapshot = list.objects;
    }
    for (IReload* object : snapshot) {
        if (isRegistered(object)) object->reload();
    }
}
