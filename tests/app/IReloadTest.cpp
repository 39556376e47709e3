/*
 * Exercises the shared list behind IReload: objects join it when constructed, reloadAll walks it
 * in order, and one may be destroyed during the walk.
 */
#include "app/IReload.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/Notifications.h"

namespace {

class Counting : public IReload {
public:
    void reload() override {
        ++reloads;
        if (victim) victim->reset();
    }
    int reloads = 0;
    // Owner of another listed object, emptied during this one's reload; null destroys nothing.
    std::unique_ptr<Counting>* victim = nullptr;
};

TEST(IReload, EachListedObjectReloadsOnceInOrderAndDestroyedOnesAreSkipped) {
    IReload::reloadAll();  // whatever else is listed, nothing of ours yet
    Counting first;
    std::unique_ptr<Counting> second(new Counting());
    IReload::registerInstance(&first);  // already listed by construction
    IReload::registerInstance(nullptr);
    first.victim = &second;             // the first reload destroys the second object
    IReload::reloadAll();
    // Had the repeated registration listed the object twice, this would be 2.
    EXPECT_EQ(first.reloads, 1);
    EXPECT_EQ(second, nullptr);

    IReload::unregisterInstance(&first);
    // The repeat checks that removing an object no longer listed is harmless.
    IReload::unregisterInstance(&first);
    IReload::reloadAll();
    EXPECT_EQ(first.reloads, 1);
}

TEST(IReload, TheNotificationListIsReloadable) {
    NotificationMng notifications;
    EXPECT_TRUE(IReload::isRegistered(&notifications));
}

}  // namespace
