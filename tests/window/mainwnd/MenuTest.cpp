/*
 * Checks the main window's menus: their captions, the order, shortcut and state of their items,
 * and what the keyboard triggers. The item tables are compared with a freshly built window, while
 * the keyboard tests need one that is shown and has focus, because keys are sent to the focused
 * widget. Those on shortcuts connect to every action in the window and compare the whole list of
 * what fired, so a wrong item, a second one or a repeated trigger fails as surely as none.
 */
#include "WindowFixture.h"
#include "support/QtSuites.h"
#include "window/about/AboutWnd.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>

class MenuTest final : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a menu's object name and its items from top to bottom. "MFileExit|Выход||1"
    // splits into the name, the caption, an empty shortcut and 1 for enabled.
    void Items_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items"); // name|caption|shortcut|enabled, "-" a separator
        QTest::newRow("MFile") << "MFile"
                               << QStringList{"MFileDownload|&Выбрать и скачать|Ctrl+O|1",
                                              "MAddFile|&Добавить в очередь|Ctrl+A|1",
                                              "MFilePause|&Пауза|Ctrl+P|0",
                                              "MFileResume|П&родолжить|Ctrl+R|0",
                                              "MFileNewWindow|&Новое окно|Ctrl+N|0",
                                              "N1|-",
                                              "MFileExit|Выход||1"};
        // In N5 the Ctrl+A stands after a tab inside the caption, so the menu shows it in the
        // shortcut column while the action's own shortcut stays empty. Only MAddFile holds the
        // real key; giving it to N5 as well would make Ctrl+A ambiguous.
        QTest::newRow("N4") << "N4"
                            << QStringList{"N5|&Добавить файлы\tCtrl+A||1",
                                           "MAddFolder|Добавить &папку в очередь…||1",
                                           "MAddAddress|Добавить &адрес…||1",
                                           "N6|&Очистить очередь|Ctrl+W|1",
                                           "N2|-",
                                           "MSaveQueue|&Сохранить очередь||1",
                                           "MLoadQueue|&Загрузить очередь||1"};
        QTest::newRow("MConfig") << "MConfig"
                                 << QStringList{"MConfigChange|&Изменить||1",
                                                "MConfigSave|&Сохранить||1"};
        QTest::newRow("N3") << "N3" << QStringList{"MAbout|&О программе|F1|1"};
    }
    void Items() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        const QList<QAction*> actions = window.findChild<QMenu*>(menu)->actions();
        // Checked first, since the loop indexes actions by the position in items.
        QCOMPARE(actions.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            const QStringList fields = items[i].split('|');
            QAction* action = actions[i];
            QCOMPARE(action->objectName(), fields[0]);
            if (fields[1] == "-") {
                QVERIFY(action->isSeparator());
                // A separator's entry, such as "N1|-", has just two fields, so the checks below
                // would read past its end.
                continue;
            }
            QCOMPARE(action->text(), fields[1]);
            // toString() gives the portable form by default, so the expected "Ctrl+O" does not
            // depend on the system's language.
            QCOMPARE(action->shortcut().toString(), fields[2]);
            QCOMPARE(action->isEnabled(), fields[3] == "1");
        }
    }

    void MenuCaptions() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        QCOMPARE(window.MFile->title(), QString("&Файл"));
        QCOMPARE(window.N4->title(), QString("&Очередь"));
        QCOMPARE(window.MConfig->title(), QString("&Настройка"));
        QCOMPARE(window.N3->title(), QString("&?"));
    }

    // Each shortcut pressed in the window triggers its one item; Ctrl+A, which two items show,
    // is not lost as ambiguous, and a disabled item answers nothing.
    void ShortcutsFromTheKeyboard_data() {
        // An empty second column means that nothing may fire.
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("triggered");
        QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "MFileDownload";
        QTest::newRow("Ctrl+A") << QKeySequence(Qt::CTRL | Qt::Key_A) << "MAddFile";
        QTest::newRow("Ctrl+N while disabled") << QKeySequence(Qt::CTRL | Qt::Key_N) << "";
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W) << "N6";
        QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "MAbout";
        QTest::newRow("Ctrl+P while disabled") << QKeySequence(Qt::CTRL | Qt::Key_P) << "";
        QTest::newRow("Ctrl+R while disabled") << QKeySequence(Qt::CTRL | Qt::Key_R) << "";
    }
    void ShortcutsFromTheKeyboard() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, triggered);
        WindowFixture f;
        QVERIFY(f.Shown);
        QStringList fired;
        // findChildren searches all levels, so actions outside the menus are watched too.
        for (QAction* action : f.Window.findChildren<QAction*>()) {
            connect(action, &QAction::triggered, this,
                    [&fired, action] { fired << action->objectName(); });
        }
        QTest::keySequence(QApplication::focusWidget(), key);
        // An empty name has to become an empty list: a list holding one empty string would never
        // equal it.
        QCOMPARE(fired, triggered.isEmpty() ? QStringList{} : QStringList{triggered});
    }

    // Ctrl+A adds files from anywhere in the window: also from the speed field, whose own Ctrl+A
    // would select its text, and after Alt has given the menu bar the keyboard, where a second
    // item with the same shortcut would make it ambiguous.
    void CtrlAFromAnywhere_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("the list") << "FileList";
        QTest::newRow("the speed field") << "SpeedLimitEdit";
        QTest::newRow("the menu bar after Alt") << "MainMenu";
    }
    void CtrlAFromAnywhere() {
        QFETCH(QString, focus);
        WindowFixture f;
        QVERIFY(f.Shown);
        // A disabled widget cannot take the focus, which the speed field's row relies on.
        f.Window.SpeedLimitEdit->setEnabled(true);
        QStringList fired;
        for (QAction* action : f.Window.findChildren<QAction*>()) {
            connect(action, &QAction::triggered, this,
                    [&fired, action] { fired << action->objectName(); });
        }
        // Qt reports a shortcut claimed by two actions only as a warning and triggers neither
        // plainly; this turns the warning into a failure that names the cause. It must be set
        // before the key is sent.
        QTest::failOnWarning(QRegularExpression("Ambiguous shortcut"));
        if (focus == "MainMenu") {
            // Alt pressed and released with no other key in between is what hands the keyboard to
            // the menu bar, so the two events are sent separately to the widget that has the focus
            // at that moment.
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
            QVERIFY(f.Window.MainMenu->hasFocus());
        } else {
            auto* widget = f.Window.findChild<QWidget*>(focus);
            QVERIFY(widget != nullptr);
            widget->setFocus();
            QVERIFY(widget->hasFocus());
        }
        // The focus is asked for again, as it has moved since the start: the key must go to the
        // list, the field or the menu bar that the row names.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(fired, QStringList{"MAddFile"});
    }

    void F1OpensTheAboutBoxModally() {
        WindowFixture f;
        QVERIFY(f.Shown);
        TAboutBox about(f.Prompts, nullptr);
        // Set before F1 is pressed, because the key's action runs inside keyClick. The scripted
        // prompts record the dialog by name, so the test goes on without anyone closing a box.
        f.Modals.About = &about;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(f.Prompts.Dialogs, QStringList{"AboutBox"});
    }
};

NETCARRY_QT_SUITE(MenuTest);
#include "MenuTest.moc"
