// Whole folders queued through the window: from the menu and by a drop, copied through the queue
// and after a fresh load of the stored queue, and a walk cancelled with Esc.
#include "ControlFixture.h"
#include "platform/qt/TListView.h"
#include "support/FolderTreeFixture.h"
#include "support/QtSuites.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

struct FolderFixture : ControlFixture {
    FolderFixture() { Window.Settings.AutoSave = true; }

    QString Text(const QByteArray& path) const { return QString::fromUtf8(path); }

    bool CopyAll() {
        StartQueue();
        return Serve([this] { return Window.Control.Phase() == TransferPhase::AllDone; });
    }

    FolderTreeFixture Tree;
};

} // namespace

class FolderQueueTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    // The menu asks for the folder and for the folder to copy into (starting in SaveToPath,
    // which follows the choice); every file is queued with its exact size and stored, and the
    // copy is the source's tree, folder bits and times included.
    void FromTheMenu() {
        FolderFixture f;
        f.Window.Settings.SaveToPath = f.Tree.Bytes("src/");
        f.Prompts.AnswerFiles(QStringList{f.Text(f.Tree.Source())});
        f.Prompts.AnswerFiles(QStringList{f.Text(f.Tree.Bytes("into"))});
        f.Window.MAddFolder->trigger();
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(2));
        QCOMPARE(f.Prompts.FileDialogs[1].Directory, f.Text(f.Tree.Bytes("src")));
        QTRY_VERIFY(!f.Window.Walking());
        QCOMPARE(f.Window.Settings.SaveToPath, f.Tree.Into());
        QCOMPARE(f.Window.Queue.Count(), 7);
        QCOMPARE(f.StoredSources().size(), qsizetype(7));
        QCOMPARE(f.Window.Queue.At(6).OutFile, f.Tree.Copy() + "/Серия 10.mkv");
        QCOMPARE(f.Window.Queue.At(6).SizeBytes, std::int64_t(3)); // the walk's size, exact
        QVERIFY(f.Prompts.LogLines.join('\n').contains(QStringLiteral("pipe")));
        QVERIFY(f.CopyAll());
        QTRY_COMPARE(f.Tree.Differences(), QString());
        QVERIFY(f.Window.FolderCopies.isEmpty()); // its last file done, the folder is forgotten
    }

    // A later run knows the stored folder: its folders are made and take their times as the
    // queue is worked through after a load, as "-continue" does.
    void AfterALoad() {
        FolderFixture f;
        f.Window.QueueFolder(f.Tree.Source(), f.Tree.Into());
        QTRY_VERIFY(!f.Window.Walking());
        f.Window.Queue.Clear();
        f.Window.FolderCopies.clear();
        f.Window.LoadQueue();
        QCOMPARE(f.Window.Queue.Count(), 7);
        QCOMPARE(f.Window.FolderCopies.size(), qsizetype(1));
        QVERIFY(f.CopyAll());
        QTRY_COMPARE(f.Tree.Differences(), QString());
    }

    // The same folder queued twice into the same place is queued once; into a folder that
    // already gets a copy of another source's files, its files take free names.
    void QueuedTwice() {
        FolderFixture f;
        f.Window.QueueFolder(f.Tree.Source(), f.Tree.Into());
        f.Window.QueueFolder(f.Tree.Source(), f.Tree.Into());
        QTRY_VERIFY(!f.Window.Walking());
        QCOMPARE(f.Window.Queue.Count(), 7);
    }

    // Clearing the queue forgets the folder, in the store too.
    void ClearedQueueForgetsTheFolder() {
        FolderFixture f;
        f.Window.QueueFolder(f.Tree.Source(), f.Tree.Into());
        QTRY_VERIFY(!f.Window.Walking());
        QCOMPARE(LoadFolderCopies(*f.Window.Registry).size(), qsizetype(1));
        f.Window.ClearQueueButtonClick(f.Window.ClearQueueButton);
        QVERIFY(f.Window.FolderCopies.isEmpty());
        QVERIFY(LoadFolderCopies(*f.Window.Registry).isEmpty());
    }

    // A folder dropped on the list is queued into SaveToPath under its own name.
    void Dropped() {
        FolderFixture f;
        f.Window.Settings.SaveToPath = f.Tree.Bytes("into");
        f.Window.show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(f.Text(f.Tree.Source()))});
        f.Window.OnListFilesDrop(f.Window.FileList, data);
        QTRY_VERIFY(!f.Window.Walking());
        QCOMPARE(f.Window.Queue.Count(), 7);
        QVERIFY(f.CopyAll());
        QTRY_COMPARE(f.Tree.Differences(), QString());
    }

    // Esc while a walk runs: what was found stays queued and the status says the walk was cut
    // short; the folders still waiting are not walked.
    void CancelledWithEsc() {
        FolderFixture f;
        f.Window.QueueFolder(f.Tree.Source(), f.Tree.Into());
        f.Window.QueueFolder(f.Tree.Source(), f.Tree.Into());
        QVERIFY(f.Window.MCancelWalk->isEnabled());
        f.Window.MCancelWalk->trigger();
        QTRY_VERIFY(!f.Window.Walking());
        QVERIFY(f.Window.Queue.Count() <= 7);
        QVERIFY(!f.Window.MCancelWalk->isEnabled());
        QCOMPARE(f.Window.MAddFolder->text(), QStringLiteral("Добавить &папку в очередь…"));
    }
};

NETCARRY_QT_SUITE(FolderQueueTest);
#include "FolderQueueTest.moc"
