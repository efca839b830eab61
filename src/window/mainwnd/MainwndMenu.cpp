// The main menu with its captions, accelerators and shortcuts.
#include "window/mainwnd/Mainwnd.h"
#include "window/mainwnd/WindowShortcut.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

QMenu* Menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* Item(QMenu* menu, const char* name, const QString& caption,
              const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

QAction* Separator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void TMainWndForm::BuildMenu() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);

    MFile = Menu(MainMenu, "MFile", QStringLiteral("&Файл"));
    MFileDownload = Item(MFile, "MFileDownload", QStringLiteral("&Выбрать и скачать"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    const QKeySequence addFiles(Qt::CTRL | Qt::Key_A);
    MAddFile = Item(MFile, "MAddFile", QStringLiteral("&Добавить в очередь"), addFiles);
    LeaveShortcutToWindow(SpeedLimitEdit, addFiles); // adds files there too
    MFilePause =
        Item(MFile, "MFilePause", QStringLiteral("&Пауза"), QKeySequence(Qt::CTRL | Qt::Key_P));
    MFilePause->setEnabled(false);
    MFileResume = Item(MFile, "MFileResume", QStringLiteral("П&родолжить"),
                       QKeySequence(Qt::CTRL | Qt::Key_R));
    MFileResume->setEnabled(false);
    MFileNewWindow = Item(MFile, "MFileNewWindow", QStringLiteral("&Новое окно"),
                          QKeySequence(Qt::CTRL | Qt::Key_N));
    // A second window on the same store would fight this one over the queue: a later start
    // hands its files to this window instead.
    MFileNewWindow->setEnabled(false);
    MFileNewWindow->setToolTip(QStringLiteral(
        "Очередь ведёт одно окно Netcarry: файлы, открытые в Netcarry, добавляются в это окно"));
    MFile->setToolTipsVisible(true);
    N1 = Separator(MFile, "N1");
    MFileExit = Item(MFile, "MFileExit", QStringLiteral("Выход"));

    N4 = Menu(MainMenu, "N4", QStringLiteral("&Очередь"));
    // Both items add files. Two actions with one shortcut make the key ambiguous wherever both
    // answer it (so with the menu bar focused), and then neither fires: only MAddFile holds
    // Ctrl+A, and N5 shows the key after its caption, in the menu's shortcut column.
    N5 = Item(N4, "N5",
              QStringLiteral("&Добавить файлы\t") + addFiles.toString(QKeySequence::NativeText));
    MAddFolder = Item(N4, "MAddFolder", AddFolderCaption);
    MAddAddress = Item(N4, "MAddAddress", QStringLiteral("Добавить &адрес…"));
    MCancelWalk = new QAction(this);
    MCancelWalk->setObjectName(QStringLiteral("MCancelWalk"));
    MCancelWalk->setShortcut(QKeySequence(Qt::Key_Escape));
    MCancelWalk->setEnabled(false);
    addAction(MCancelWalk);
    N6 = Item(N4, "N6", QStringLiteral("&Очистить очередь"), QKeySequence(Qt::CTRL | Qt::Key_W));
    N2 = Separator(N4, "N2");
    MSaveQueue = Item(N4, "MSaveQueue", QStringLiteral("&Сохранить очередь"));
    MLoadQueue = Item(N4, "MLoadQueue", QStringLiteral("&Загрузить очередь"));

    MConfig = Menu(MainMenu, "MConfig", QStringLiteral("&Настройка"));
    MConfigChange = Item(MConfig, "MConfigChange", QStringLiteral("&Изменить"));
    MConfigSave = Item(MConfig, "MConfigSave", QStringLiteral("&Сохранить"));

    N3 = Menu(MainMenu, "N3", QStringLiteral("&?"));
    MAbout = Item(N3, "MAbout", QStringLiteral("&О программе"), QKeySequence(Qt::Key_F1));
}
