// The real file dialog in this process, inside the hung-mount fixture
// (tests/support/HungMount.sh): a folder that holds a share whose daemon is stopped, beside an
// answering folder. Each test is bounded by the test run's time limit: a wait on the share would
// hold it there. The questions left hanging on the share stay behind when the process ends: were
// its end to wait for one of them, the run would pass its time limit.
#include "../../platform/volumes/EventLoopWait.h"
#include "window/filedialog/FileDialog.h"
#include "window/filedialog/FolderModel.h"
#include "window/filedialog/PlacesBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Env(const char* name) {
    return QFile::decodeName(qgetenv(name));
}

class FileDialogBesideHungMount : public ::testing::Test {
protected:
    void SetUp() override {
        if (Mount.isEmpty()) {
            GTEST_SKIP() << "not run inside the hung-mount fixture";
        }
    }

    // Shows `dialog` in `folder` and waits for its list.
    static void ShowIn(FileDialog& dialog, const QString& folder) {
        dialog.SetDirectory(folder);
        dialog.show();
        ASSERT_TRUE(ServeEventsUntil([&] { return dialog.ListedFolder() == folder; }))
            << dialog.StatusLabel->text().toStdString();
    }
    static FolderItem::State StateOf(const FileDialog& dialog, const QString& name) {
        const int row = dialog.Entries->RowOf(name);
        return row >= 0 ? dialog.Entries->At(row).Status : FolderItem::State::Unreachable;
    }
    static QString SizeShown(const FileDialog& dialog, const QString& name) {
        const int row = dialog.Entries->RowOf(name);
        return row >= 0 ? dialog.Entries->index(row, FolderModel::SizeColumn).data().toString()
                        : QString();
    }

    const QString Mount = Env("NETCARRY_HUNG_MOUNT");
    const QString Sibling = Env("NETCARRY_HUNG_SOURCE");
    const QString Holder = QDir::cleanPath(Mount + "/..");
    const QString MountName = Mount.section('/', -1);
    const QString SiblingName = Sibling.section('/', -1);
};

// The folder that holds the share lists its other entries; the share shows as not answering.
TEST_F(FileDialogBesideHungMount, TheShareHolderListsItsOtherEntries) {
    FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы");
    ShowIn(dialog, Holder);
    EXPECT_GE(dialog.Entries->RowOf(SiblingName), 0);
    ASSERT_GE(dialog.Entries->RowOf(MountName), 0);
    ASSERT_TRUE(ServeEventsUntil(
        [&] { return StateOf(dialog, MountName) == FolderItem::State::NotAnswering; }));
    EXPECT_EQ(SizeShown(dialog, MountName), QString("не отвечает"));
    EXPECT_FALSE(dialog.Entries->flags(dialog.Entries->index(dialog.Entries->RowOf(MountName), 0))
                     .testFlag(Qt::ItemIsEnabled));

    // The sidebar offers the share, and shows it as not answering too.
    const int place = dialog.Places->RowOf(Mount);
    ASSERT_GE(place, 0);
    EXPECT_TRUE(ServeEventsUntil(
        [&] { return dialog.Places->item(place)->text().endsWith("— не отвечает"); }));
}

// Once the share was visited, listings go on: the sibling folder, the holder again, and a dialog
// opened later.
TEST_F(FileDialogBesideHungMount, ListingsAfterVisitingTheShareStillWork) {
    FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы");
    ShowIn(dialog, Holder);
    dialog.EnterFolder(Mount);
    ASSERT_TRUE(
        ServeEventsUntil([&] { return dialog.StatusLabel->text().contains("не отвечает"); }));
    EXPECT_EQ(dialog.ListedFolder(), Holder) << "the dialog stays where it was";

    dialog.EnterFolder(Sibling);
    ASSERT_TRUE(ServeEventsUntil([&] { return dialog.ListedFolder() == Sibling; }));
    ASSERT_GE(dialog.Entries->RowOf("file.bin"), 0);
    EXPECT_EQ(SizeShown(dialog, "file.bin"), QString("4096б"));
    EXPECT_GE(dialog.Entries->RowOf("sub"), 0);
    dialog.hide();

    FileDialog later(FileDialogMode::SaveFile, "Сохранить файл");
    ShowIn(later, Holder);
    EXPECT_GE(later.Entries->RowOf(SiblingName), 0);
    EXPECT_TRUE(ServeEventsUntil(
        [&] { return StateOf(later, MountName) == FolderItem::State::NotAnswering; }));
    later.EnterFolder(Sibling + "/sub");
    EXPECT_TRUE(ServeEventsUntil([&] { return later.ListedFolder() == Sibling + "/sub"; }));
}

// A dialog that starts on the share (the folder last chosen was there) says so, and the
// sidebar still leads elsewhere.
TEST_F(FileDialogBesideHungMount, ADialogStartingOnTheShareSaysSo) {
    FileDialog dialog(FileDialogMode::SaveFile, "Сохранить файл");
    dialog.SetDirectory(Mount + "/sub");
    dialog.show();
    ASSERT_TRUE(
        ServeEventsUntil([&] { return dialog.StatusLabel->text().contains("не отвечает"); }));
    EXPECT_EQ(dialog.Entries->rowCount(), 0);
    const int root = dialog.Places->RowOf("/");
    ASSERT_GE(root, 0);
    emit dialog.Places->itemClicked(dialog.Places->item(root));
    EXPECT_TRUE(ServeEventsUntil([&] { return dialog.ListedFolder() == "/"; }));
}

// A name typed on the share is refused within the limit, and the dialog stays open.
TEST_F(FileDialogBesideHungMount, ANameOnTheShareIsRefused) {
    FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы");
    ShowIn(dialog, Holder);
    dialog.NameEdit->setText(MountName + "/file.bin");
    QTest::keyClick(dialog.NameEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.StatusLabel->text().contains("не отвечает"))
        << dialog.StatusLabel->text().toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
