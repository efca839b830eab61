/*
 * Drives a one-entry queue to the outcome named by each data row, then compares the notices
 * recorded by the display with the row's text, both as they stood when the box showed and after
 * the job ended.
 */
#include "ControllerFixture.h"
#include "support/QtSuites.h"

// The outcomes whose message box waits for the user reach the desktop too, with the box's text,
// before the box: whoever looks elsewhere learns of it while the box waits.
class DesktopNoticeTest final : public QObject {
    Q_OBJECT

private slots:
    void BeforeTheBox_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("queue done") << "done"
                                    << "Все файлы скачаны";
        QTest::newRow("read error")
            << "read error"
            << "Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\"";
        QTest::newRow("write error") << "write error"
                                     << "Ошибка записи файла";
        // An empty text means that neither a notice nor a box is expected, since the resume timer
        // takes over.
        QTest::newRow("read error resumed automatically") << "resumed read error"
                                                          << "";
    }
    void BeforeTheBox() {
        QFETCH(QString, outcome);
        QFETCH(QString, text);
        ControllerFixture f;
        f.Values.AutoResume = outcome == "resumed read error";
        QStringList toldBeforeTheBox;
        // Copies the notices while the box is up; one sent only afterwards would be missing from
        // this copy.
        f.Prompts.WhileMessageShows = [&] { toldBeforeTheBox = f.Display.Notified; };
        // Without the source file the job fails on reading.
        if (outcome != "read error" && outcome != "resumed read error") {
            f.Source("a.bin", 300000);
        }
        // On Linux, /dev/full opens normally but fails writes with "no space left".
        f.Enqueue("a.bin", outcome == "write error" ? QByteArray("/dev/full") : f.Target("a.bin"));
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        const QStringList told = text.isEmpty() ? QStringList() : QStringList{text};
        QCOMPARE(Sentences(f.Display.Notified), told);
        QCOMPARE(Sentences(toldBeforeTheBox), told);
        // The size of told doubles as the box count: 1 with a text, 0 without.
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(told.size()));
    }
};

NETCARRY_QT_SUITE(DesktopNoticeTest);
#include "DesktopNoticeTest.moc"
