/*
 * Pins down the widget tree's behaviour without a window: child order and ownership, deferred
 * deletion, layout, texture life cycle, coordinate conversion and lookup by name or path. Many
 * tests use probes that append each life-cycle call to a shared log, and the log's exact order is
 * the assertion. Layout and the removal of marked children happen during update, so those tests
 * run one update before they look. Deletions asked for inside a callback are queued until the
 * outermost callback returns, while outside callbacks they take effect at once.
 */
#include "gui/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/WidgetLookup.h"

namespace {

// Records its life-cycle calls into a shared log.
class Probe : public Widget {
public:
    Probe(const std::string& name, std::vector<std::string>* log) : Widget(name), log(log) {}
    // Writes to the log even when a stack probe goes out of scope, so the log must be declared
    // before the probes that use it.
    ~Probe() override { log->push_back(getName() + ":deleted"); }
    void deactivate() override {
        // Logged before the base call passes the event on, which is why a parent's entry precedes
        // those of its children; unload and update do the same.
        log->push_back(getName() + ":deactivate");
        Widget::deactivate();
    }
    void unload() override {
        log->push_back(getName() + ":unload");
        Widget::unload();
    }
    void update(double& elapsed) override {
        log->push_back(getName() + ":update");
        Widget::update(elapsed);
    }
    void loadTextures(bool inBackground) override {
        // The base is not called, so no real texture is touched. The entry tells a background
        // request ("queue") from an immediate one ("acquire").
        log->push_back(getName() + (inBackground ? ":queue" : ":acquire"));
    }
    void releaseTextures() override { log->push_back(getName() + ":release"); }

    std::vector<std::string>* log;
};

// The anchor reads as three hex digits. The lowest places horizontally (1 left, 2 centre, 3
// right), the middle one vertically, and the highest chooses snapping: 2 floors the position, 1
// keeps fractions. A 0 in both lower digits leaves the widget where it is.
Widget* sized(const std::string& name, float w, float h, int anchor) {
    Widget* widget = new Widget(name);
    widget->setFrame(ofRectangle(0, 0, w, h));
    widget->setAnchor(anchor);
    return widget;
}

std::vector<float> xs(Widget& parent) {
    std::vector<float> out;
    for (Widget* child : parent.children()) out.push_back(child->getFrame().x);
    return out;
}

std::vector<float> ys(Widget& parent) {
    std::vector<float> out;
    for (Widget* child : parent.children()) out.push_back(child->getFrame().y);
    return out;
}

void layout(Widget& parent) {
    // update takes the time by reference, so it needs a variable and not a literal.
    double elapsed = 16;
    parent.update(elapsed);
}

}  // namespace

TEST(Widget, ChildrenSortStablyByZ) {
    Widget parent;
    Widget a("a"), b("b"), c("c"), d("d");
    parent.addChild(&a, 5, false);
    parent.addChild(&b, 1, false);
    parent.addChild(&c, 5, false);
    parent.addChild(&d, 3, false);
    EXPECT_EQ(parent.children().back(), &d);  // unsorted until asked
    // The null child is not added, yet the sort flag still applies, so this call sorts the list.
    // With z values 5, 1, 5, 3 the order becomes b, d, a, c: a stays ahead of c because it was
    // added first.
    parent.addChild(nullptr, 0, true);
    std::vector<std::string> names;
    for (Widget* child : parent.children()) names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "d", "a", "c"}));
    std::vector<int> zs;
    for (Widget* child : parent.children()) zs.push_back(child->getZ());
    EXPECT_EQ(zs, (std::vector<int>{1, 3, 5, 5}));
}

TEST(Widget, ChildOfAnotherParentStaysThere) {
    Widget first, second, child;
    first.addChild(&child, 0, true);
    // The refused call must change nothing at all: the parent, the second list and the z of 0 all
    // stay as they were.
    second.addChild(&child, 7, true);
    EXPECT_EQ(child.getParent(), &first);
    EXPECT_TRUE(second.children().empty());
    EXPECT_EQ(child.getZ(), 0);
    second.removeChild(&child);  // not its child: ignored
    EXPECT_EQ(child.getParent(), &first);
}

TEST(Widget, OwnedChildrenAreDeletedReferencedOnesDetached) {
    std::vector<std::string> log;
    Widget parent;
    Probe* owned = new Probe("owned", &log);
    owned->setOwned(true);
    Probe kept("kept", &log);
    parent.addChild(owned, 0, true);
    parent.addChild(&kept, 0, true);
    parent.removeChild(owned);
    // An owned child is shut down in this order before its memory goes.
    EXPECT_EQ(log, (std::vector<std::string>{"owned:deactivate", "owned:unload", "owned:deleted"}));
    log.clear();
    // A child that is not owned is only detached. It gets no deactivate or unload, since it may
    // live on elsewhere.
    parent.removeChild(&kept);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kept.getParent(), nullptr);
    EXPECT_TRUE(parent.isLayoutDirty());
}

TEST(Widget, DestroyingAParentDeletesOwnedAndDetachesOthers) {
    std::vector<std::string> log;
    // Declared outside the block so that it outlives the parent, whose destructor must clear the
    // child's parent pointer.
    Probe kept("kept", &log);
    {
        Widget parent;
        Probe* owned = new Probe("owned", &log);
        owned->setOwned(true);
        parent.addChild(owned, 0, true);
        parent.addChild(&kept, 0, true);
    }
    EXPECT_EQ(kept.getParent(), nullptr);
    EXPECT_EQ(log.back(), "owned:deleted");
}

TEST(Widget, DeletingAChildTakesItOutOfItsParent) {
    Widget parent;
    Widget* child = new Widget("c");
    child->setOwned(true);
    parent.addChild(child, 0, true);
    // The child's destructor removes it from the parent's list.
    delete child;  // must not be deleted twice by the parent
    EXPECT_TRUE(parent.children().empty());
}

TEST(Widget, DetachFromParentNeverDeletes) {
    std::vector<std::string> log;
    Widget parent;
    Probe* child = new Probe("c", &log);
    child->setOwned(true);
    parent.addChild(child, 0, true);
    child->detachFromParent();
    EXPECT_TRUE(log.empty());
    // The owned flag survives detaching, but no parent is left to act on it, so the test has to
    // delete the child.
    EXPECT_TRUE(child->isOwned());
    EXPECT_EQ(child->getParent(), nullptr);
    delete child;
}

TEST(Widget, RemoveLaterChildGoesAfterEveryChildWasUpdated) {
    std::vector<std::string> log;
    Widget parent;
    Probe* first = new Probe("first", &log);
    Probe* second = new Probe("second", &log);
    parent.addChild(first, 0, false);
    parent.addChild(second, 0, false);
    first->setRemoveLater(true);  // not owned: marked children are deleted all the same
    layout(parent);
    // Both updates come before the first teardown entry, so removal does not disturb the walk that
    // is still going through the children.
    EXPECT_EQ(log, (std::vector<std::string>{"first:update", "second:update", "first:deactivate",
                                             "first:unload", "first:deleted"}));
    ASSERT_EQ(parent.children().size(), 1u);
    // Not owned and not marked, so this only detaches the widget and the delete below frees it.
    parent.removeChild(second);
    delete second;
}

namespace {

// Runs what it is given from inside its update, then writes what it finds afterwards: the
// code after a callback that deleted this widget's parent or page.
class Runner : public Probe {
public:
    using Probe::Probe;
    // The action runs before the probe's own entry, so whatever it logs comes first. Reading getZ
    // afterwards touches the widget's own memory, which must still be valid even if the action
    // removed or destroyed an ancestor.
    void update(double& elapsed) override {
        if (action) action();
        Probe::update(elapsed);
        log->push_back(getName() + ":after " + std::to_string(getZ()));
    }
    std::function<void()> action;
};

}  // namespace

// A child removed, or a widget destroyed, from inside a callback leaves its parent and turns
// dead for every watch at once; it is deactivated, unloaded and deleted (destroyed: only
// deleted) once the outermost callback returned, and the code still running on it reads live
// memory meanwhile. Outside callbacks both stay immediate.
TEST(Widget, DeletionsInsideACallbackWaitUntilTheOutermostCallbackReturned) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "removeChild");
        std::vector<std::string> log;
        Widget page("page");
        Probe* parent = new Probe("parent", &log);
        parent->setOwned(true);
        page.addChild(parent, 0, true);
        Runner* child = new Runner("child", &log);
        child->setOwned(true);
        parent->addChild(child, 7, true);
        // A watch converts to false as soon as its widget is retired, which can be well before the
        // memory is freed.
        const Watch parentAlive = parent->watch();
        child->action = [&] {
            if (destroy)
                Widget::destroy(parent);
            else
                page.removeChild(parent);
            EXPECT_FALSE(parentAlive);
            EXPECT_TRUE(parent->isRetired());
            EXPECT_TRUE(page.children().empty());
            log.push_back("removed");
        };
        double elapsed = 16;
        page.update(elapsed);
        // All of this is logged while the page's update is still on the stack. The 7 is the
        // child's z, read after its parent was removed.
        std::vector<std::string> expected{"parent:update", "removed", "child:update", "child:after 7"};
        if (!destroy) {
            // a removed child is taken down as before: its walks reach its own children
            expected.insert(expected.end(),
                            {"parent:deactivate", "child:deactivate", "parent:unload", "child:unload"});
        }
        // The probe's destructor body runs before the Widget base destructor, so the parent logs
        // its deletion before its child is taken down.
        expected.push_back("parent:deleted");
        // the child goes with its parent: retired by the parent's destructor, then taken down
        expected.insert(expected.end(), {"child:deactivate", "child:unload", "child:deleted"});
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(page.children().empty());
    }
}

// A walk over the children visits each child that is still in the list when its turn comes, in
// the order of the list when the walk began: one taken out by an earlier sibling is skipped,
// one put back is visited, one added meanwhile waits for the next walk. Taking every child down (the parent's destructor) removes each once,
// also when a child's teardown removes a later sibling.
TEST(Widget, WalksFollowTheListAsEarlierSiblingsChangeIt) {
    std::vector<std::string> log;
    Widget parent("parent");
    Runner* first = new Runner("first", &log);
    Probe* gone = new Probe("gone", &log);
    Probe* back = new Probe("back", &log);
    Probe* last = new Probe("last", &log);
    Probe* added = new Probe("added", &log);
    // With equal z values the list keeps the order of insertion: first, gone, back, last.
    for (Widget* child : std::vector<Widget*>{first, gone, back, last}) parent.addChild(child, 0, false);
    first->action = [&] {
        parent.removeChild(gone);
        parent.removeChild(back);
        // Putting the child back moves it to the end of the list, but the walk in progress still
        // visits it at its old turn, ahead of last.
        parent.addChild(back, 0, false);
        parent.addChild(added, 0, false);
    };
    double elapsed = 16;
    parent.update(elapsed);
    EXPECT_EQ(log, (std::vector<std::string>{"first:update", "first:after 0", "back:update", "last:update"}));
    // Removing it only detached it, as it was never owned, so the test frees it here.
    delete gone;

    log.clear();
    first->action = nullptr;
    parent.update(elapsed);
    // The new walk uses the changed list: back now follows last, and added gets its first update.
    EXPECT_EQ(log, (std::vector<std::string>{"first:update", "first:after 0", "last:update", "back:update",
                                             "added:update"}));
    for (Widget* child : std::vector<Widget*>{first, back, last, added}) delete child;  // not owned

    // owned children go with their parent; the first one's teardown takes a later one along
    class Remover : public Probe {
    public:
        using Probe::Probe;
        void deactivate() override {
            // Called first, so this widget's own entry is logged before the sibling is removed.
            Probe::deactivate();
            // (taken out of the list already: the parent is named)
            if (sibling) owner->removeChild(sibling);
            // Cleared so that another deactivate would not reach for a sibling that may be deleted
            // by then.
            sibling = nullptr;
        }
        Widget* owner = nullptr;
        Widget* sibling = nullptr;
    };
    log.clear();
    Widget* owner = new Widget("owner");
    Remover* remover = new Remover("remover", &log);
    Probe* taken = new Probe("taken", &log);
    Probe* stays = new Probe("stays", &log);
    remover->owner = owner;
    remover->sibling = taken;
    for (Widget* child : std::vector<Widget*>{remover, taken, stays}) {
        child->setOwned(true);
        owner->addChild(child, 0, false);
    }
    // Both the remover and the owner's destructor would take the middle child down, yet each of
    // its three entries may appear only once.
    delete owner;
    // (the removal inside the teardown waits in the queue behind the running one)
    EXPECT_EQ(log, (std::vector<std::string>{"remover:deactivate", "remover:unload", "remover:deleted",
                                             "taken:deactivate", "taken:unload", "taken:deleted",
                                             "stays:deactivate", "stays:unload", "stays:deleted"}));
}

TEST(Widget, DestroyOutsideCallbacksDeletesAtOnceAndARetiredWidgetIsNotAddedAgain) {
    std::vector<std::string> log;
    Widget page("page");
    Probe* first = new Probe("first", &log);
    page.addChild(first, 0, true);
    EXPECT_FALSE(Widget::inCallback());
    // The log shows a deletion with no deactivate or unload, and the widget goes although it was
    // never marked owned.
    Widget::destroy(first);
    EXPECT_EQ(log, (std::vector<std::string>{"first:deleted"}));
    EXPECT_TRUE(page.children().empty());
    Widget::destroy(nullptr);

    Probe* second = new Probe("second", &log);
    {
        // Stands in for a running callback: as long as the scope lives deletions are queued, and
        // they run when the outermost scope ends, here at the closing brace.
        const Widget::CallScope scope;
        EXPECT_TRUE(Widget::inCallback());
        Widget::destroy(second);
        // A widget waiting for deletion is refused, since the page would otherwise list a child
        // that is about to be freed.
        page.addChild(second, 0, true);
        EXPECT_TRUE(page.children().empty());
        Widget::destroy(second);  // asked twice, deleted once
        EXPECT_EQ(log.size(), 1u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first:deleted", "second:deleted"}));
}

// A plain delete of a widget waiting in the queue takes it out of the queue; a plain delete of
// the page from inside a child's callback spares the running child until the call returned.
TEST(Widget, PlainDeletesAroundTheQueueStaySafe) {
    std::vector<std::string> log;
    {
        const Widget::CallScope scope;
        Probe* waiting = new Probe("waiting", &log);
        Widget::destroy(waiting);
        // The destructor must take the widget out of the queue, or the end of the scope would
        // delete it a second time.
        delete waiting;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"waiting:deleted"}));

    log.clear();
    Widget* page = new Widget("page");
    Runner* child = new Runner("child", &log);
    child->setOwned(true);
    page->addChild(child, 3, true);
    // This function object is a member of the child, so delaying the child's deletion also keeps
    // the running lambda and its captures alive after the page is gone.
    child->action = [&] {
        delete page;
        log.push_back("page gone");
    };
    double elapsed = 16;
    page->update(elapsed);  // the page's own update stops at its dead token
    EXPECT_EQ(log, (std::vector<std::string>{"page gone", "child:update", "child:after 3", "child:deactivate",
                                             "child:unload", "child:deleted"}));
}

TEST(Widget, HiddenWidgetsAreUpdatedAndVisibilityNeedsBothSwitches) {
    std::vector<std::string> log;
    Widget parent;
    Probe child("c", &log);
    parent.addChild(&child, 0, true);
    child.setVisible(false);
    // Updates reach hidden children too; visibility does not stop them.
    layout(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"c:update"}));
    EXPECT_FALSE(child.isVisible());
    child.setVisible(true);
    // A second switch, separate from setVisible. The widget shows only while both are on, so
    // turning either one off hides it.
    child.setConditionVisible(false);
    EXPECT_FALSE(child.isVisible());
    child.setConditionVisible(true);
    EXPECT_TRUE(child.isVisible());
}

TEST(Widget, AlphaIsClampedAndTruncatedIntoTheTopByte) {
    Widget w;
    // The top byte holds the alpha and the lower three bytes must survive every change. For 0.5
    // the product 127.5 is cut to 127, or 0x7F; 1.5 is clamped to 1 and -1 to 0.
    w.setColor(0x80123456);
    struct Case {
        float alpha;
        uint32_t colour;
    } cases[] = {{1.5f, 0xFF123456}, {-1, 0x00123456}, {0.5f, 0x7F123456}, {1, 0xFF123456}};
    for (const Case& c : cases) {
        w.setAlpha(c.alpha);
        EXPECT_EQ(w.getColor(), c.colour) << c.alpha;
    }
    EXPECT_FLOAT_EQ(w.getAlpha(), 1.0f);
}

TEST(Widget, LayoutHorizontalFlow) {
    struct Case {
        int anchor;
        std::vector<float> x;
    } cases[] = {
        {0x211, {0, 20, 40}},   // left: stacked from the left edge
        {0x222, {20, 40, 60}},  // centre: one centred row
        {0x233, {80, 60, 40}},  // right: stacked from the right edge
    };
    for (const Case& c : cases) {
        // Three children of width 20 share a width of 100. The centred row is 60 wide and starts
        // at (100 - 60) / 2 = 20. From the right the first child takes the edge, at 100 - 20 = 80,
        // and later ones go to its left.
        Widget parent;
        parent.setFrame(ofRectangle(0, 0, 100, 50));
        for (int i = 0; i < 3; ++i) {
            Widget* child = sized("c", 20, 10, c.anchor);
            child->setOwned(true);
            parent.addChild(child, 0, false);
        }
        layout(parent);
        EXPECT_EQ(xs(parent), c.x) << std::hex << c.anchor;
        // One update both places the children and clears the flag.
        EXPECT_FALSE(parent.isLayoutDirty());
    }
}

TEST(Widget, LayoutVerticalFlowCentresAcrossEachChild) {
    Widget parent;
    parent.setFrame(ofRectangle(0, 0, 80, 100));
    parent.setHorizontalFlow(false);
    Widget* a = sized("a", 20, 30, 0x222);
    Widget* b = sized("b", 40, 30, 0x222);
    a->setOwned(true);
    b->setOwned(true);
    parent.addChild(a, 0, false);
    parent.addChild(b, 0, false);
    layout(parent);
    // The stack is 30 + 30 = 60 high in 100, so it starts at 20 and the second child follows at
    // 50. Across, each child is centred by its own width: (80 - 20) / 2 = 30 and (80 - 40) / 2 =
    // 20.
    EXPECT_EQ(ys(parent), (std::vector<float>{20, 50}));
    EXPECT_EQ(xs(parent), (std::vector<float>{30, 20}));
}

TEST(Widget, LayoutSnappingAndUnplacedChildren) {
    Widget parent;
    parent.setFrame(ofRectangle(0, 0, 45.4f, 20));
    Widget* floored = sized("floored", 20, 10, 0x223);  // x = 25.4 floored to 25
    Widget* exact = sized("exact", 20, 10, 0x133);      // x = 45.4 - 20 - 20 = 5.4 kept
    Widget* keep = sized("keep", 5, 5, 0x200);          // only the snapping nibble: not placed
    Widget* hidden = sized("hidden", 5, 5, 0x211);      // invisible: not placed
    // Set by hand so that an unplaced child can be recognised: layout must leave these positions
    // as they are.
    keep->setPosition(7, 8);
    hidden->setPosition(9, 9);
    hidden->setVisible(false);
    for (Widget* w : {floored, exact, keep, hidden}) {
        w->setOwned(true);
        parent.addChild(w, 0, false);
    }
    layout(parent);
    EXPECT_EQ(floored->getFrame().x, 25);
    EXPECT_EQ(floored->getFrame().y, 5);
    // The space is counted from the unfloored edge. Starting from the neighbour's floored 25 would
    // give 5 instead of 5.4.
    EXPECT_NEAR(exact->getFrame().x, 5.4f, 1e-4);
    EXPECT_EQ(keep->getPosition(), ofPoint(7, 8, 0));
    EXPECT_EQ(hidden->getPosition(), ofPoint(9, 9, 0));
}

TEST(Widget, SetFrameMovesTheAutomaticPivotAndTellsTheParentOfSizeChanges) {
    struct Parent : Widget {
        int changes = 0;
        void childSizeChanged() override { ++changes; }
    } parent;
    Widget child;
    parent.addChild(&child, 0, true);
    // Adding and creating widgets may leave these flags set, so both are cleared to let the checks
    // below see only what setFrame does.
    parent.setLayoutDirty(false);
    child.setLayoutDirty(false);

    child.setFrame(ofRectangle(5, 5, 0, 0));  // same size, new place
    EXPECT_EQ(parent.changes, 0);
    EXPECT_FALSE(child.isLayoutDirty());
    EXPECT_EQ(child.transform().getPosition(), ofPoint(5, 5, 0));

    child.setFrame(ofRectangle(5, 5, 40, 20));
    EXPECT_EQ(parent.changes, 1);
    EXPECT_TRUE(child.isLayoutDirty());
    // An automatic pivot sits at half the size, so 40 x 20 gives (20, 10), and it carries a z of
    // -1.
    EXPECT_EQ(child.transform().getPivot(), ofPoint(20, 10, -1));

    child.transform().setPivot(ofPoint(1, 2, 0));
    child.setFrame(ofRectangle(5, 5, 60, 60));
    // Once set by hand the pivot stays put; an automatic one would have moved to (30, 30).
    EXPECT_EQ(child.transform().getPivot(), ofPoint(1, 2, 0));

    child.setLayoutDirty(false);
    child.setSize(ofRectangle(99, 99, 10, 10));
    EXPECT_TRUE(child.isLayoutDirty());
    EXPECT_EQ(parent.changes, 2);
    // setSize reads only the width and height of its argument: the position 99, 99 is ignored and
    // 5, 5 stays.
    EXPECT_EQ(child.getFrame(), ofRectangle(5, 5, 10, 10));
    EXPECT_EQ(child.getBounds(), ofRectangle(0, 0, 10, 10));
}

TEST(Widget, PrepareFitsAnEmptyFrameToItsChildrenAndEvaluatesShowIf) {
    Widget parent, a, b;
    a.setFrame(ofRectangle(10, 0, 30, 5));
    b.setFrame(ofRectangle(0, 20, 5, 15));
    parent.addChild(&a, 0, true);
    parent.addChild(&b, 0, true);
    // The condition is only stored here and takes effect in prepare, so each change needs another
    // prepare before isVisible follows.
    parent.setShowIf("1 == 2");
    parent.prepare();
    // The empty frame grows to the furthest edges of the children: 10 + 30 = 40 across and 20 + 15
    // = 35 down.
    EXPECT_EQ(parent.getFrame(), ofRectangle(0, 0, 40, 35));
    EXPECT_FALSE(parent.isVisible());
    parent.setShowIf("a == a");
    parent.prepare();
    EXPECT_TRUE(parent.isVisible());

    Widget sizedParent, c;
    sizedParent.setFrame(ofRectangle(0, 0, 7, 7));
    c.setFrame(ofRectangle(0, 0, 50, 50));
    sizedParent.addChild(&c, 0, true);
    sizedParent.prepare();
    // A frame that already has a size is kept, even though the child is larger.
    EXPECT_EQ(sizedParent.getFrame(), ofRectangle(0, 0, 7, 7));
}

TEST(Widget, TexturesAreAcquiredOnceAndReleasedOnce) {
    std::vector<std::string> log;
    Probe w("w", &log);
    w.prepare();
    w.prepare();
    w.unload();
    w.unload();
    w.prepare();
    // The second prepare acquires nothing. Each unload call is logged, but only the first has
    // textures to release, and a prepare after that acquires them again.
    EXPECT_EQ(log, (std::vector<std::string>{"w:acquire", "w:unload", "w:release", "w:unload", "w:acquire"}));
}

TEST(Widget, LoadStepQueuesChildrenDepthFirst) {
    std::vector<std::string> log;
    Probe root("root", &log), a("a", &log), b("b", &log);
    root.addChild(&a, 0, false);
    root.addChild(&b, 0, false);
    std::vector<Widget*> work{&root};
    std::vector<std::string> order;
    // Work is taken from the back, so loadStep has to push the children in reverse for a to come
    // out before b.
    while (!work.empty()) {
        Widget* w = work.back();
        work.pop_back();
        order.push_back(w->getName());
        w->loadStep(work, true);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "b"}));
    EXPECT_EQ(log[0], "root:queue");
    EXPECT_TRUE(root.isTexturesReleased());  // a background request completes at prepare
}

TEST(Widget, SetXmlFileOnlyWhenItChanges) {
    Widget w;
    EXPECT_TRUE(w.setXmlFile("a.xml"));
    EXPECT_FALSE(w.setXmlFile("a.xml"));
    EXPECT_EQ(w.getXmlFile(), "a.xml");
}

TEST(Widget, FitToChildrenUpwardsStopsWhereNothingChanges) {
    Widget top, middle, leaf;
    top.setFrame(ofRectangle(0, 0, 500, 500));
    top.addChild(&middle, 0, true);
    middle.addChild(&leaf, 0, true);
    leaf.setFrame(ofRectangle(0, 0, 30, 40));
    middle.setFrame(ofRectangle(0, 0, 1, 1));
    leaf.fitToChildrenUpwards();  // no children: no change, nothing moves up
    EXPECT_EQ(middle.getFrame(), ofRectangle(0, 0, 1, 1));
    // The middle widget grows to its leaf's 30 x 40. As its size changed, the fit continues to the
    // top widget, which shrinks from 500 x 500 to the same size.
    middle.fitToChildrenUpwards();
    EXPECT_EQ(middle.getFrame(), ofRectangle(0, 0, 30, 40));
    EXPECT_EQ(top.getFrame(), ofRectangle(0, 0, 30, 40));
}

TEST(Widget, GlobalTransformAndConvertPoint) {
    Widget page, parent, child;
    page.addChild(&parent, 0, true);
    parent.addChild(&child, 0, true);
    parent.setPosition(5, 5);
    child.setPosition(10, 0);
    ofPoint p = WidgetTransform::apply(Widget::globalTransform(&child), ofPoint(0, 0));
    EXPECT_EQ(p, ofPoint(15, 5, 0));

    // These widgets have no size, so the automatic pivot is their origin; turning and scaling
    // leave that one point at (15, 5), which keeps the expected values simple.
    child.setRotation(45);
    child.setScale(3);
    EXPECT_EQ(Widget::convertPoint(ofPoint(0, 0), &child, &page), ofPoint(15, 5, 0));
    EXPECT_EQ(Widget::convertPoint(ofPoint(15, 5), &page, &child), ofPoint(0, 0, 0));
    // A null target converts to the space above the topmost widget. The page sits at the origin,
    // so the result equals the page's own coordinates.
    EXPECT_EQ(Widget::convertPoint(ofPoint(0, 0), &child, nullptr), ofPoint(15, 5, 0));
    // The same conversion with the two widgets swapped: the point belongs to the second one and
    // the answer is in the space of the first.
    EXPECT_EQ(Widget::convertPointBack(ofPoint(0, 0), &page, &child), ofPoint(15, 5, 0));
    EXPECT_EQ(Widget::commonAncestor(&child, &page), &page);
    Widget stranger;
    EXPECT_EQ(Widget::commonAncestor(&child, &stranger), nullptr);
}

TEST(Widget, FullPathAndInheritedProperties) {
    Widget a("a"), b("b"), c("c"), unnamed;
    a.addChild(&b, 0, true);
    b.addChild(&c, 0, true);
    c.addChild(&unnamed, 0, true);
    EXPECT_EQ(Widget::fullPath(&c), "a.b.c.");
    // Each level adds its name and a dot, so an unnamed widget shows up as an extra dot.
    EXPECT_EQ(Widget::fullPath(&unnamed), "a.b.c..");
    a.set("price", "10");
    b.set("price", "20");
    // The search goes upwards and stops at the nearest widget that has the property, so b's 20
    // hides a's 10.
    EXPECT_EQ(Widget::inheritedProperty(&c, "price"), "20");
    c.set("price", "");
    EXPECT_EQ(Widget::inheritedProperty(&c, "price"), "");  // an empty value still counts
    EXPECT_EQ(Widget::inheritedProperty(&c, "none"), "");
    EXPECT_EQ(Widget::inheritedProperty(nullptr, "price"), "");
}

TEST(Widget, FindChildComparesDirectChildrenBeforeSubtrees) {
    Widget root("root"), a("a"), deep("ok"), b("b"), shallow("ok");
    root.addChild(&a, 0, true);
    a.addChild(&deep, 0, true);
    root.addChild(&b, 0, true);
    b.addChild(&shallow, 0, true);
    EXPECT_EQ(root.findChild("ok", false), nullptr);
    EXPECT_EQ(root.findChild("ok", true), &deep);  // a's subtree is searched before b's
    EXPECT_EQ(a.findChild("ok", true), &deep);
}

TEST(WidgetLookup, PathsFromAnyWidget) {
    Widget page("page"), panel("panel"), title("title"), box("box"), ok("ok");
    page.addChild(&panel, 0, true);
    panel.addChild(&title, 0, true);
    panel.addChild(&box, 0, true);
    box.addChild(&ok, 0, true);
    // The "root" step jumps from any widget to the top of its tree. After "*" the next name is
    // searched at any depth, which is how ok is found two levels further down.
    EXPECT_EQ(findWidgetByPath(splitWidgetPath("root/*/ok"), &title), &ok);
    EXPECT_EQ(findWidgetByPath(splitWidgetPath("../title"), &box), &title);
    EXPECT_EQ(findWidgetByPath(splitWidgetPath("panel/box/ok"), &page), &ok);
    // Without "*" each step looks at direct children only, and ok is a grandchild of panel.
    EXPECT_EQ(findWidgetByPath(splitWidgetPath("panel/ok"), &page), nullptr);
    // Spaces around the steps are trimmed, and ".." at the top of the tree does not move.
    EXPECT_EQ(findWidgetByPath(splitWidgetPath(" .. / panel "), &page), &panel);  // root stays
    EXPECT_EQ(findWidgetByPath(splitWidgetPath("*/root/ok"), &box), &ok);  // "*" survives "root"
    EXPECT_EQ(findWidgetByPath({}, &page), nullptr);
    EXPECT_EQ(findWidgetByPath(splitWidgetPath("panel"), nullptr), nullptr);
}

TEST(WidgetLookup, AnchorNamesAndAngles) {
    // A name that is not recognised, including the lower-case "c" and the empty string, leaves
    // only the default snapping digit. A trailing "s" changes that digit from 2 to 1, and "CH"
    // sets the horizontal digit alone.
    EXPECT_EQ(parseAnchor("C"), 0x222);
    EXPECT_EQ(parseAnchor("Cs"), 0x122);
    EXPECT_EQ(parseAnchor("c"), 0x200);
    EXPECT_EQ(parseAnchor("CH"), 0x202);
    EXPECT_EQ(parseAnchor("SEs"), 0x133);
    EXPECT_EQ(parseAnchor(""), 0x200);
    struct Case {
        double in;
        float out;
    } cases[] = {{370, 10}, {-10, 350}, {-360, 0}, {0, 0}, {720, 0}, {-90, 270}, {359.5, 359.5f}};
    // Angles are wrapped into the range from 0 up to but not including 360: -10 becomes 350, and
    // whole turns such as -360 and 720 become 0.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(normalizeAngle(c.in), c.out) << c.in;
}
