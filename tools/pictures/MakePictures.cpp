// Renders the program's pictures into a folder (resources/): the main window's background and
// the four server pictures, the first of which is also the program's 32-pixel icon, and the
// program's icon at the larger sizes launchers use (icons/netcarry-<size>.png).
#include "Background.h"
#include "ServerIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: netcarry-pictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = DrawBackground().save(folder.filePath(QStringLiteral("background.png")));
    for (int frame = 0; frame < 4; ++frame) {
        ok = DrawServerIcon(frame).save(
                 folder.filePath(QStringLiteral("server%1.png").arg(frame))) &&
             ok;
    }
    folder.mkpath(QStringLiteral("icons"));
    for (const int size : {48, 64, 96, 128, 256}) {
        ok = DrawProgramIcon(size).save(
                 folder.filePath(QStringLiteral("icons/netcarry-%1.png").arg(size))) &&
             ok;
    }
    if (!ok) {
        std::fprintf(stderr, "netcarry-pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
