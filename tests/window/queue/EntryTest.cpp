/*
 * Adds entries through the window's AddToQueue and reads the store back to see whether they were
 * written, with AutoSave on and off.
 */
#include "QueueFixture.h"
#include "support/QtSuites.h"

// What the window adds to a new entry: the save that AutoSave asks for.
class EntryTest final : public QObject {
    Q_OBJECT

private slots:

    void AutoSaveStoresEachNewEntry() {
        QueueFixture f;
        f.Window.Settings.AutoSave = true;
        f.Window.AddToQueue("/s/a", "/in/a", false);
        QCOMPARE(f.StoredEntries(), QStringList{"/s/a|/in/a|-1б"});
        // The target is a folder here, so the source's name completes it: "/s/b" into "/in/" is
        // stored as "/in/b".
        f.Window.AddToQueue("/s/b", "/in/", true);
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in/a|-1б", "/s/b|/in/b|-1б"}));
    }

    void WithoutAutoSaveNothingIsWritten() {
        // The fixture's constructor has already turned AutoSave off.
        QueueFixture f;
        f.Window.AddToQueue("/s/a", "/in/a", false);
        QCOMPARE(f.StoredNames(), QStringList{});
        QCOMPARE(f.Rows().size(), 1);
    }
};

NETCARRY_QT_SUITE(EntryTest);
#include "EntryTest.moc"
