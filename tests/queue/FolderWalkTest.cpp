#include "queue/FolderWalk.h"

#include "queue/SourceAddress.h"
#include "support/FolderTreeFixture.h"
#include "support/QtSuites.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

struct WalkRecord {
    QList<WalkedFile> Files;
    int Batches = 0;
    WalkOutcome Outcome;
    bool Ended = false;
};

// Runs `walk` to its end; `onBatch` may act on it after each batch.
WalkRecord RunWalk(FolderWalk& walk, const std::function<void()>& onBatch = {}) {
    WalkRecord record;
    QEventLoop loop;
    QObject::connect(&walk, &FolderWalk::Found,
                     [&](const QList<WalkedFile>& files, const WalkCount&) {
                         record.Files += files;
                         ++record.Batches;
                         if (onBatch) {
                             onBatch();
                         }
                     });
    QObject::connect(&walk, &FolderWalk::Ended, [&](const WalkOutcome& outcome) {
        record.Outcome = outcome;
        record.Ended = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a walk that never ends fails here
    walk.Start();
    loop.exec();
    return record;
}

} // namespace

class FolderWalkTest final : public QObject {
    Q_OBJECT

private slots:
    // The order of names is the locale's: these tests read them in English.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    // Depth first, folders before files, numbers by their value; names as the file system's
    // bytes; each target under the folder's name with the file's path inside it.
    void QueuesEveryFileInOrder() {
        FolderTreeFixture tree;
        FolderWalk walk(tree.Source() + "/", tree.Into());
        QCOMPARE(walk.TargetRoot(), tree.Copy());
        const WalkRecord record = RunWalk(walk);
        QVERIFY(record.Ended);
        QCOMPARE(record.Outcome.End, WalkEnd::Done);
        QByteArrayList sources;
        QByteArrayList targets;
        std::int64_t bytes = 0;
        for (const WalkedFile& file : record.Files) {
            sources << file.Source.mid(tree.Source().size() + 1);
            targets << file.Target.mid(tree.Copy().size() + 1);
            bytes += file.Size;
        }
        QCOMPARE(sources, FolderTreeFixture::FilesInOrder());
        QCOMPARE(targets, FolderTreeFixture::FilesInOrder());
        QCOMPARE(record.Outcome.Found.Files, 7);
        QCOMPARE(record.Outcome.Found.Bytes, bytes);
        QCOMPARE(record.Outcome.Skipped, QByteArrayList{tree.Source() + "/pipe"});
        QVERIFY2(record.Outcome.Problems.isEmpty(), qPrintable(record.Outcome.Problems.join('\n')));
    }

    // What is no file copy is made at once: the links as links (one that leads nowhere too),
    // with the folder holding them, and the empty folder with its source's bits and time. The
    // folders that hold files wait for them.
    void MakesLinksAndEmptyFoldersAtTheEnd() {
        FolderTreeFixture tree;
        FolderWalk walk(tree.Source(), tree.Into());
        RunWalk(walk);
        char text[256] = {};
        QVERIFY(::readlink(tree.Path("into/Сезон 1/Extras/link to 2").c_str(), text, 255) > 0);
        QCOMPARE(QByteArray(text), QByteArray("../Серия 2.mkv"));
        struct stat info {};
        QCOMPARE(::lstat(tree.Path("into/Сезон 1/Extras/dangling").c_str(), &info), 0);
        QVERIFY(S_ISLNK(info.st_mode));
        QCOMPARE(::stat(tree.Path("into/Сезон 1/Пусто").c_str(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QCOMPARE(info.st_mtime, time_t(1'000'000'200));
        QVERIFY(::stat(tree.Path("into/Сезон 1/ReadOnly").c_str(), &info) != 0);
        QVERIFY(::stat(tree.Path("into/Сезон 1/Extras/Deeper").c_str(), &info) != 0);
    }

    // Cancelled after its first batch: what was handed over stays, the rest is not walked, and
    // the end says it was cut short.
    void CancelledMidway() {
        FolderTreeFixture tree;
        FolderWalk walk(tree.Source(), tree.Into());
        walk.BatchSize = 1;
        const WalkRecord record = RunWalk(walk, [&walk] { walk.Cancel(); });
        QVERIFY(record.Ended);
        QCOMPARE(record.Outcome.End, WalkEnd::Cancelled);
        QVERIFY(record.Outcome.Found.Files < 7);
        QCOMPARE(record.Files.size(), qsizetype(record.Outcome.Found.Files));
        QCOMPARE(record.Files.front().Source, tree.Source() + "/Extras/Deeper/deep.bin");
        QVERIFY(!walk.Running());
    }

    // A folder that cannot be entered is named, and the walk goes on beside it.
    void FolderWithoutAccess() {
        if (::geteuid() == 0) {
            QSKIP("root enters every folder");
        }
        FolderTreeFixture tree;
        ::chmod(tree.Path("src/Сезон 1/Extras/Deeper").c_str(), 0);
        FolderWalk walk(tree.Source(), tree.Into());
        const WalkRecord record = RunWalk(walk);
        ::chmod(tree.Path("src/Сезон 1/Extras/Deeper").c_str(), 0750);
        QCOMPARE(record.Outcome.End, WalkEnd::Done);
        QCOMPARE(record.Outcome.Found.Files, 6);
        QCOMPARE(record.Outcome.Problems.size(), qsizetype(1));
        QVERIFY(record.Outcome.Problems.front().contains(QStringLiteral("Deeper")));
    }

    // A source that is no folder (gone since it was chosen) ends at once and says so.
    void MissingFolder() {
        TempDir dir;
        FolderWalk walk(QByteArray::fromStdString(dir.File("gone")),
                        QByteArray::fromStdString(dir.Path().string()) + '/');
        const WalkRecord record = RunWalk(walk);
        QCOMPARE(record.Outcome.End, WalkEnd::Done);
        QCOMPARE(record.Outcome.Found.Files, 0);
        QCOMPARE(record.Outcome.Problems.size(), qsizetype(1));
    }

    // A folder on a server in each form people have at hand is walked from its one smb://
    // address, and its copy goes under the folder's own name (a share's top: the share's).
    void AServerFolderInEachForm_data() {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("smb://") << QByteArray("smb://nas/video/Сезон 1")
                                << QByteArray("smb://nas/video/Сезон 1") << QByteArray("Сезон 1");
        QTest::newRow("smb:// with a slash at the end")
            << QByteArray("smb://nas/video/Сезон 1/") << QByteArray("smb://nas/video/Сезон 1")
            << QByteArray("Сезон 1");
        QTest::newRow("UNC") << QByteArray("\\\\nas\\video\\с пробелом")
                             << QByteArray("smb://nas/video/с пробелом")
                             << QByteArray("с пробелом");
        QTest::newRow("//server, no such local path")
            << QByteArray("//nas.invalid/video/Сезон 1")
            << QByteArray("smb://nas.invalid/video/Сезон 1") << QByteArray("Сезон 1");
        QTest::newRow("gvfs mount")
            << QByteArray("/run/user/1000/gvfs/smb-share:server=nas,share=video/Сезон 1")
            << QByteArray("smb://nas/video/Сезон 1") << QByteArray("Сезон 1");
        QTest::newRow("domain, user and port")
            << QByteArray("smb://WG;bob@nas:4450/video/Сезон 1")
            << QByteArray("smb://WG;bob@nas:4450/video/Сезон 1") << QByteArray("Сезон 1");
        QTest::newRow("a share's top") << QByteArray("smb://nas/video")
                                       << QByteArray("smb://nas/video") << QByteArray("video");
    }
    void AServerFolderInEachForm() {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, name);
        const std::optional<QByteArray> queued = QueuedSource(given, nullptr);
        QVERIFY(queued.has_value());
        const FolderWalk walk(*queued, "/copies/");
        QCOMPARE(walk.SourceRoot(), root);
        QCOMPARE(walk.TargetRoot(), "/copies/" + name);
    }

    // A server alone names no folder of a tree: the walk says so at once, asking nobody.
    void AServerAloneIsNoFolder() {
        TempDir dir;
        FolderWalk walk("smb://nas.invalid", QByteArray::fromStdString(dir.Path().string()) + '/');
        const WalkRecord record = RunWalk(walk);
        QCOMPARE(record.Outcome.End, WalkEnd::Done);
        QCOMPARE(record.Outcome.Found.Files, 0);
        QCOMPARE(record.Outcome.Problems.size(), qsizetype(1));
        QVERIFY(record.Outcome.Problems.front().startsWith("smb://nas.invalid"));
    }
};

NETCARRY_QT_SUITE(FolderWalkTest);
#include "FolderWalkTest.moc"
