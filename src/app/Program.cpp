#include "app/Program.h"

#include "app/StartOptions.h"
#include "platform/qt/Guarded.h"
#include "platform/qt/QtUiWaker.h"
#include "platform/qt/TerminationSignals.h"
#include "settings/Setupwnd.h"
#include "window/AboutWnd.h"
#include "window/Mainwnd.h"

#include <QApplication>

namespace {

// Points a program-wide instance at its window for as long as the window lives.
template <typename Window> class Instance final {
public:
    Instance(Window*& global, Window& window) : Global(global) { Global = &window; }
    ~Instance() { Global = nullptr; }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

private:
    Window*& Global;
};

} // namespace

void RunProgram(Prompts& prompts, const StartOptions& options) {
    InstallQtUiWaker();

    // Made first and ended last, so that a signal during the shutdown waits in the pipe
    // instead of killing the program in the middle of its saving.
    const TerminationSignals closeOnSignal([](int) {
        if (MainWndForm != nullptr) {
            MainWndForm->MFileExitClick(nullptr);
        }
    });
    TMainWndForm mainWindow(prompts);
    const Instance mainInstance(MainWndForm, mainWindow);
    mainWindow.CommandLine = options.WindowArguments;
    Guarded(prompts, [&] { mainWindow.OnCreate(&mainWindow); });

    TSetupDialog setupDialog;
    const Instance setupInstance(SetupDialog, setupDialog);
    TAboutBox aboutBox(prompts);
    const Instance aboutInstance(AboutBox, aboutBox);

    // An end requested during the start-up (nothing to copy, the save dialog cancelled) ends
    // the run before the window is shown.
    if (!mainWindow.EndRequested()) {
        mainWindow.show();
        QApplication::exec();
    }
}
