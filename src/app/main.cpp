// The program entry of netcarry.
#include "app/DisplayChoice.h"
#include "app/Program.h"
#include "app/QtNoise.h"
#include "app/SingleInstance.h"
#include "app/StartOptions.h"
#include "desktop/QtTranslation.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qtcore/Guarded.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const std::optional<int> status = AnswerInfoOption(arguments, std::cout)) {
        return *status;
    }
    const std::optional<DisplayChoice> display =
        ChooseDisplay(arguments, DisplayEnvironment::OfProcess(), std::cerr);
    if (!display) {
        return 1;
    }
    if (display->Platforms) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*display->Platforms));
    }
    DropQtNoise();
    // Read before Qt's platform takes the activation tokens out of the environment.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    QApplication application(argc, argv);
    if (display->Platforms) {
        // Chosen for this run only: a program started from here chooses afresh for itself.
        qunsetenv("QT_QPA_PLATFORM");
    }
    // Qt has taken its own options out of argv; the rest is the program's.
    const StartOptions options = ReadStartOptions(std::vector<QByteArray>(argv + 1, argv + argc),
                                                  WorkingFolder(), std::cerr);
    if (options.NothingToDo) {
        return 1; // before the window, whose end would save over the stored queue
    }
    if (!DisplayReached(*display, options.Continue, QGuiApplication::platformName(), std::cerr)) {
        return 1;
    }
    // One run owns the stored queue; a later one hands its arguments over and ends.
    const InstancePlaces places = InstancePlaces::For(TRegistry::DefaultPath(), environment);
    StartClaim claim = ClaimOrHandOver(places, HandoverFor(options, environment), std::cerr);
    if (claim.ExitStatus) {
        // Nothing is left to save. Qt's D-Bus thread, still waiting for a bus that hangs, would
        // hold the end of the process until libdbus gives up (25 s): the process ends now.
        std::cerr.flush();
        std::_Exit(*claim.ExitStatus);
    }
    // X names a window without a title of its own (the message boxes) after the application. A
    // display name would instead be added to every title, the progress title in the taskbar too.
    QCoreApplication::setApplicationName(QStringLiteral("Netcarry"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NETCARRY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("netcarry"));
    LoadQtTranslation();
    // The application title, "Netcarry", is the main window's from its start (TMainWndForm).

    QtPrompts prompts(QtPrompts::OutputForPlatform());
    // An exception that escapes goes to the standard error box, and the run ends as usual.
    int status = 0;
    Guarded(prompts, [&] { status = RunProgram(prompts, options, std::move(claim.Lock), places); });
    return status;
}
