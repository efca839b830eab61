// Renders the program's windows as PNG pictures, for a look at the layout without a display.
#include "platform/qt/QtPrompts.h"
#include "window/AboutWnd.h"
#include "window/Mainwnd.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <cstdio>

namespace {

bool Save(QWidget& widget, const QDir& folder, const char* name) {
    QCoreApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "netcarry-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: netcarry-screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QtPrompts prompts;
    TMainWndForm window(prompts);
    window.show();
    bool ok = Save(window, folder, "main-design.png");

    window.MFile->popup(window.mapToGlobal(QPoint(0, window.MainMenu->height())));
    ok = Save(*window.MFile, folder, "menu-file.png") && ok;
    window.MFile->hide();
    window.N4->popup(window.mapToGlobal(QPoint(60, window.MainMenu->height())));
    ok = Save(*window.N4, folder, "menu-queue.png") && ok;
    window.N4->hide();

    window.resize(900, 480);
    ok = Save(window, folder, "main-enlarged.png") && ok;
    window.resize(100, 100); // held at the minimum size
    ok = Save(window, folder, "main-minimum.png") && ok;

    TAboutBox about(prompts);
    about.show();
    ok = Save(about, folder, "about.png") && ok;
    return ok ? 0 : 1;
}
