#include "ControllerFixture.h"
#include "control/OutcomeText.h"
#include "support/FailingCopyCalls.h"
#include "support/QtSuites.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString ReadErrorBox =
    QStringLiteral("Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\"");

TransferDetail Detail(TransferReason reason, int error = 0, std::string path = {}) {
    TransferDetail detail;
    detail.Reason = reason;
    detail.Error = error;
    detail.Path = std::move(path);
    return detail;
}

void AutoResumeOnAndOff() {
    QTest::addColumn<bool>("autoResume");
    QTest::newRow("automatic resume on") << true;
    QTest::newRow("automatic resume off") << false;
}

} // namespace

// What the status, the boxes and the log say about why a job ended.
class ReasonTest final : public QObject {
    Q_OBJECT

private slots:
    void StatusAndLogTexts_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("log");
        QTest::newRow("the source did not open")
            << int(TransferReason::SourceOpen) << ENOENT << "ошибка чтения"
            << "Ошибка: /mnt/share/a.bin: No such file or directory";
        QTest::newRow("another Netcarry") << int(TransferReason::TargetLocked) << EWOULDBLOCK
                                          << "ошибка чтения: файл копирует другой Netcarry"
                                          << "Ошибка: /mnt/share/a.bin: файл копирует другой "
                                             "Netcarry: Resource temporarily unavailable";
        QTest::newRow("the target is the source")
            << int(TransferReason::TargetIsSource) << 0
            << "ошибка чтения: файл назначения и есть источник"
            << "Ошибка: /mnt/share/a.bin: файл назначения и есть источник";
        QTest::newRow("the source ended early")
            << int(TransferReason::SizeChanged) << 0
            << "ошибка чтения: источник кончился раньше своего размера"
            << "Ошибка: /mnt/share/a.bin: источник кончился раньше своего размера";
        QTest::newRow("the copy differs") << int(TransferReason::CopyDiffers) << 0
                                          << "ошибка чтения: копия отличается от источника"
                                          << "Ошибка: /mnt/share/a.bin: копия отличается от "
                                             "источника";
    }
    void StatusAndLogTexts() {
        QFETCH(int, reason);
        QFETCH(int, error);
        QFETCH(QString, status);
        QFETCH(QString, log);
        const TransferDetail detail =
            Detail(static_cast<TransferReason>(reason), error, "/mnt/share/a.bin");
        QCOMPARE(WithReason(QStringLiteral("ошибка чтения"), detail), status);
        QCOMPARE(LogLine(QStringLiteral("Ошибка"), detail), log);
    }

    // The room that is missing, in the size text of the window.
    void NoRoomTellsTheSizes() {
        TransferDetail detail = Detail(TransferReason::NoRoom, 0, "/home/u/film.avi");
        detail.Needed = 10240LL * 1024 * 1024;
        detail.Free = 3072LL * 1024 * 1024;
        QCOMPARE(StatusReason(detail), QString("не хватает места: нужно 10240Мб, свободно 3072Мб"));
        QCOMPARE(LogLine(QStringLiteral("Ошибка записи файла"), detail),
                 QString("Ошибка записи файла: /home/u/film.avi: не хватает места: нужно 10240Мб, "
                         "свободно 3072Мб"));
    }

    // The target is the source itself: refused with a message of its own, and never retried by
    // itself, whatever AutoResume says, since a retry can only be refused again.
    void TargetThatIsTheSource_data() { AutoResumeOnAndOff(); }
    void TargetThatIsTheSource() {
        QFETCH(bool, autoResume);
        ControllerFixture f;
        f.Values.AutoResume = autoResume;
        f.Source("a.bin", 1000);
        f.Enqueue("a.bin", f.Path("a.bin"));
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Control.Phase(), TransferPhase::ReadError);
        QVERIFY(!f.Control.ResumeTimer.Enabled());
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(Sentence(f.Prompts.Messages[0]), QString("Файл нельзя скопировать в самого себя"));
        QCOMPARE(f.Prompts.Messages[0].Icon, MessageIcon::Error);
        QCOMPARE(f.Display.Status, QString("ошибка чтения, нажмите \"Продолжить\": файл "
                                           "назначения и есть источник"));
        QCOMPARE(f.Contents(f.Path("a.bin")).size(), 1000);
    }

    // Another copy of the program writes the target: the read error's box keeps its text, the
    // status says who holds the file, and the automatic resume tries again later.
    void TargetLockedByAnotherCopy_data() { AutoResumeOnAndOff(); }
    void TargetLockedByAnotherCopy() {
        QFETCH(bool, autoResume);
        ControllerFixture f;
        f.Values.AutoResume = autoResume;
        f.Source("a.bin", 1000);
        f.Enqueue("a.bin");
        const int held = ::open(QFile::encodeName(f.Target("a.bin")).constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(held >= 0);
        // A lock of another open file description stands for another process's.
        QCOMPARE(::flock(held, LOCK_EX), 0);
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        ::close(held);
        const QString why = QStringLiteral(": файл копирует другой Netcarry");
        if (autoResume) {
            QCOMPARE(f.Control.Phase(), TransferPhase::ResumePending);
            QCOMPARE(f.Display.Status, QString("ошибка чтения, пауза 10 секунд") + why);
            QVERIFY(f.Prompts.Messages.empty());
            // The source is not the trouble: checking it would resume into the same lock.
            QVERIFY(!f.Control.SourceCheckTimer.Enabled());
            return;
        }
        QCOMPARE(f.Control.Phase(), TransferPhase::ReadError);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(Sentence(f.Prompts.Messages[0]), ReadErrorBox);
        QCOMPARE(f.Display.Status, QString("ошибка чтения, нажмите \"Продолжить\"") + why);
        QCOMPARE(QFileInfo(f.Target("a.bin")).size(), 0); // nothing written
    }

    // A read that broke mid-copy may have left a block of wrong bytes at the target's end: the
    // job that goes on starts at least that block before it, and a new file with the usual margin.
    void ABrokenReadWidensTheNextMargin() {
        ControllerFixture f;
        f.Source("a.bin", 300000);
        f.Source("b.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        FailingCalls calls;
        calls.Kind = CopyCall::Read;
        calls.FailAt = 2;
        calls.Error = EIO;
        calls.KernelRefused = true;
        f.Control.NewJobOptions.Calls = &calls;
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Control.Phase(), TransferPhase::ReadError);
        f.Control.NewJobOptions.Calls = nullptr;
        f.Control.Resume();
        const std::shared_ptr<TDownloadThread> resumed = f.Control.Job();
        QCOMPARE(resumed->Options.ResumeMargin, std::int64_t{65536});
        QVERIFY(f.Serve([&] { return f.Control.Job() != resumed; }));
        QVERIFY(f.Copied("a.bin"));
        QVERIFY(f.Control.Job() != nullptr); // b.bin's
        QCOMPARE(f.Control.Job()->Options.ResumeMargin, std::int64_t{0});
        QVERIFY(f.ServeUntilNoJob());
    }

    // A file that does not open: the box keeps its sentence and names under it the file and why,
    // the notification names the file and why, and the window shows the source and the target
    // it was about.
    void TheBoxNamesTheFileAndWhy_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("targetConcerned");
        QTest::addColumn<QString>("why");
        QTest::newRow("a target that another copy writes")
            << "locked" << true
            << "файл копирует другой Netcarry: " + QString::fromLocal8Bit(strerror(EWOULDBLOCK));
        QTest::newRow("a folder named on the command line")
            << "folder" << false << "источник не является обычным файлом";
        QTest::newRow("a missing source")
            << "missing" << false << QString::fromLocal8Bit(strerror(ENOENT));
    }
    void TheBoxNamesTheFileAndWhy() {
        QFETCH(QString, source);
        QFETCH(bool, targetConcerned);
        QFETCH(QString, why);
        ControllerFixture f;
        const std::string name = source.toStdString() + ".bin";
        if (source == "locked") {
            f.Source(name, 1000);
        } else if (source == "folder") {
            QVERIFY(QDir().mkdir(f.Path(name)));
        }
        f.Enqueue(name);
        const int held = ::open(f.Target(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(held >= 0);
        if (source == "locked") {
            QCOMPARE(::flock(held, LOCK_EX), 0);
        }
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        ::close(held);

        const QByteArray file = targetConcerned ? f.Target(name) : f.Path(name);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(f.Prompts.Messages[0].Text,
                 ReadErrorBox + "\n\nФайл: " + file + "\nПричина: " + why);
        QCOMPARE(f.Display.Notified,
                 QStringList{ReadErrorBox + "\n" + QFileInfo(file).fileName() + ": " + why});
        QCOMPARE(f.Display.Source, QString(f.Path(name)));
        QCOMPARE(f.Display.Target, QString(f.Target(name)));
    }

    // A target that is not a partial copy of its source is copied again from its start, and the
    // status and the log say so.
    void RestartedCopySaysSo() {
        ControllerFixture f;
        f.Source("a.bin", 300000);
        WriteSourceFile(f.Target("a.bin").toStdString(), "other", 200000);
        f.Enqueue("a.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        QCOMPARE(f.Display.Status,
                 QString("закачка: конец копии не совпадает с источником, копирование с начала"));
        QCOMPARE(f.Prompts.LogLines,
                 QStringList{"конец копии не совпадает с источником, копирование с начала: " +
                             f.Target("a.bin")});
        QCOMPARE(f.Display.Position, 0);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
    }

    // A copy that differs from its source when read back is not resumed from (that would keep
    // what differs): the next start copies from 0, also after a restart of the program, since the
    // stored entry keeps the mark.
    void ACopyThatDiffersIsCopiedAgainFromTheStart() {
        ControllerFixture f;
        f.Values.VerifyCopy = true;
        f.Values.AutoSave = true;
        f.Source("a.bin", 300000);
        f.Enqueue("a.bin");
        FailingCalls calls;
        bool damaged = false; // on the worker until the job has ended
        const std::string target = f.Target("a.bin").toStdString();
        calls.BeforeReadAt = [&] { // the first read-back finds a byte the disk changed
            if (!damaged) {
                const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
                damaged = ::pwrite(fd, "!", 1, 5) == 1;
                ::close(fd);
            }
        };
        f.Control.NewJobOptions.Calls = &calls;
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(damaged);
        QCOMPARE(f.Control.Phase(), TransferPhase::ReadError);
        QVERIFY(f.Control.CurrentCopyDiffers());
        f.Display.SaveQueue();
        {
            TRegistry other(f.Dir.File("registry.sqlite3"));
            QueueModel loaded;
            QVERIFY(LoadQueue(other, loaded).isEmpty());
            QCOMPARE(loaded.Count(), 1);
            QVERIFY(loaded.At(0).CopyDiffers); // what a later start takes up
        }

        f.Control.NewJobOptions.Calls = nullptr;
        f.Control.Resume();
        QVERIFY(f.Control.Job()->Options.FromStart);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QVERIFY(!f.Control.CurrentCopyDiffers());
    }

    // VerifyCopy reaches the job, and the tick shows the verification's progress.
    void VerifyIsAskedForAndShown() {
        ControllerFixture f;
        f.Values.VerifyCopy = true;
        f.Source("a.bin", 1000);
        f.Enqueue("a.bin");
        f.StartQueue();
        const std::shared_ptr<TDownloadThread> job = f.Control.Job();
        QVERIFY(job->Options.Verify);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));

        // A job halfway through its read-back, as the tick finds it.
        TransferSample verifying;
        verifying.TotalSize = 2048 * 1024;
        verifying.Position = verifying.TotalSize;
        verifying.Verifying = true;
        verifying.VerifiedBytes = 1024 * 1024;
        job->Preset(verifying);
        f.Control.Stage(job, f.Path("a.bin"), f.Target("a.bin"), TransferPhase::Copying);
        f.Control.Tick();
        QCOMPARE(f.Display.Status, QString("проверка: 1024Кб из 2048Кб"));
        f.Control.Stage(nullptr, {}, {}, TransferPhase::Idle);
    }
};

NETCARRY_QT_SUITE(ReasonTest);
#include "ReasonTest.moc"
