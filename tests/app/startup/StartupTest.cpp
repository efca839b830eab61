// The three modes of the start-up, decided by the command line.
#include "StartupFixture.h"
#include "platform/qt/TStatusBar.h"
#include "support/QtSuites.h"

#include <QCheckBox>
#include <QLineEdit>

// Starts a window with different command lines and stored states and checks what it makes of them:
// show the saved queue, continue it, queue the named files, or end. Each test prepares the store
// and any dialog answer first, because Create runs the start-up, dialogs included, before it
// returns. The tests then look at the window's queue, its current job and EndRequested, and some
// at the stored queue too. An error during the start-up is caught by the fixture's guard and lands
// in Prompts.Errors, so Create still returns a window to examine.
class StartupTest final : public QObject {
    Q_OBJECT

private slots:
    void NoArgumentsShowTheSavedQueueIdle() {
        StartupFixture f;
        f.StoreQueue({{"/mnt/a.avi", "/home/u/a.avi"}, {"/mnt/b.avi", "/home/u/b.avi"}});
        TMainWndForm& window = f.Create();
        // Rows reads the window's queue in memory, while StoredSources reads the store.
        QCOMPARE(f.Rows(), (QStringList{"/mnt/a.avi", "/mnt/b.avi"}));
        QCOMPARE(window.StatusBar->PanelText(1), QStringLiteral("Состояние: бездействие"));
        QVERIFY(window.Control.Job() == nullptr);
        QVERIFY(!window.EndRequested());
        QVERIFY(f.Prompts.FileDialogs.empty());
        QVERIFY(f.Prompts.Errors.isEmpty());
    }

    void TheSwitchStartsTheSavedQueue_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-continue") << QStringList{"-continue"};
        QTest::newRow("capitals") << QStringList{"-CONTINUE"};
        // The switch counts at any place and in any case, and it makes the start-up drop the file
        // names around it.
        QTest::newRow("files ignored") << QStringList{"/mnt/other.avi", "-Continue", "x.avi"};
    }
    void TheSwitchStartsTheSavedQueue() {
        QFETCH(QStringList, arguments);
        StartupFixture f;
        const QString first = f.MakeFile("first.avi");
        const QString second = f.MakeFile("second.avi");
        f.StoreQueue({{first, f.Folder() + "first-copy.avi"}, {second, f.Folder() + "copy.avi"}});
        TMainWndForm& window = f.Create(arguments);
        QCOMPARE(window.Control.CurrentSource(), first);
        QVERIFY(window.Control.Job() != nullptr);
        // The file being copied has left the queue, so only the second one is still a row.
        QCOMPARE(f.Rows(), QStringList{second});
        QVERIFY(f.Prompts.FileDialogs.empty());
        QVERIFY(!window.EndRequested());
    }

    void TheSwitchWithAnEmptyQueueEnds() {
        StartupFixture f;
        // The film is not queued in place of the missing queue: with the switch given, file names
        // are ignored, so there is nothing to do and the run ends.
        TMainWndForm& window = f.Create({"-continue", "/mnt/film.avi"});
        QVERIFY(window.EndRequested());
        QVERIFY(window.Control.Job() == nullptr);
        QVERIFY(f.Prompts.FileDialogs.empty());
    }

    void OneFileAsksForItsTargetOnce() {
        StartupFixture f;
        QDir().mkpath(f.Folder() + "saved");
        f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", true);
        // Stored before Create, so the start-up loads it as the dialog's first folder.
        f.Store().WriteString("SaveToPath", (f.Folder() + "saved/").toStdString());
        const QString source = f.MakeFile("film.avi");
        // Lies in another folder than the stored one, so the checks can tell the two uses of
        // SaveToPath apart: the dialog starts in saved/, and the answer then changes the setting
        // to copies/.
        const QString target = f.Folder() + "copies/film-copy.avi";
        QDir().mkpath(f.Folder() + "copies");
        f.Prompts.AnswerFiles(QStringList{target});

        TMainWndForm& window = f.Create({source});
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        const ScriptedPrompts::FileDialogUse& dialog = f.Prompts.FileDialogs.front();
        QCOMPARE(dialog.Title, QStringLiteral("Сохранить файл"));
        // Compared as QDir, so a slash at the end makes no difference.
        QCOMPARE(QDir(dialog.Directory), QDir(f.Folder() + "saved"));
        QCOMPARE(QFileInfo(dialog.Proposed.value(0)).fileName(), QStringLiteral("film.avi"));
        QCOMPARE(window.Control.CurrentSource(), source);
        QCOMPARE(window.Control.CurrentTarget(), target);
        QCOMPARE(window.Settings.SaveToPath, f.Folder() + "copies/");
        QVERIFY(window.Control.Job() != nullptr);
    }

    // A name that is not UTF-8 is proposed with a replacement character; accepted as proposed,
    // the target keeps the source's bytes, and so do the later files' targets. Any other answer
    // that holds a replacement character cannot be the name the user meant and is refused.
    void ANameThatIsNotUtf8KeepsItsBytes_data() {
        // Given relative to the fixture's folder, which is known only once the test runs; the test
        // puts it in front of both columns.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("target"); // empty: refused
        // The byte E9 followed by a dot is not valid UTF-8, so the dialog shows U+FFFD in its
        // place. Getting that same name back is taken as the source's name, and the target ends in
        // the byte E9 again.
        QTest::newRow("proposed name")
            << "copies/lat\uFFFD.bin" << QByteArray("copies/lat\xe9.bin");
        QTest::newRow("another name") << "copies/new.bin" << QByteArray("copies/new.bin");
        QTest::newRow("typed replacement") << "copies/x\uFFFD.bin" << QByteArray();
        // The file name matches the proposal, but the folder holds a replacement character as
        // well, and no source name tells which bytes that one stands for.
        QTest::newRow("folder not UTF-8") << "c\uFFFD/lat\uFFFD.bin" << QByteArray();
    }
    void ANameThatIsNotUtf8KeepsItsBytes() {
        QFETCH(QString, answer);
        QFETCH(QByteArray, target);
        StartupFixture f;
        QDir().mkpath(f.Folder() + "copies");
        const QByteArray folder = f.Folder().toUtf8();
        // The dot ends the hex escape; a digit or a letter from a to f in its place would be read
        // as part of it.
        const QByteArray source = folder + "lat\xe9.bin";
        const QByteArray later = folder + "cp\xcf.bin";
        // One answer for two files, as only the first file opens a dialog.
        f.Prompts.AnswerFiles(QStringList{f.Folder() + answer});

        TMainWndForm& window = f.CreateWithBytes({source, later});
        QCOMPARE(QFileInfo(f.Prompts.FileDialogs.at(0).Proposed.value(0)).fileName(),
                 QString("lat\uFFFD.bin"));
        if (target.isEmpty()) {
            QCOMPARE(f.Prompts.Errors.size(), 1);
            // The box repeats the refused answer as it was given, so the user can see which name
            // was meant.
            QVERIFY(f.Prompts.Errors[0].contains(f.Folder() + answer));
            QVERIFY(window.EndRequested());
            QVERIFY(window.Control.Job() == nullptr);
            return;
        }
        QCOMPARE(f.Prompts.Errors, QStringList{});
        QCOMPARE(window.Control.CurrentSource(), source);
        QCOMPARE(window.Control.CurrentTarget(), folder + target);
        // The first file has gone to the job, so row 0 is the later one. Its target is the folder
        // of the answer plus its own name, with the byte CF kept.
        QCOMPARE(window.Queue.At(0).OutFile, folder + "copies/cp\xcf.bin");
    }

    void LaterFilesGoIntoTheFirstOnesFolder() {
        StartupFixture f;
        f.StoreQueue({{"/mnt/old.avi", "/home/u/old.avi"}});
        const QString a = f.MakeFile("a.bin");
        const QString b = f.MakeFile("b.bin");
        const QString c = f.MakeFile("c.bin");
        QDir().mkpath(f.Folder() + "copies");
        f.Prompts.AnswerFiles(QStringList{f.Folder() + "copies/first.bin"});

        // The unknown switches between the files are skipped and do not disturb the order of a, b
        // and c.
        TMainWndForm& window = f.Create({"-x", a, b, "-y", c});
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        // The files go behind the saved queue, which starts from its head.
        QCOMPARE(window.Control.CurrentSource(), QString("/mnt/old.avi"));
        QCOMPARE(f.Rows(), (QStringList{a, b, c}));
        // Only the first file takes the name from the dialog; b.bin and c.bin keep their own names
        // in the same folder.
        QCOMPARE(f.RowTargets(),
                 (QStringList{f.Folder() + "copies/first.bin", f.Folder() + "copies/b.bin",
                              f.Folder() + "copies/c.bin"}));
        // The stored queue still has old.avi at its head while it is being copied, unlike the rows
        // above. A run that breaks off would therefore find it again.
        QCOMPARE(f.StoredSources(), (QStringList{"/mnt/old.avi", a, b, c}));
    }

    void ACancelledDialogEndsWithNothingQueued() {
        StartupFixture f;
        f.StoreQueue({{"/mnt/old.avi", "/home/u/old.avi"}});
        // No answer is scripted, which makes the dialog a cancelled one. The second file does not
        // bring up another.
        TMainWndForm& window = f.Create({f.MakeFile("film.avi"), f.MakeFile("more.avi")});
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QVERIFY(window.EndRequested());
        QCOMPARE(f.Rows(), QStringList{"/mnt/old.avi"}); // loaded, and nothing added
        QVERIFY(window.Control.Job() == nullptr);
        // Nothing was queued, so the stored queue stays as it was.
        f.Close();
        QCOMPARE(f.StoredSources(), QStringList{"/mnt/old.avi"});
    }

    void OnlyOtherSwitchesQueueNothingAndEnd() {
        StartupFixture f;
        // None of these is taken for a file name, and without -continue the saved queue is not
        // started either, so the run has nothing to do.
        TMainWndForm& window = f.Create({"-x", "-minimized", "--verbose"});
        QVERIFY(f.Prompts.FileDialogs.empty());
        QVERIFY(window.EndRequested());
    }

    void ASlashMakesAPathNotASwitch() {
        StartupFixture f;
        // On this platform a leading slash begins an absolute path, so the file named continue in
        // the root folder is asked about like any other source.
        f.Create({"/continue"});
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QCOMPARE(QFileInfo(f.Prompts.FileDialogs.front().Proposed.value(0)).fileName(),
                 QStringLiteral("continue"));
    }

    void TheSpeedLimitIsShown() {
        StartupFixture f;
        // Stored as 50 * 1024 = 51200 and shown divided by 1024, as 50.
        f.StoreSetting("SpeedLimit", 50 * 1024);
        TMainWndForm& window = f.Create();
        QVERIFY(window.SpeedLimitCheckBox->isChecked());
        QCOMPARE(window.SpeedLimitEdit->text(), QStringLiteral("50"));
    }

    void AStoreErrorStopsTheStartUpAfterTheErrorBox() {
        StartupFixture f;
        f.StoreQueue({{f.MakeFile("film.avi"), f.Folder() + "copy.avi"}});
        f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", true);
        // Written as text where the start-up reads a number, so loading the settings fails at this
        // value.
        f.Store().WriteString("ResumeTime", "10");
        // The stored queue is sound and the switch asks for it, so a missing job can only be due
        // to the failed setting.
        TMainWndForm& window = f.Create({"-continue"});
        QCOMPARE(f.Prompts.Errors.size(), 1);
        QVERIFY(f.Prompts.Errors.front().contains("ResumeTime"));
        // The rest of the start-up did not run: no queue, no job, no end; the window comes up.
        QVERIFY(f.Rows().isEmpty());
        QVERIFY(window.Control.Job() == nullptr);
        QVERIFY(!window.EndRequested());
        // What was never loaded is not saved over: the queue, the value and those after it.
        f.StoreSetting("SpeedLimit", 100 * 1024);
        // SourcePath is read before ResumeTime, so it counts as loaded and the close writes it.
        // SpeedLimit comes after, so the 102400 stored just now must survive the same save.
        window.Settings.SourcePath = "/mnt/server/";
        f.Close();
        QCOMPARE(f.StoredSources().size(), 1);
        QCOMPARE(f.StoredText("ResumeTime"), std::string("10"));
        f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", false);
        QCOMPARE(f.Store().ReadInteger("SpeedLimit"), 100 * 1024);
        QCOMPARE(f.StoredText("SourcePath"), std::string("/mnt/server/")); // loaded, so saved
    }

    // Nobody reads the box or closes the idle window of an unattended run: one that cannot start
    // ends with status 1, and what it did not load stays as stored.
    void AnUnattendedStartThatCannotGoOnEndsWithStatus1_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("setting of the wrong type") << "ResumeTime";
        // The first entry, InFile0, stays readable, so this failure comes in the middle of loading
        // the queue. Even then the good entry must not be started.
        QTest::newRow("queue value of the wrong type") << "InFile1";
        QTest::newRow("damaged store") << "store";
    }
    void AnUnattendedStartThatCannotGoOnEndsWithStatus1() {
        QFETCH(QString, damage);
        StartupFixture f;
        // Set before Create, since the start-up itself decides whether a failure leaves the window
        // open or ends the run.
        f.Prompts.NoOneWatches = true;
        const QString film = f.MakeFile("film.avi");
        // f.Store() would open the file at DefaultPath, so the damaged-store case keeps away from
        // it and writes that file by itself.
        if (damage != "store") {
            f.StoreQueue({{film, f.Folder() + "copy.avi"}, {film, f.Folder() + "second.avi"}});
        }
        if (damage == "ResumeTime") {
            f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", true);
            f.Store().WriteString("ResumeTime", "10");
        } else if (damage == "InFile1") {
            f.Store().OpenKey(StartupFixture::QueueKey, true);
            f.Store().WriteInteger("InFile1", 7);
        } else {
            // An ofstream makes no folders, so the store's folder has to exist before the file is
            // written.
            QDir().mkpath(f.Folder() + "netcarry");
            QFile::setPermissions(f.Folder() + "netcarry",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The temporary stream is closed at the end of this statement, so the text is on disk
            // before Create opens the store.
            std::ofstream(TRegistry::DefaultPath()) << "not a database";
        }
        TMainWndForm& window = f.Create({"-continue"});
        QVERIFY(window.EndRequested());
        QCOMPARE(window.ExitStatus(), 1);
        QVERIFY(window.Control.Job() == nullptr);
        // The message for a damaged store tells where the file was moved; the other two name the
        // value that could not be read.
        const QString named = damage == "store" ? QStringLiteral("moved to") : damage;
        // The check for an empty list comes first because back() needs an element. Only the last
        // message is compared, so earlier ones do no harm.
        QVERIFY(!f.Prompts.Errors.isEmpty() && f.Prompts.Errors.back().contains(named));
        f.Close();
        if (damage != "store") {
            f.Store().OpenKey(StartupFixture::QueueKey, false);
            // Read after the close: a save of the queue that was not fully loaded would have
            // replaced the entries. The damaged store held no queue, so it has nothing to compare.
            QCOMPARE(QString::fromStdString(f.Store().ReadString("InFile0")), film);
        }
    }
};

NETCARRY_QT_SUITE(StartupTest);
#include "StartupTest.moc"
