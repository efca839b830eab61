#include "SetupTestSupport.h"
#include "support/QtSuites.h"
#include "support/TempDir.h"
#include "window/setup/DirectoryListBox.h"
#include "window/setup/MountedVolumes.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <stdexcept>

// The drive selector, directory list and directory label of the setup dialog, with folders of a
// temporary directory standing in for volumes.
class DirectoryPickerTest final : public QObject {
    Q_OBJECT

private:
    static QStringList Rows(const DirectoryListBox& list) {
        QStringList rows;
        for (int row = 0; row < list.count(); ++row) {
            rows.append(list.item(row)->text());
        }
        return rows;
    }

private slots:
    void MountedVolumesHoldTheCurrentDirectory() {
        QStringList roots;
        for (const MountPoint& volume : MountedVolumes()) {
            roots.append(QFile::decodeName(volume.Path));
        }
        QCOMPARE(VolumeRootOf(roots, QDir::currentPath()).isEmpty(), false);
    }

    void PathSelectsTheVolumeThatHoldsItMostClosely_data() {
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("volume");
        QTest::newRow("outer volume") << "vol/x"
                                      << "vol";
        QTest::newRow("volume inside a volume") << "vol/inner/x"
                                                << "vol/inner";
        QTest::newRow("volume root itself") << "vol/inner"
                                            << "vol/inner";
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
        TSetupDialog dialog(nullptr, Volumes({"/", outer, inner}));
        const QString root = volume.isEmpty() ? QStringLiteral("/") : base + "/" + volume;

        dialog.SaveToDirPicker->SetDirectory(directory);

        QCOMPARE(dialog.SaveToDirPicker->VolumeRoot(), root);
        QCOMPARE(dialog.SaveToDriveBox->currentText(), root);
        QCOMPARE(dialog.SaveToDirBox->FolderAt(0), root);
        QCOMPARE(dialog.SaveToDirPicker->Directory(), directory);
    }

    void ListShowsTheChainThenTheSubfolders() {
        const TempDir temp;
        const QString volume = MakeFolder(QString::fromStdString(temp.Path().string()), "vol");
        const QString directory = MakeFolder(volume, "a/b");
        for (const char* name : {"e", "c", "D", ".hidden"}) {
            MakeFolder(directory, name);
        }
        QFile(directory + "/file.txt").open(QIODevice::WriteOnly);
        TSetupDialog dialog(nullptr, Volumes({volume}));

        dialog.SaveToDirPicker->SetDirectory(directory + "/");

        QCOMPARE(Rows(*dialog.SaveToDirBox), QStringList({volume, "a", "b", "c", "D", "e"}));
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
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // A double click on a subfolder enters it; one on the root goes back up.
        QListWidget& list = *dialog.SaveToDirBox;
        auto doubleClick = [&list](int row) {
            // Qt Test's double click alone lacks the first press that the view waits for.
            const QPoint at = list.visualItemRect(list.item(row)).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        };
        doubleClick(2);
        QCOMPARE(dialog.SaveToDirPicker->Directory(), directory);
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
        QVERIFY(QDir(gone).removeRecursively());

        dialog.SaveToDirPicker->EnterFolder(gone);

        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().contains(gone), qPrintable(errors.front()));
        QCOMPARE(dialog.SaveToDirPicker->Directory(), volume);
        QCOMPARE(Rows(*dialog.SaveToDirBox), QStringList({volume}));
    }

    void EachVolumeKeepsItsDirectory() {
        const TempDir temp;
        const QString base = MakeFolder(QString::fromStdString(temp.Path().string()), ".");
        const QString first = MakeFolder(base, "v1");
        const QString second = MakeFolder(base, "v2");
        const QString start = MakeFolder(first, "start");
        const QString chosen = MakeFolder(second, "chosen");
        const CurrentDirectory current(start);
        TSetupDialog dialog(nullptr, Volumes({first, second}));
        DirectoryPicker& picker = *dialog.SaveToDirPicker;
        picker.RefreshVolumes(); // as each opening does
        QCOMPARE(picker.Directory(), start); // the volume of the current directory starts there
        auto pick = [&dialog](const QString& root) {
            const int index = dialog.SaveToDriveBox->findText(root);
            dialog.SaveToDriveBox->setCurrentIndex(index);
            emit dialog.SaveToDriveBox->activated(index);
        };

        pick(second);
        QCOMPARE(picker.Directory(), second); // any other volume at its root
        picker.EnterFolder(chosen);
        pick(first);
        QCOMPARE(picker.Directory(), start);
        pick(second);
        QCOMPARE(picker.Directory(), chosen);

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
        const QString path = target == "outside" ? base + "/outside" : volume + "/" + target;

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dialog.SaveToDirPicker->SetDirectory(path));

        QCOMPARE(dialog.SaveToDirPicker->Directory(), shown);
        QVERIFY(LabelShows(dialog.SaveToDirLabel->text(), shown));
    }
};

NETCARRY_QT_SUITE(DirectoryPickerTest);

#include "DirectoryPickerTest.moc"
