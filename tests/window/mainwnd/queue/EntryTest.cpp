#include "QueueFixture.h"
#include "platform/qt/TStatusBar.h"
#include "support/QtSuites.h"

// What the window adds to a new entry: the save that AutoSave asks for, a target of its own.
class EntryTest final : public QObject {
    Q_OBJECT

private slots:

    void AutoSaveStoresEachNewEntry() {
        QueueFixture f;
        f.Window.Settings.AutoSave = true;
        f.Window.AddToQueue("/s/a", "/in/a", false);
        QCOMPARE(f.StoredEntries(), QStringList{"/s/a|/in/a|-1б"});
        f.Window.AddToQueue("/s/b", "/in/", true);
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in/a|-1б", "/s/b|/in/b|-1б"}));
    }

    // Whichever way a file comes in, a second source for a target in the queue gets a free name,
    // said on the status line; the same file again is not queued twice.
    void ATargetTakenByAnotherSourceGetsAFreeName() {
        QueueFixture f;
        f.Window.AddToQueue("/a/cover.jpg", "/in/", true);
        f.Window.AddToQueue("/b/cover.jpg", "/in/", true);
        QVERIFY(f.Window.StatusBar->PanelText(1).contains("/in/cover (2).jpg"));
        f.Window.AddToQueue("/a/cover.jpg", "/in/", true);
        QVERIFY(f.Window.StatusBar->PanelText(1).contains("файл уже в очереди"));
        QCOMPARE(f.Rows(), (QStringList{"/a/cover.jpg|/in/cover.jpg|-1б",
                                        "/b/cover.jpg|/in/cover (2).jpg|-1б"}));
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
