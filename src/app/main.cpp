// The program entry of netcarry.
#include "app/Program.h"
#include "app/StartOptions.h"
#include "desktop/QtTranslation.h"
#include "platform/qt/Guarded.h"
#include "platform/qt/QtPrompts.h"

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const std::optional<int> status = AnswerInfoOption(arguments, std::cout)) {
        return *status;
    }
    if (!PrepareDisplay(arguments, std::cerr)) {
        return 1;
    }

    QApplication application(argc, argv);
    // X names a window without a title of its own (the message boxes) after the application. A
    // display name would instead be added to every title, the progress title in the taskbar too.
    QCoreApplication::setApplicationName(QStringLiteral("Netcarry"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NETCARRY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("netcarry"));
    LoadQtTranslation();
    // The application title, "Netcarry", is the main window's from its start (TMainWndForm).

    QtPrompts prompts(QtPrompts::OutputForPlatform());
    // An exception that escapes goes to the standard error box, and the run ends as usual.
    Guarded(prompts, [&] { RunProgram(prompts); });
    return 0;
}
