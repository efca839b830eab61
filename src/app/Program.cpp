#include "app/Program.h"

#include "app/HandoverDesk.h"
#include "app/StartOptions.h"
#include "desktop/DesktopBus.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qtcore/Guarded.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/qtcore/TerminationSignals.h"
#include "window/about/AboutWnd.h"
#include "window/mainwnd/Mainwnd.h"
#include "window/setup/Setupwnd.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

// Where the boxes are nobody's to answer, nobody sees the desktop's notifications or its
// launchers either.
bool DesktopShown() {
    return QtPrompts::OutputForPlatform() == PromptsOutput::Screen;
}

} // namespace

int RunProgram(Prompts& prompts, const StartOptions& options, StoreLock queueLock,
               const InstancePlaces& places) {
    InstallQtUiWaker();

    // Made first and ended last, so that a signal during the shutdown waits in the pipe
    // instead of killing the program in the middle of its saving.
    TMainWndForm* closing = nullptr; // the window a signal closes, while it exists
    const TerminationSignals closeOnSignal([&closing](int) {
        if (closing != nullptr) {
            closing->MFileExitClick(nullptr);
        }
    });
    // The setup dialog and the about box come after the window's start-up, as the program has
    // always made them; the window opens them from its menu once they exist.
    ModalWindows modals;
    const std::shared_ptr<const DesktopBus> desktop = DesktopBus::ForSession(DesktopShown());
    TMainWndForm mainWindow(prompts, modals, desktop);
    closing = &mainWindow;
    const auto windowGone = qScopeGuard([&closing] { closing = nullptr; });
    mainWindow.ContinueMode = options.Continue;
    mainWindow.CommandLine = options.WindowArguments;
    mainWindow.QueueLock = std::move(queueLock);
    // Listening from before the start-up, so that a start meanwhile is answered; the window holds
    // what it is handed until its own start-up is over.
    std::unique_ptr<HandoverDesk> desk;
    desk = std::make_unique<HandoverDesk>(places, desktop, !DesktopShown(), [&mainWindow, &desk] {
        QMetaObject::invokeMethod(
            &mainWindow,
            [&mainWindow, &desk] {
                for (const Handover& handover : desk->TakeWaiting()) {
                    mainWindow.TakeHandover(handover);
                }
            },
            Qt::QueuedConnection);
    });
    mainWindow.OnShutdownBegins = [&desk] { return desk->Close(); };
    // The window's end runs while the desk exists, also after a start-up that requested it, so
    // that what the desk answered goes into the final save.
    const auto windowEnds = qScopeGuard([&mainWindow] { mainWindow.close(); });
    Guarded(prompts, [&] { mainWindow.OnCreate(&mainWindow); });

    TSetupDialog setupDialog;
    TAboutBox aboutBox(prompts);
    modals = {&setupDialog, &aboutBox};
    const auto modalsGone = qScopeGuard([&modals] { modals = {}; });

    // An end requested during the start-up (nothing to copy, the save dialog cancelled) ends
    // the run before the window is shown.
    if (!mainWindow.EndRequested()) {
        mainWindow.show();
        mainWindow.ReleaseHandovers();
        QApplication::exec();
    }
    return mainWindow.ExitStatus();
}
