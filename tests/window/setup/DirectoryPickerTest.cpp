/*
 * Drives the setup dialog's directory picker through its own methods and through its widgets, then
 * checks that picker, drive selector, folder list and label agree on where it stands. Temporary
 * folders are handed to the dialog as its volumes, so the test and not the machine decides what is
 * mounted. A second callback, where one is given, answers for the state of each volume, and those
 * answers arrive later, so they are waited for. A directory that cannot be entered shows up as an
 * exception from SetDirectory, but as an EnterFailed signal from EnterFolder and PickVolume.
 */
#include "SetupTestSupport.h"
#include "support/QtSuites.h"
#include "support/TempDir.h"
#include "window/setup/DirectoryListBox.h"
#include "window/setup/MountedVolumes.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <atomic>
#include <memory>
#include <stdexcept>

// The drive selector, directory list and directory label of the setup dialog, with folders of a
// temporary directory standing in for volumes.
class DirectoryPickerTest final : public QObject {
    Q_OBJECT

private:
    // The rows' texts from top to bottom, so that one comparison covers content, order and count.
    static QStringList Rows(const DirectoryListBox& list) {
        QStringList rows;
        for (int row = 0; row < list.count(); ++row) {
            rows.append(list.item(row)->text());
        }
        return rows;
    }

private slots:
    // Reads the machine's real mounts, so no particular root can be expected, only that one of
    // them holds the current directory.
    void MountedVolumesHoldTheCurrentDirectory() {
        QStringList roots;
        for (const MountPoint& volume : MountedVolumes()) {
            // Mount paths are kept in the file system's encoding and have to be decoded before
            // they are compared with Qt's paths.
            roots.append(QFile::decodeName(volume.Path));
        }
        QCOMPARE(VolumeRootOf(roots, QDir::currentPath()).isEmpty(), false);
    }

    void PathSelectsTheVolumeThatHoldsItMostClosely_data() {
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("volume");
        QTest::newRow("outer volume") << "vol/x"
                                      << "vol";
        // "/", "vol" and "vol/inner" all hold this folder; the deepest of them has to win.
        QTest::newRow("volume inside a volume") << "vol/inner/x"
                                                << "vol/inner";
        QTest::newRow("volume root itself") << "vol/inner"
                                            << "vol/inner";
        // "volume2" begins with the letters of "vol" but does not lie below it, so comparing bare
        // text prefixes would pick the wrong volume. The empty volume stands for "/", the only
        // root left that holds it.
        QTest::newRow("name sharing a prefix") << "volume2"
                                               << "";
    }
    void PathSelectsTheVolumeThatHoldsItMostClosely() {
        QFETCH(QString, below);
        QFETCH(QString, volume);
        const TempDir temp;
        const QString base = MakeFolder(QString::fromStdString(temp.Path().string()), ".");
        const QString directory = MakeFolder(base, below);
        const QString outer = MakeFolder(base, "vol");
        const QString inner = MakeFolder(base, "vol/inner");
        // The same three volumes compete in every row, whichever folder is asked for.
        TSetupDialog dialog(nullptr, Volumes({"/", outer, inner}));
        const QString root = volume.isEmpty() ? QStringLiteral("/") : base + "/" + volume;

        dialog.SaveToDirPicker->SetDirectory(directory);

        QCOMPARE(dialog.SaveToDirPicker->VolumeRoot(), root);
        QCOMPARE(dialog.SaveToDriveBox->currentText(), root);
        // Row 0 is the root of the volume, not the parent of the directory: for "vol/inner/x" it
        // is "vol/inner".
        QCOMPARE(dialog.SaveToDirBox->FolderAt(0), root);
        QCOMPARE(dialog.SaveToDirPicker->Directory(), directory);
    }

    void ListShowsTheChainThenTheSubfolders() {
        const TempDir temp;
        const QString volume = MakeFolder(QString::fromStdString(temp.Path().string()), "vol");
        const QString directory = MakeFolder(volume, "a/b");
        // Made out of order and in mixed case: the list has to give c, D, e, where an order by
        // character code would put D first. The hidden folder must not appear.
        for (const char* name : {"e", "c", "D", ".hidden"}) {
            MakeFolder(directory, name);
        }
        // A plain file among the folders, which the list has to leave out.
        QFile(directory + "/file.txt").open(QIODevice::WriteOnly);
        TSetupDialog dialog(nullptr, Volumes({volume}));

        // The trailing slash must make no difference to the rows below.
        dialog.SaveToDirPicker->SetDirectory(directory + "/");

        QCOMPARE(Rows(*dialog.SaveToDirBox), QStringList({volume, "a", "b", "c", "D", "e"}));
        // The chain takes rows 0 to 2 (volume, "a", "b") and its last row is the current
        // directory, so the subfolders start at row 3, where FolderAt gives "c".
        QCOMPARE(dialog.SaveToDirBox->currentRow(), 2);
        QCOMPARE(dialog.SaveToDirBox->FolderAt(1), volume + "/a");
        QCOMPARE(dialog.SaveToDirBox->FolderAt(3), directory + "/c");
        QVERIFY(LabelShows(dialog.SaveToDirLabel->text(), directory));
    }

    void EnteringMovesUpAndDown() {
        const TempDir temp;
        const QString volume = MakeFolder(QString::fromStdString(temp.Path().string()), "vol");
        const QString directory = MakeFolder(volume, "a/b");
        TSetupDialog dialog(nullptr, Volumes({volume}));
        dialog.SaveToDirPicker->SetDirectory(volume + "/a");
        QCOMPARE(Rows(*dialog.SaveToDirBox), QStringList({volume, "a", "b"}));

        dialog.show();
        // The clicks need a window on screen, with its rows laid out, to hit the right item.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // A double click on a subfolder enters it; one on the root goes back up.
        QListWidget& list = *dialog.SaveToDirBox;
        // The row's place is looked up at each call, because entering a folder changes the list.
        // visualItemRect answers in viewport coordinates, so the viewport gets the events.
        auto doubleClick = [&list](int row) {
            // Qt Test's double click alone lacks the first press that the view waits for.
            const QPoint at = list.visualItemRect(list.item(row)).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        };
        // With "a" as the directory, row 2 is its subfolder "b".
        doubleClick(2);
        QCOMPARE(dialog.SaveToDirPicker->Directory(), directory);
        // Goes up two levels at once, from "vol/a/b" to "vol": a row of the chain leads straight
        // to its folder.
        doubleClick(0);
        QCOMPARE(dialog.SaveToDirPicker->Directory(), volume);
        QVERIFY(LabelShows(dialog.SaveToDirLabel->text(), volume));
    }

    void FolderThatHasGoneIsReportedAndLeavesTheList() {
        const TempDir temp;
        const QString volume = MakeFolder(QString::fromStdString(temp.Path().string()), "vol");
        const QString gone = MakeFolder(volume, "gone");
        TSetupDialog dialog(nullptr, Volumes({volume}));
        dialog.SaveToDirPicker->SetDirectory(volume);
        QStringList errors;
        connect(dialog.SaveToDirPicker, &DirectoryPicker::EnterFailed,
                [&errors](const QString& message) { errors.append(message); });
        // Removed only after the list was filled, so the picker still offers a folder that no
        // longer exists.
        QVERIFY(QDir(gone).removeRecursively());

        dialog.SaveToDirPicker->EnterFolder(gone);

        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().contains(gone), qPrintable(errors.front()));
        QCOMPARE(dialog.SaveToDirPicker->Directory(), volume);
        // The failed attempt also has the list read again: the stale row is gone while the
        // directory stays as it was.
        QCOMPARE(Rows(*dialog.SaveToDirBox), QStringList({volume}));
    }

    void EachVolumeKeepsItsDirectory() {
        const TempDir temp;
        const QString base = MakeFolder(QString::fromStdString(temp.Path().string()), ".");
        const QString first = MakeFolder(base, "v1");
        const QString second = MakeFolder(base, "v2");
        const QString start = MakeFolder(first, "start");
        const QString chosen = MakeFolder(second, "chosen");
        // Has to precede the picker's first look at the volumes: `start` is expected below without
        // any SetDirectory.
        const CurrentDirectory current(start);
        TSetupDialog dialog(nullptr, Volumes({first, second}));
        DirectoryPicker& picker = *dialog.SaveToDirPicker;
        picker.RefreshVolumes();             // as each opening does
        QCOMPARE(picker.Directory(), start); // the volume of the current directory starts there
        // Picks a volume as a user would. setCurrentIndex alone does not emit activated, which Qt
        // keeps for the user's own choices, so it is emitted by hand.
        auto pick = [&dialog](const QString& root) {
            const int index = dialog.SaveToDriveBox->findText(root);
            dialog.SaveToDriveBox->setCurrentIndex(index);
            emit dialog.SaveToDriveBox->activated(index);
        };

        pick(second);
        QCOMPARE(picker.Directory(), second); // any other volume at its root
        picker.EnterFolder(chosen);
        pick(first);
        // Each volume comes back to the folder last shown on it, not to its root.
        QCOMPARE(picker.Directory(), start);
        pick(second);
        QCOMPARE(picker.Directory(), chosen);

        // Removed while it is the directory shown. Going to the other volume and back makes the
        // picker return to a remembered folder that is no longer there.
        QVERIFY(QDir(chosen).removeRecursively());
        pick(first);
        pick(second);
        QCOMPARE(picker.Directory(), second); // its folder has gone: back to the root
    }

    void RefreshKeepsTheChoiceWhileItsVolumeIsMounted() {
        const TempDir temp;
        const QString base = MakeFolder(QString::fromStdString(temp.Path().string()), ".");
        const QString share = MakeFolder(base, "share");
        const QString directory = MakeFolder(share, "dir");
        QStringList mounted{"/"};
        // The list is captured by reference, so a later change to `mounted` is what the next
        // RefreshVolumes finds.
        TSetupDialog dialog(nullptr, [&mounted] { return MountsAt(mounted); });
        DirectoryPicker& picker = *dialog.SaveToDirPicker;

        mounted.append(share); // mounted after the dialog was made
        picker.RefreshVolumes();
        QCOMPARE(dialog.SaveToDriveBox->count(), 2);
        picker.SetDirectory(directory);
        QCOMPARE(picker.VolumeRoot(), share);

        mounted.removeLast(); // unmounted: the folder's own volume takes over
        picker.RefreshVolumes();
        QCOMPARE(dialog.SaveToDriveBox->count(), 1);
        QCOMPARE(picker.VolumeRoot(), QStringLiteral("/"));
        // The folder itself still exists below "/", so only the volume root changes, from `share`
        // to "/", and the chosen directory is kept.
        QCOMPARE(picker.Directory(), directory);
    }

    void FolderThatCannotBeEnteredMovesNothing_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("a file") << "file";
        QTest::newRow("on no volume") << "outside";
    }
    void FolderThatCannotBeEnteredMovesNothing() {
        QFETCH(QString, target);
        const TempDir temp;
        const QString base = MakeFolder(QString::fromStdString(temp.Path().string()), ".");
        const QString volume = MakeFolder(base, "vol");
        const QString shown = MakeFolder(volume, "shown");
        MakeFolder(base, "outside");
        QFile(volume + "/file").open(QIODevice::WriteOnly);
        TSetupDialog dialog(nullptr, Volumes({volume}));
        dialog.SaveToDirPicker->SetDirectory(shown);
        // "outside" exists, but beside the only volume and not below it. The other two lie on the
        // volume: "file" is no folder, and "deleted" was never made.
        const QString path = target == "outside" ? base + "/outside" : volume + "/" + target;

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dialog.SaveToDirPicker->SetDirectory(path));

        // A refused path must leave no half-made move: directory and label both still show the
        // folder from before the call.
        QCOMPARE(dialog.SaveToDirPicker->Directory(), shown);
        QVERIFY(LabelShows(dialog.SaveToDirLabel->text(), shown));
    }

    void NothingIsAskedUntilTheFirstUse() {
        int listed = 0;
        // Counted atomically and owned jointly with the callback: the question may run on another
        // thread and may outlast this function's locals.
        auto asked = std::make_shared<std::atomic<int>>(0);
        TSetupDialog dialog(
            nullptr,
            [&listed] {
                ++listed;
                return MountsAt({"/"});
            },
            [asked](const MountPoint&) {
                ++*asked;
                return VolumeState{true, 0, {}};
            });
        QCOMPARE(listed, 0);
        QCOMPARE(dialog.SaveToDriveBox->count(), 0);
        // Before any volume is listed, the picker already answers with the current directory.
        QCOMPARE(dialog.SaveToDirPicker->Directory(), QDir::currentPath());

        dialog.SaveToDirPicker->RefreshVolumes();
        QCOMPARE(listed, 1);
        QCOMPARE(dialog.SaveToDriveBox->count(), 1);
        // Listing is finished when RefreshVolumes returns, but the question about the volume is
        // not, so its count is waited for.
        QTRY_COMPARE(asked->load(), 1);
    }

    // Each volume is shown as it answers; one that cannot be entered or does not answer says
    // why and cannot be picked, and a mounted file leaves the selector.
    void VolumesShowTheirAnswers() {
        const TempDir temp;
        const QString base = MakeFolder(QString::fromStdString(temp.Path().string()), ".");
        const QString ready = MakeFolder(base, "ready");
        const QString labelled = MakeFolder(base, "labelled");
        const QString denied = MakeFolder(base, "denied");
        // A folder on disk like the others; only the ENOTDIR answered for it below makes it count
        // as a mounted file.
        const QString file = MakeFolder(base, "file");
        const QString silent = MakeFolder(base, "silent");
        const CurrentDirectory current(ready);
        TSetupDialog dialog(
            nullptr, Volumes({ready, labelled, denied, file, silent}), [](const MountPoint& mount) {
                const QString name = QFileInfo(QFile::decodeName(mount.Path)).fileName();
                if (name == "silent") {
                    // A question that fails answers nothing, as one past its
                    // limit does.
                    throw std::runtime_error("no answer");
                }
                // The state follows from the folder's name: "denied" gives EACCES and not ready,
                // while "ready" and "labelled" give error 0 and ready, the latter with a label.
                const int error = name == "denied" ? EACCES : name == "file" ? ENOTDIR : 0;
                return VolumeState{error == 0, error, name == "labelled" ? "Архив" : ""};
            });
        DirectoryPicker& picker = *dialog.SaveToDirPicker;
        picker.RefreshVolumes();
        QComboBox& drives = *dialog.SaveToDriveBox;
        const auto* items = qobject_cast<QStandardItemModel*>(drives.model());
        QVERIFY(items != nullptr);
        // Finds the item by the root kept as its data, since the text gains a label or a reason
        // and the row can shift when "file" is taken out.
        auto item = [&](const QString& root) { return items->item(drives.findData(root)); };

        // Five volumes were listed; four remain once the answer for "file" has arrived.
        QTRY_COMPARE(drives.count(), 4);
        QTRY_COMPARE(item(silent)->text(), silent + " — не отвечает");
        QTRY_COMPARE(item(denied)->text(), denied + " — недоступен");
        QTRY_COMPARE(item(labelled)->text(), labelled + " [Архив]");
        QCOMPARE(item(ready)->text(), ready);
        QCOMPARE(drives.findData(file), -1);
        QVERIFY(item(ready)->isEnabled() && item(labelled)->isEnabled());
        QVERIFY(!item(silent)->isEnabled() && !item(denied)->isEnabled());
        QVERIFY(item(silent)->toolTip().contains("не отвечает"));
        QVERIFY(item(denied)->toolTip().contains("Нет доступа"));

        QStringList errors;
        connect(&picker, &DirectoryPicker::EnterFailed,
                [&errors](const QString& message) { errors.append(message); });
        // Their items are disabled, so the selector offers no way to pick them; the picker is
        // called directly to see that it refuses too.
        picker.PickVolume(silent);
        picker.PickVolume(denied);
        QCOMPARE(errors,
                 QStringList({QStringLiteral("Том \"%1\" не отвечает").arg(silent),
                              QStringLiteral("Нет доступа к каталогу \"%1\"").arg(denied)}));
        // Neither refusal moved anything: picker and selector both still stand on the volume they
        // started from.
        QCOMPARE(picker.VolumeRoot(), ready);
        QCOMPARE(drives.currentData().toString(), ready);
        // A volume that answered can still be entered after the two refusals.
        picker.PickVolume(labelled);
        QCOMPARE(picker.Directory(), labelled);
    }
};

NETCARRY_QT_SUITE(DirectoryPickerTest);

#include "DirectoryPickerTest.moc"
