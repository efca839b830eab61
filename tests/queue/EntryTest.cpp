#include "StoreFixture.h"
#include "format/SizeTimeText.h"
#include "queue/PathSplit.h"
#include "queue/SizeProbe.h"
#include "support/QtSuites.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

class EntryTest final : public QObject {
    Q_OBJECT

private slots:
    void Split_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("name");
        QTest::newRow("UNC with slashes") << "//SERVER/share/dir/file.bin"
                                          << "//SERVER/share/dir/"
                                          << "file.bin";
        QTest::newRow("UNC with back-slashes") << "\\\\SERVER\\share\\dir\\file.bin"
                                               << "\\\\SERVER\\share\\dir\\"
                                               << "file.bin";
        QTest::newRow("mixed: the last one counts") << "C:\\a/b\\c"
                                                    << "C:\\a/b\\"
                                                    << "c";
        QTest::newRow("slash after back-slash") << "C:\\a\\b/c"
                                                << "C:\\a\\b/"
                                                << "c";
        QTest::newRow("no separator") << "file.bin"
                                      << ""
                                      << "file.bin";
        QTest::newRow("ends with a separator") << "C:\\dir\\"
                                               << "C:\\dir\\"
                                               << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("Cyrillic") << "/mnt/сервер/Видео/фильм.avi"
                                  << "/mnt/сервер/Видео/"
                                  << "фильм.avi";
    }

    void Split() {
        QFETCH(QString, path);
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QCOMPARE(SplitPath(path), (PathParts{directory, name}));
    }

    // The whole entry as the queue takes it in; InFile is kept exactly as passed.
    void NewEntry_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("appendName");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("outFile");
        QTest::newRow("into a directory") << "//S/x/a.iso"
                                          << "D:\\in\\" << true << "//S/x/"
                                          << "a.iso"
                                          << "D:\\in\\a.iso";
        QTest::newRow("no separator is put in") << "//S/x/a.iso"
                                                << "/in" << true << "//S/x/"
                                                << "a.iso"
                                                << "/ina.iso";
        QTest::newRow("full target kept, other name") << "//S/x/a.iso"
                                                      << "/in/b.bin" << false << "//S/x/"
                                                      << "a.iso"
                                                      << "/in/b.bin";
        QTest::newRow("source ending with a separator") << "C:\\dir\\"
                                                        << "D:\\in\\" << true << "C:\\dir\\"
                                                        << ""
                                                        << "D:\\in\\";
        QTest::newRow("source without a separator") << "file.bin"
                                                    << "/in/" << true << ""
                                                    << "file.bin"
                                                    << "/in/file.bin";
    }

    void NewEntry() {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, appendName);
        QFETCH(QString, filePath);
        QFETCH(QString, fileName);
        QFETCH(QString, outFile);
        const QueueEntry row = NewQueueEntry(source, target, appendName);
        QCOMPARE(row.FilePath, filePath);
        QCOMPARE(row.FileName, fileName);
        QCOMPARE(row.SizeFile, FormatSize(-1));
        QCOMPARE(row.OutFile, outFile);
        QCOMPARE(row.InFile, source);
    }

    void SizeProbe_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size"); // -1: no such file
        QTest::addColumn<QString>("sizeText");
        QTest::newRow("empty") << "empty.bin" << qint64(0) << "0б";
        QTest::newRow("kilobytes") << "small.bin" << qint64(20000) << "19Кб";
        QTest::newRow("Cyrillic name") << "фильм.avi" << qint64(12345) << "12Кб";
        QTest::newRow("past 2 GiB") << "big.img" << (qint64(3) << 30) << "3072Мб";
        QTest::newRow("missing") << "gone.bin" << qint64(-1) << "-1б";
    }

    void SizeProbe() {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, sizeText);
        StoreFixture f;
        const QString source = size >= 0 ? f.MakeFile(name, size) : f.Path(name);
        QCOMPARE(ProbeFileSize(source), size);
        f.Queue.Add(NewQueueEntry(source, "/in/", true));
        QCOMPARE(f.Rows(), QStringList{source + "|/in/" + name + '|' + sizeText});
    }

    // What is no regular file counts as a source that does not open, and a pipe with no writer
    // is never opened: an open that waits for one would hold the window for good.
    void NoSourceSize_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("device") << "device";
    }

    void NoSourceSize() {
        QFETCH(QString, kind);
        StoreFixture f;
        QString source = f.Path(kind);
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(source));
        } else if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else {
            source = "/dev/null";
        }
        QCOMPARE(ProbeFileSize(source), qint64(-1));
    }
};

NETCARRY_QT_SUITE(EntryTest);
#include "EntryTest.moc"
