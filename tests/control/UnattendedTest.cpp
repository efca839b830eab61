#include "ControllerFixture.h"
#include "support/QtSuites.h"

#include <optional>

namespace {

enum class Ending { ReadError, WriteError, Done };

} // namespace

Q_DECLARE_METATYPE(std::optional<int>)

// A run that no one watches ends when it cannot go on by itself, and its log names the file and
// the system's reason; one that can go on waits as a watched one does.
class UnattendedTest final : public QObject {
    Q_OBJECT

private slots:
    void EndsWhenItCannotGoOn_data() {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("autoResume");
        QTest::addColumn<int>("resumeTime");
        QTest::addColumn<std::optional<int>>("status"); // the run's exit status; none: it waits
        QTest::addColumn<QStringList>("log");
        const QString readBox = "Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\"";
        QTest::newRow("read error, no automatic resume")
            << Ending::ReadError << false << 10 << std::optional(1)
            << QStringList{readBox + ": %source: No such file or directory"};
        QTest::newRow("read error, resumed in 10 s")
            << Ending::ReadError << true << 10 << std::optional<int>()
            << QStringList{"ошибка чтения, пауза 10 секунд: %source: No such file or directory"};
        QTest::newRow("read error, a resume time of 0 never resumes")
            << Ending::ReadError << true << 0 << std::optional(1)
            << QStringList{"ошибка чтения, пауза 0 секунд: %source: No such file or directory"};
        QTest::newRow("write error")
            << Ending::WriteError << true << 10 << std::optional(1)
            << QStringList{"Ошибка записи файла: /dev/full: No space left on device"};
        // Each file done has its line, the queue's end two more: that, and what the run did.
        QTest::newRow("all done") << Ending::Done << false << 10 << std::optional(0)
                                  << QStringList{"Файл скачан: %copy-a.bin",
                                                 "Файл скачан: %copy-b.bin", "Все файлы скачаны",
                                                 "Скопировано 2 файла, 2000б за 00:00"};
    }
    void EndsWhenItCannotGoOn() {
        QFETCH(Ending, ending);
        QFETCH(bool, autoResume);
        QFETCH(int, resumeTime);
        QFETCH(std::optional<int>, status);
        QFETCH(QStringList, log);
        ControllerFixture f;
        f.Prompts.NoOneWatches = true;
        f.Values.AutoResume = autoResume;
        f.Values.ResumeTime = resumeTime;
        switch (ending) {
        case Ending::ReadError:
            f.Enqueue("missing.bin");
            break;
        case Ending::WriteError:
            f.Source("a.bin", 300000);
            f.Enqueue("a.bin", "/dev/full");
            break;
        case Ending::Done:
            f.Source("a.bin", 1000);
            f.Source("b.bin", 1000);
            f.Enqueue("a.bin");
            f.Enqueue("b.bin");
            break;
        }
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Display.EndedWith, status);
        QVERIFY(f.Prompts.Messages.empty()); // the boxes went to the log
        log.replaceInStrings("%source", f.Path("missing.bin"));
        log.replaceInStrings("%copy-", f.Target(""));
        QCOMPARE(f.Prompts.LogLines, log);
    }

    // Watched, the same outcomes show their boxes with the texts they always had, and the run
    // goes on.
    void WatchedRunsShowTheBoxes() {
        ControllerFixture f;
        f.Source("a.bin", 300000);
        f.Enqueue("a.bin", "/dev/full");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(Sentence(f.Prompts.Messages[0]), QString("Ошибка записи файла"));
        QVERIFY(!f.Display.EndedWith.has_value());
    }
};

NETCARRY_QT_SUITE(UnattendedTest);
#include "UnattendedTest.moc"
