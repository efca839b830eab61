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
    // Only "/" separates: "\" is a character of a Linux name like any other.
    void Split_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("directory");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("absolute") << QByteArray("/mnt/share/dir/file.bin")
                                  << QByteArray("/mnt/share/dir/") << QByteArray("file.bin");
        QTest::newRow("back-slash in the name")
            << QByteArray("/src/a\\r.txt") << QByteArray("/src/") << QByteArray("a\\r.txt");
        QTest::newRow("back-slashes only")
            << QByteArray("\\\\SERVER\\share\\file.bin") << QByteArray()
            << QByteArray("\\\\SERVER\\share\\file.bin");
        QTest::newRow("back-slash in a folder")
            << QByteArray("/a\\b/c") << QByteArray("/a\\b/") << QByteArray("c");
        QTest::newRow("no separator")
            << QByteArray("file.bin") << QByteArray() << QByteArray("file.bin");
        QTest::newRow("ends with a separator")
            << QByteArray("/dir/") << QByteArray("/dir/") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("Cyrillic") << QString("/mnt/сервер/Видео/фильм.avi").toUtf8()
                                  << QString("/mnt/сервер/Видео/").toUtf8()
                                  << QString("фильм.avi").toUtf8();
        QTest::newRow("latin-1, not UTF-8")
            << QByteArray("/src/d\xe9j\xe0/lat\xe9.bin") << QByteArray("/src/d\xe9j\xe0/")
            << QByteArray("lat\xe9.bin");
    }

    void Split() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, directory);
        QFETCH(QByteArray, name);
        QCOMPARE(SplitPath(path), (PathParts{directory, name}));
        // The text a dialog hands back is cut at the same place.
        QCOMPARE(SplitPath(QString::fromLatin1(path)),
                 (PathTextParts{QString::fromLatin1(directory), QString::fromLatin1(name)}));
    }

    // The whole entry as the queue takes it in; InFile is kept exactly as passed.
    void NewEntry_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("appendName");
        QTest::addColumn<QByteArray>("filePath");
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("outFile");
        QTest::newRow("into a directory")
            << QByteArray("/S/x/a.iso") << QByteArray("/in/") << true << QByteArray("/S/x/")
            << QByteArray("a.iso") << QByteArray("/in/a.iso");
        QTest::newRow("no separator is put in")
            << QByteArray("/S/x/a.iso") << QByteArray("/in") << true << QByteArray("/S/x/")
            << QByteArray("a.iso") << QByteArray("/ina.iso");
        QTest::newRow("full target kept, other name")
            << QByteArray("/S/x/a.iso") << QByteArray("/in/b.bin") << false << QByteArray("/S/x/")
            << QByteArray("a.iso") << QByteArray("/in/b.bin");
        QTest::newRow("source ending with a separator")
            << QByteArray("/dir/") << QByteArray("/in/") << true << QByteArray("/dir/")
            << QByteArray() << QByteArray("/in/");
        QTest::newRow("source without a separator")
            << QByteArray("file.bin") << QByteArray("/in/") << true << QByteArray()
            << QByteArray("file.bin") << QByteArray("/in/file.bin");
        QTest::newRow("back-slash kept in the name")
            << QByteArray("/src/b\\r.txt") << QByteArray("/in/") << true << QByteArray("/src/")
            << QByteArray("b\\r.txt") << QByteArray("/in/b\\r.txt");
        QTest::newRow("an SMB address splits like a path")
            << QString("smb://WG;alice@nas/Видео/a b.avi").toUtf8() << QByteArray("/in/") << true
            << QString("smb://WG;alice@nas/Видео/").toUtf8() << QByteArray("a b.avi")
            << QByteArray("/in/a b.avi");
        QTest::newRow("latin-1 name kept as its bytes")
            << QByteArray("/src/lat\xe9.bin") << QByteArray("/in/") << true << QByteArray("/src/")
            << QByteArray("lat\xe9.bin") << QByteArray("/in/lat\xe9.bin");
    }

    void NewEntry() {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, target);
        QFETCH(bool, appendName);
        QFETCH(QByteArray, filePath);
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, outFile);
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
        f.Queue.Add(NewQueueEntry(source.toUtf8(), "/in/", true));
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
