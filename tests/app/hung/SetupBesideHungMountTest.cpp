// The real setup dialog and the size probe in this process, beside the fixture's share whose
// daemon is stopped. Each test is bounded by the test run's time limit: a wait on the share
// would hold it there.
#include "queue/SizeProbe.h"
#include "settings/Settings.h"
#include "window/setup/DirectoryPicker.h"
#include "window/setup/RunSetupDialog.h"
#include "window/setup/Setupwnd.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QString Env(const char* name) {
    return QFile::decodeName(qgetenv(name));
}

class SetupBesideHungMount : public ::testing::Test {
protected:
    void SetUp() override {
        if (Mount.isEmpty()) {
            GTEST_SKIP() << "not run inside the hung-mount fixture";
        }
    }
    const QString Mount = Env("NETCARRY_HUNG_MOUNT");
    const QString Source = Env("NETCARRY_HUNG_SOURCE");
};

// How the drive selector shows the hung volume while the dialog is open.
struct HungItem {
    bool Listed = false;
    QString Text;
    bool Enabled = true;
};

TEST_F(SetupBesideHungMount, TheDialogOpensWithTheShareShownNotReady) {
    TSetupDialog dialog; // made as the program makes it: the real mount table and questions
    Settings settings;
    settings.SaveToPath = Source.toUtf8();
    HungItem hung;
    QElapsedTimer opening;
    opening.start();
    const SetupPrompts prompts{
        [&](QDialog&) {
            QComboBox& drives = *dialog.SaveToDriveBox;
            const auto* items = qobject_cast<QStandardItemModel*>(drives.model());
            QElapsedTimer open;
            open.start();
            while (open.elapsed() < 10000) {
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                const int index = drives.findData(Mount);
                if (index >= 0 && items->item(index)->text().contains("не отвечает")) {
                    hung = {true, items->item(index)->text(), items->item(index)->isEnabled()};
                    break;
                }
            }
            return int(QDialog::Rejected);
        },
        [](const QString&, const QString&) {}, [](const QString&) {}};

    EXPECT_EQ(RunSetupDialog(dialog, settings, prompts), SetupOutcome::Cancelled);
    ASSERT_TRUE(hung.Listed) << "the share was not shown as not answering";
    EXPECT_EQ(hung.Text, Mount + " — не отвечает");
    EXPECT_FALSE(hung.Enabled);
    EXPECT_EQ(dialog.SaveToDirPicker->Directory(), Source);
}

TEST_F(SetupBesideHungMount, ASaveFolderOnTheShareIsReportedInsteadOfTheDialog) {
    TSetupDialog dialog;
    Settings settings;
    settings.SaveToPath = (Mount + "/sub").toUtf8();
    int shown = 0;
    const SetupPrompts prompts{[&shown](QDialog&) { return ++shown, int(QDialog::Rejected); },
                               [](const QString&, const QString&) {}, [](const QString&) {}};
    try {
        RunSetupDialog(dialog, settings, prompts);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(QString::fromStdString(error.what()).indexOf("не отвечает"), -1) << error.what();
    }
    EXPECT_EQ(shown, 0);
}

TEST_F(SetupBesideHungMount, TheSizeProbeCountsAFileThereAsOneThatDoesNotOpen) {
    EXPECT_EQ(ProbeFileSize(Mount + "/file.bin"), -1);
    EXPECT_EQ(ProbeFileSize(Source + "/file.bin"), 4096);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
