// The main menu with its captions, accelerators and shortcuts.
#include "window/Mainwnd.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The bar owns the returned menu. Object names here are plain ASCII, so Latin-1 is enough for
// them; captions arrive as QString because they hold Cyrillic.
QMenu* Menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// An "&" in the caption marks the letter that picks the item in the open menu. Left out, the
// shortcut is an empty key sequence, which gives the action none.
QAction* Item(QMenu* menu, const char* name, const QString& caption,
              const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

// Qt represents a separator as an action too, so it can carry an object name like the items.
QAction* Separator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// BindTransferControl and BindLifetimeEvents connect actions stored here, so the menu has to be
// built before either of them runs.
void TMainWndForm::BuildMenu() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);

    MFile = Menu(MainMenu, "MFile", QStringLiteral("&Файл"));
    MFileDownload = Item(MFile, "MFileDownload", QStringLiteral("&Выбрать и скачать"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    MAddFile = Item(MFile, "MAddFile", QStringLiteral("&Добавить в очередь"),
                    QKeySequence(Qt::CTRL | Qt::Key_A));
    MFilePause =
        Item(MFile, "MFilePause", QStringLiteral("&Пауза"), QKeySequence(Qt::CTRL | Qt::Key_P));
    // No copy runs yet. TransferStarted enables this item; ShowStopped and FinishCompleted disable
    // it again. A disabled action ignores its shortcut as well, so Ctrl+P does nothing until then.
    MFilePause->setEnabled(false);
    // The mnemonic is the second letter, "р", since "П" would clash with "&Пауза" in the same
    // menu.
    MFileResume = Item(MFile, "MFileResume", QStringLiteral("П&родолжить"),
                       QKeySequence(Qt::CTRL | Qt::Key_R));
    // ShowStopped enables this once a transfer waits to be continued; TransferStarted and
    // FinishCompleted disable it.
    MFileResume->setEnabled(false);
    MFileNewWindow = Item(MFile, "MFileNewWindow", QStringLiteral("&Новое окно"),
                          QKeySequence(Qt::CTRL | Qt::Key_N));
    N1 = Separator(MFile, "N1");
    MFileExit = Item(MFile, "MFileExit", QStringLiteral("Выход"));

    N4 = Menu(MainMenu, "N4", QStringLiteral("&Очередь"));
    N5 = Item(N4, "N5", QStringLiteral("&Добавить файлы"), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Two actions of one window with the same shortcut would both be dropped as ambiguous. Both
    // items do the same, so the window-wide Ctrl+A belongs to MAddFile; N5 shows it and answers
    // it only while its own menu has the focus.
    N5->setShortcutContext(Qt::WidgetShortcut);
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
