#include "QueueFixture.h"
#include "format/SizeTimeText.h"
#include "queue/PathSplit.h"
#include "queue/SizeProbe.h"
#include "support/QtSuites.h"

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

    // The whole entry as AddToQueue makes it; InFile is kept exactly as passed.
    void AddToQueue_data() {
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
    void AddToQueue() {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, appendName);
        QFETCH(QString, filePath);
        QFETCH(QString, fileName);
        QFETCH(QString, outFile);
        QueueFixture f;
        f.Window.AddToQueue(source, target, appendName);
        QCOMPARE(f.Window.FileList->topLevelItemCount(), 1);
        QCOMPARE(f.Window.FileList->columnCount(), 4);
        const QTreeWidgetItem* row = f.Window.FileList->topLevelItem(0);
        QCOMPARE(row->text(FilePathColumn), filePath);
        QCOMPARE(row->text(FileNameColumn), fileName);
        QCOMPARE(row->text(SizeFileColumn), FormatSize(-1));
        QCOMPARE(row->text(OutFileColumn), outFile);
        QCOMPARE(ReadQueueRow(*row).InFile, source);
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
        QueueFixture f;
        const QString source = size >= 0 ? f.MakeFile(name, size) : f.Path(name);
        QCOMPARE(ProbeFileSize(source), size);
        f.Window.AddToQueue(source, "/in/", true);
        QCOMPARE(f.Rows(), QStringList{source + "|/in/" + name + '|' + sizeText});
    }

    void AutoSaveStoresEachNewEntry() {
        QueueFixture f;
        f.Window.Settings.AutoSave = true;
        f.Window.AddToQueue("/s/a", "/in/a", false);
        QCOMPARE(f.StoredEntries(), QStringList{"/s/a|/in/a|-1б"});
        f.Window.AddToQueue("/s/b", "/in/", true);
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in/a|-1б", "/s/b|/in/b|-1б"}));
    }

    void WithoutAutoSaveNothingIsWritten() {
        QueueFixture f;
        f.Window.AddToQueue("/s/a", "/in/a", false);
        QCOMPARE(f.StoredNames(), QStringList{});
        QCOMPARE(f.Rows().size(), 1);
    }
};

NETCARRY_QT_SUITE(EntryTest);
#include "EntryTest.moc"
