#pragma once
// Objects that re-read their state from disk when the active user changes or a cloud save
// has replaced the local files. Each one is on one process-wide list from construction to
// destruction; reloadAll asks every listed object, in list order, to reload.
class IReload {
public:
    IReload();
    virtual ~IReload();
    virtual void reload() = 0;

    // Appends the object unless it is already listed; null is ignored.
    static void registerInstance(IReload* object);
    static void unregisterInstance(IReload* object);
    static void reloadAll();
    static bool isRegistered(const IReload* object);

    IReload(const IReload&) = delete;
    IReload& operator=(const IReload&) = delete;
};
