// A file dialog between uses does not watch its folder, yet shows it as it is when opened.
#include "window/FolderWatch.h"

#include "support/QtSuites.h"
#include "support/TempDir.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>
#include <fstream>

// Takes one QFileDialog with a FolderWatch through a hidden and a shown phase, writing a file in
// each and counting the rows of the dialog's own file model.
class FolderWatchTest final : public QObject {
    Q_OBJECT

private slots:
    void FilesWrittenWhileHiddenAreListedOnceShownAndLaterOnesWhileShown() {
        TempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        std::ofstream(dir.File("before.avi")) << 1;
        QFileDialog dialog(nullptr, QStringLiteral("Сохранить файл"), folder);
        // Qt's own dialog is needed, since the test reads its QFileSystemModel child.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        new FolderWatch(dialog);
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model != nullptr);
        const auto rows = [&] { return model->rowCount(model->index(folder)); };
        // The model fills in asynchronously, so the count is polled while events run.
        QTRY_COMPARE(rows(), 1);
        // No such file is created, so the name adds no row to the later counts.
        dialog.selectFile(QStringLiteral("chosen.avi"));

        std::ofstream(dir.File("copied-meanwhile.avi")) << 1;
        dialog.show();
        QTRY_COMPARE(rows(), 2);
        // Showing the dialog must keep both the folder and the name selected while it was hidden.
        QCOMPARE(dialog.directory().absolutePath(), folder);
        QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), QString("chosen.avi"));

        // The third row has to appear without another show().
        std::ofstream(dir.File("copied-now.avi")) << 1;
        QTRY_COMPARE(rows(), 3);
    }
};

NETCARRY_QT_SUITE(FolderWatchTest);
#include "FolderWatchTest.moc"
