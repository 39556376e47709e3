#pragma once
// Fakes for the dialog tests: a dialog, a delegate and a host that write what happens to them
// into one shared journal, and a small scene (an application on a temporary data folder) in
// which layout files can be written and loaded.
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "gui/Dialog.h"
#include "gui/DialogDelegate.h"
#include "gui/DialogLayoutDelegate.h"

typedef std::vector<std::string> Journal;

class RecordingDialog : public Dialog {
public:
    RecordingDialog(Journal& journal, const std::string& name) : journal_(journal) { setName(name); }
    void prepare() override {
        journal_.push_back("prepare " + getName());
        Dialog::prepare();
    }
    void activate() override {
        journal_.push_back("activate " + getName());
        Dialog::activate();
    }
    void deactivate() override {
        journal_.push_back("deactivate " + getName());
        Dialog::deactivate();
    }
    void unload() override {
        journal_.push_back("unload " + getName());
        Dialog::unload();
    }
    void beforeCancel() override { journal_.push_back("beforeCancel " + getName()); }

private:
    Journal& journal_;
};

class RecordingDelegate : public DialogDelegate {
public:
    explicit RecordingDelegate(Journal& journal) : journal_(journal) {}
    void dialogShown(Dialog* dialog, int value) override {
        journal_.push_back("shown " + nameOf(dialog) + " " + std::to_string(value));
    }
    void dialogClosed(Dialog* dialog, int value) override {
        journal_.push_back("closed " + nameOf(dialog) + " " + std::to_string(value));
    }
    static std::string nameOf(Dialog* dialog) { return dialog ? dialog->getName() : "(null)"; }

private:
    Journal& journal_;
};

class RecordingHost final : public DialogLayoutDelegate {
public:
    explicit RecordingHost(Journal& journal) : journal_(journal) {}
    void showDialog(Dialog* dialog, int value) override {
        journal_.push_back("showDialog " + RecordingDelegate::nameOf(dialog) + " " + std::to_string(value));
    }
    void hideDialog(Dialog* dialog, int value) override {
        journal_.push_back("hideDialog " + RecordingDelegate::nameOf(dialog) + " " + std::to_string(value));
    }

private:
    Journal& journal_;
};

// A published application whose resource folder is a temporary folder with the aspect
// "1366x768"; layout files are written below its aspect folder.
class DialogScene {
public:
    DialogScene() {
        app.reset(new Application());
        app->setResourceRoot(dir.path());
        app->setAspectFolder("1366x768");
        Application::setInstance(app.get());
    }
    ~DialogScene() { Application::setInstance(nullptr); }
    void writeLayout(const std::string& name, const std::string& xml) const {
        dir.write("aspect/1366x768/" + name, xml);
    }

    TempDir dir;
    std::unique_ptr<Application> app;
};
