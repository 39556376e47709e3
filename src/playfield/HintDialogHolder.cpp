/*
 * Keeps one hint dialog alive between uses and reads from its parent alone whether it is shown.
 * The holder makes, prepares and closes the dialog, while the page places and adds the one
 * toggle() hands back. The static helpers need no holder: they ask the running game flow and
 * application and do less when one is absent.
 */
#include "playfield/HintDialogHolder.h"

#include <iterator>
#include <string>

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/SoundTable.h"
#include "core/Lifetime.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "gui/Widget.h"

HintDialogHolder::~HintDialogHolder() {
    if (HintDialog* dialog = dialog_.get()) {
        // Cleared before the detach, so that the dialog cannot call a delegate during it.
        dialog->delegate = nullptr;
        if (dialog->getParent()) dialog->detachFromParent();
    }
}

void HintDialogHolder::close() {
    HintDialog* dialog = dialog_.get();
    if (!dialog || !dialog->getParent()) return;
    // Detaching first makes isShown() false, so a close() called again from deactivate() or
    // unload() returns at once.
    dialog->detachFromParent();
    dialog->deactivate();
    dialog->unload();
}

HintDialog* HintDialogHolder::toggle(const Widget& owner, HintDialogDelegate* delegate) {
    if (!dialog_) {
        dialog_.reset(new HintDialog());
        // The unique_ptr is the sole owner; a page deleting its child as well would free it twice.
        dialog_->setOwned(false);
        // Set only when the dialog is made; the delegate of later calls is ignored.
        dialog_->delegate = delegate;
    }
    if (isShown()) {
        close();
        return nullptr;
    }
    const Watch self = owner.watch();
    HintDialog* dialog = dialog_.get();
    dialog->prepare();
    // The owner is asked first: if it is gone, this holder may be gone with it and dialog_ must
    // not be read.
    if (!self || dialog_.get() != dialog) return nullptr;
    return dialog;
}

bool HintDialogHolder::hintsLeftOrShop(int kind) {
    GameFlow* flow = GameFlow::instance();
    if (!flow) return false;
    if (flow->getHintAmount(kind) > 0) return true;
    if (Application* app = Application::instance()) app->getChangeWidgetController().changeWidget("Shop", "");
    return false;
}

void HintDialogHolder::sayNoHint(bool sound) {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    const bool puzzle = game && game->getType() == "puzzle";
    Application* app = Application::instance();
    if (!app) return;
    if (sound) {
        if (SoundTable* sounds = app->getSoundTable()) sounds->playIfEnabled("no");
    }
    app->showMessageBox(nullptr, 0, puzzle ? "HINT_PUZZLE_DEADEND" : "HINT_NO_ELEMENTS_CANT_DO", "DISMISS",
                        std::string());
}

bool HintDialogHolder::sourcePair(const LogicReactionInfo& reaction, bool sound, std::string& first,
                                  std::string& second) {
    if (reaction.sources.names.empty() || reaction.result.names.empty()) {
        sayNoHint(sound);
        return false;
    }
    auto source = reaction.sources.names.begin();
    first = *source;
    // Sources "a" and "b" give a and b, "a" alone gives a and a; names after the second are
    // ignored.
    second = reaction.sources.names.size() > 1 ? *std::next(source) : first;
    return true;
}

std::string HintDialogHolder::visibleGroupOf(Game* game, const std::string& name) {
    if (!game) return std::string();
    const Game::ElementIndex& visible = game->getVisibleElements();
    auto it = visible.find(name);
    return it == visible.end() || !it->second ? std::string() : it->second->group;
}
