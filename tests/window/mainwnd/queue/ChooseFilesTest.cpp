/*
 * Checks how the answers of an open dialog and then a save dialog become queue rows. The tests
 * script those answers through AnswerFiles before the command runs, the open dialog's first,
 * because they are handed out in that order. Rows are compared as source|target|size text, with
 * -1б where no size is known. The argument of ChooseFiles decides whether the new rows replace the
 * old ones or follow them. Besides the rows, the tests follow the two remembered folders, the
 * stored queue and what is reported when a choice is refused or nobody is there to answer.
 */
#include "QueueFixture.h"
#include "platform/qt/TListView.h"
#include "support/QtSuites.h"
#include "window/filedialog/FileDialog.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

class ChooseFilesTest final : public QObject {
    Q_OBJECT

private slots:
    void OneFileUnderAnotherName() {
        QueueFixture f;
        f.Prompts.AnswerFiles(QStringList{"/mnt/s/d/film.avi"});
        f.Prompts.AnswerFiles(QStringList{"/home/u/in/копия.avi"});
        QVERIFY(f.Window.ChooseFiles(false));
        QCOMPARE(f.Rows(), QStringList{"/mnt/s/d/film.avi|/home/u/in/копия.avi|-1б"});
        QCOMPARE(f.Prompts.FileDialogs.size(), size_t(2));
        QCOMPARE(f.Prompts.FileDialogs[0].Title, QString("Открыть файлы"));
        QCOMPARE(f.Prompts.FileDialogs[1].Title, QString("Сохранить файл"));
        QVERIFY(f.Window.NextFileButton->isEnabled());
    }

    // The first file goes to the chosen path, the others into its folder under their own names.
    // A //server path that names no local one is the server's: the queue keeps it as smb://.
    void SeveralFiles() {
        QueueFixture f;
        f.Window.Settings.SaveToPath = "/old/";
        f.Prompts.AnswerFiles(QStringList{"//S/d/one.bin", "//S/d/two.bin", "//S/d/three.bin"});
        // The backslash is an ordinary character of the file name. The folder ends at the last
        // slash, so the path splits into /d/ and in\x.bin, and the other two files land in /d/,
        // not in /d/in/.
        f.Prompts.AnswerFiles(QStringList{"/d/in\\x.bin"});
        QVERIFY(f.Window.ChooseFiles(false));
        // The outer parentheses are needed: without them the commas inside the braces would split
        // the macro's arguments.
        QCOMPARE(f.Rows(), (QStringList{"smb://S/d/one.bin|/d/in\\x.bin|-1б",
                                        "smb://S/d/two.bin|/d/two.bin|-1б",
                                        "smb://S/d/three.bin|/d/three.bin|-1б"}));
        QCOMPARE(f.Window.Settings.SourcePath, QString("//S/d/"));
        QCOMPARE(f.Window.Settings.SaveToPath, QString("/d/"));
    }

    // Qt's dialog shows a name that is not UTF-8 with a replacement character and hands back that
    // text, which names another file: it is refused with a message, and nothing is queued.
    void WhatTheDialogCannotHandBackIsRefused_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("target");
        // Only the second source is unreadable, yet /s/a.bin must not be queued either: one bad
        // name refuses the whole choice.
        QTest::newRow("a source") << QStringList{"/s/a.bin", "/s/lat\uFFFD.bin"} << "/in/a.bin";
        QTest::newRow("the target's folder") << QStringList{"/s/a.bin"} << "/in\uFFFD/a.bin";
        QTest::newRow("the target's name") << QStringList{"/s/a.bin"} << "/in/a\uFFFD.bin";
    }
    void WhatTheDialogCannotHandBackIsRefused() {
        QFETCH(QStringList, sources);
        QFETCH(QString, target);
        QueueFixture f;
        // AddRows puts /in/ before the whole source path, which is where the double slash in
        // /in//s/old comes from.
        f.AddRows({"/s/old"});
        f.Prompts.AnswerFiles(sources);
        f.Prompts.AnswerFiles(QStringList{target});
        // Asking for replacement makes the check stricter: the old row survives only if the
        // refusal comes before the queue is cleared.
        QVERIFY(!f.Window.ChooseFiles(true));
        QCOMPARE(f.Prompts.Errors.size(), 1);
        QVERIFY(f.Prompts.Errors[0].contains(QChar::ReplacementCharacter));
        QCOMPARE(f.Rows(), QStringList{"/s/old|/in//s/old|-1б"});
    }

    // The open dialog starts in SourcePath, the save dialog in SaveToPath and proposes the first
    // source's name.
    void StartingFoldersAndProposedName() {
        QueueFixture f;
        QVERIFY(QDir().mkpath(f.Path("from")));
        QVERIFY(QDir().mkpath(f.Path("to")));
        f.Window.Settings.SourcePath = f.Path("from/").toUtf8();
        f.Window.Settings.SaveToPath = f.Path("to").toUtf8(); // as the setup dialog leaves it
        f.Prompts.AnswerFiles(QStringList{"/mnt/s/фильм.avi", "/mnt/s/b.bin"});
        f.Prompts.AnswerFiles(QStringList{f.Path("to/фильм.avi")});
        QVERIFY(f.Window.ChooseFiles(false));
        // SourcePath was set with a closing slash and SaveToPath without one; both dialogs must
        // report the folder without it.
        QCOMPARE(f.Prompts.FileDialogs[0].Directory, f.Path("from"));
        QCOMPARE(f.Prompts.FileDialogs[1].Directory, f.Path("to"));
        QCOMPARE(f.Prompts.FileDialogs[1].Proposed, QStringList{f.Path("to/фильм.avi")});
        QCOMPARE(f.Window.Settings.SourcePath, QString("/mnt/s/"));
        // SaveToPath went in as "to" and comes back as "to/": a confirmed save dialog stores the
        // folder with its closing slash, even when the folder itself is the same.
        QCOMPARE(f.Window.Settings.SaveToPath, f.Path("to/"));
    }

    void ReplaceOrAppend_data() {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("replace") << true << QStringList{"/s/new|/in/new|-1б"};
        QTest::newRow("append") << false
                                << QStringList{"/s/old|/in//s/old|-1б", "/s/new|/in/new|-1б"};
    }
    void ReplaceOrAppend() {
        QFETCH(bool, replace);
        QFETCH(QStringList, rows);
        QueueFixture f;
        f.AddRows({"/s/old"});
        // The current transfer is staged outside the rows, so that replacing them can be seen to
        // leave it alone.
        f.Window.Control.Stage(nullptr, "/s/now", QByteArray(), TransferPhase::Idle);
        f.Prompts.AnswerFiles(QStringList{"/s/new"});
        f.Prompts.AnswerFiles(QStringList{"/in/new"});
        QVERIFY(f.Window.ChooseFiles(replace));
        QCOMPARE(f.Rows(), rows);
        QCOMPARE(f.Window.Control.CurrentSource(), QString("/s/now"));
    }

    // Cancelling either dialog changes no row; only a confirmed open dialog moves SourcePath.
    void Cancelled_data() {
        QTest::addColumn<bool>("openConfirmed");
        QTest::addColumn<QString>("sourcePath");
        QTest::newRow("open dialog") << false << "/src/";
        QTest::newRow("save dialog") << true << "/mnt/s/";
    }
    void Cancelled() {
        QFETCH(bool, openConfirmed);
        QFETCH(QString, sourcePath);
        QueueFixture f;
        f.Window.Settings.SourcePath = "/src/";
        f.Window.Settings.SaveToPath = "/to/";
        // With AutoSave on, a save made in spite of the cancel would leave names in the store,
        // which the check of StoredNames would catch.
        f.Window.Settings.AutoSave = true;
        f.AddRows({"/s/old"});
        if (openConfirmed) {
            f.Prompts.AnswerFiles(QStringList{"/mnt/s/a.bin"});
        }
        // nullopt stands for Cancel. It answers whichever dialog comes next: the open dialog when
        // nothing was scripted before it, otherwise the save dialog.
        f.Prompts.AnswerFiles(std::nullopt);
        QVERIFY(!f.Window.ChooseFiles(true));
        QCOMPARE(f.Rows(), QStringList{"/s/old|/in//s/old|-1б"});
        QCOMPARE(f.Window.Settings.SourcePath, sourcePath);
        QCOMPARE(f.Window.Settings.SaveToPath, QString("/to/"));
        QCOMPARE(f.StoredNames(), QStringList{});
        QCOMPARE(f.Prompts.FileDialogs.size(), size_t(openConfirmed ? 2 : 1));
    }

    // The dialogs are made when first shown, once, and never in an unattended run: made earlier,
    // a dialog could list the folder the program started in.
    void DialogsAreMadeAtTheirFirstUse_data() {
        QTest::addColumn<bool>("unattended");
        QTest::newRow("watched") << false;
        QTest::newRow("unattended") << true;
    }
    void DialogsAreMadeAtTheirFirstUse() {
        QFETCH(bool, unattended);
        QueueFixture f;
        f.Prompts.NoOneWatches = unattended;
        QVERIFY(f.Window.OpenDialog == nullptr);
        QVERIFY(f.Window.SaveDialog == nullptr);
        // The second round tells reuse from remaking: a watched run shows four dialogs in all, but
        // the window must still own just two FileDialog children.
        for (int use = 0; use < 2; ++use) {
            f.Prompts.AnswerFiles(QStringList{"/s/a.bin"});
            f.Prompts.AnswerFiles(QStringList{"/in/a.bin"});
            QCOMPARE(f.Window.ChooseFiles(false), !unattended);
        }
        QCOMPARE(f.Window.OpenDialog == nullptr, unattended);
        QCOMPARE(f.Window.SaveDialog == nullptr, unattended);
        QCOMPARE(f.Window.findChildren<FileDialog*>().size(), unattended ? 0 : 2);
        QCOMPARE(f.Prompts.FileDialogs.size(), size_t(unattended ? 0 : 4));
        if (unattended) {
            // One line for each of the two calls, both naming the open dialog: the command stops
            // there, so the save dialog is never asked for.
            QCOMPARE(f.Prompts.LogLines,
                     QStringList{"the window \"Открыть файлы\" needs a display; cancelled"} +
                         QStringList{"the window \"Открыть файлы\" needs a display; cancelled"});
        }
    }

    void AutoSaveStoresAllChosenFiles() {
        QueueFixture f;
        f.Window.Settings.AutoSave = true;
        f.Prompts.AnswerFiles(QStringList{"/s/1", "/s/2", "/s/3", "/s/4"});
        f.Prompts.AnswerFiles(QStringList{"/in/x"});
        QVERIFY(f.Window.ChooseFiles(false));
        QCOMPARE(f.StoredEntries(), f.Rows());
        // The comparison above would also hold for two empty lists; the count rules that out.
        QCOMPARE(f.Rows().size(), 4);
    }

    // Each way of adding runs the same command: both dialogs, the chosen file appended.
    void AddCommands_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("AddFileButton") << "AddFileButton";
        QTest::newRow("MAddFile") << "MAddFile";
        QTest::newRow("N5") << "N5";
        QTest::newRow("Ctrl+A") << "Ctrl+A";
        QTest::newRow("Ctrl+A in the list") << "Ctrl+A in the list";
    }
    void AddCommands() {
        QFETCH(QString, control);
        QueueFixture f;
        f.Window.show();
        f.Window.activateWindow();
        // The key sequences go to the focus widget, and QApplication has none until a window of
        // the program is active.
        QVERIFY(QTest::qWaitForWindowActive(&f.Window));
        f.AddRows({"/s/old"});
        f.Prompts.AnswerFiles(QStringList{"/s/new"});
        f.Prompts.AnswerFiles(QStringList{"/in/new"});
        if (control == "AddFileButton") {
            f.Window.AddFileButton->click();
        } else if (control.startsWith("Ctrl+A")) {
            // Qt's item views take Ctrl+A as "select all". With the focus in the list, the keys
            // must still add a file.
            if (control.endsWith("list")) {
                f.Window.FileList->setFocus();
            }
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_A));
        } else {
            // MAddFile and N5 are looked up by object name, so the strings in the data table must
            // match the actions' names exactly; findChild returns null for an unknown one.
            f.Window.findChild<QAction*>(control)->trigger();
        }
        QCOMPARE(f.Prompts.FileDialogs.size(), size_t(2));
        QCOMPARE(f.Rows(), (QStringList{"/s/old|/in//s/old|-1б", "/s/new|/in/new|-1б"}));
    }
};

NETCARRY_QT_SUITE(ChooseFilesTest);
#include "ChooseFilesTest.moc"
