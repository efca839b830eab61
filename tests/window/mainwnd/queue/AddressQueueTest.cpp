// "Добавить адрес…": the files chosen on a server queued as "Добавить файл в очередь" queues them.
#include "QueueFixture.h"
#include "support/QtSuites.h"
#include "window/address/AddressDialog.h"
#include "window/filedialog/FileDialog.h"
#include "window/filedialog/PlacesBar.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

// Runs the command from its click handler to the finished rows, with the address dialog driven by
// a scripted answer.
class AddressQueueTest final : public QObject {
    Q_OBJECT

private slots:
    void TheChosenFilesAreQueuedTheFirstAskingForItsTarget() {
        QueueFixture f;
        // The replaced lister returns the same two files for whatever address it gets, so no
        // server has to be reached.
        f.Window.AddressLister = [](const SmbAddress&) {
            return ServerListing{true,
                                 false,
                                 {{"a.iso", SmbEntry::Kind::File}, {"b.iso", SmbEntry::Kind::File}},
                                 {}};
        };
        f.Prompts.AnswerDialog([](QDialog& shown) {
            auto& dialog = dynamic_cast<AddressDialog&>(shown);
            dialog.AddressEdit->setText("smb://nas.invalid/video");
            dialog.ShowPlace();
            QElapsedTimer clock;
            clock.start();
            // The listing may still be running when ShowPlace returns, and its result needs the
            // event loop. The five-second bound lets a listing that never ends fail at the row
            // comparison instead of hanging the run.
            while (dialog.Listing() && clock.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            dialog.Entries->selectAll();
            return int(QDialog::Accepted);
        });
        f.Prompts.AnswerFiles(QStringList{"/d/in/first.iso"});
        f.Window.AddAddressClick(&f.Window);
        QCOMPARE(f.Prompts.Dialogs, QStringList{"AddressDialog"});
        // One scripted save answer is enough for two files: a.iso takes /d/in/first.iso whole, and
        // b.iso goes into that path's folder, /d/in/, under its own name.
        QCOMPARE(f.Rows(), (QStringList{"smb://nas.invalid/video/a.iso|/d/in/first.iso|-1б",
                                        "smb://nas.invalid/video/b.iso|/d/in/b.iso|-1б"}));
    }

    // The servers of the queue, each once, stand among the open dialog's places.
    void TheQueuesServersArePlacesOfTheOpenDialog() {
        QueueFixture f;
        f.AddRows({"smb://nas.invalid/video/a.iso", "/local/b.bin",
                   "smb://WG;bob@box.invalid/x/c.iso", "smb://nas.invalid/other/d.iso"});
        QStringList locations;
        for (const Place& place : f.Window.RecentServers()) {
            locations << place.Location;
        }
        // Four rows give two places: nas.invalid is in the first and last rows but listed once,
        // /local/b.bin has no server, and WG;bob@ stays part of its location.
        QCOMPARE(locations, (QStringList{"smb://nas.invalid", "smb://WG;bob@box.invalid"}));
        FileDialog* open = f.Window.UsedOpenDialog();
        open->Places->Refresh();
        QVERIFY(open->Places->RowOf("smb://nas.invalid") >= 0);
    }
};

NETCARRY_QT_SUITE(AddressQueueTest);
#include "AddressQueueTest.moc"
