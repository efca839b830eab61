// The program's own file dialogs, driven as a user would through the real seam.
#include "QueueFixture.h"
#include "platform/qt/QtPrompts.h"
#include "support/QtSuites.h"
#include "window/filedialog/FileDialog.h"
#include "window/filedialog/FolderModel.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {

// Runs `answer` on the modal file dialog with this title once it is shown and has listed its
// folder. A dialog still open after the answer refused it: its reason is noted in `refusals`
// and it is cancelled, so that a failing test ends instead of waiting.
void WhenShown(const QString& title, std::function<void(FileDialog&)> answer, QStringList& refusals,
               int tries = 2000) {
    QTimer::singleShot(1, [=, &refusals] {
        auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->windowTitle() == title &&
            dialog->ListedFolder() == dialog->Directory()) {
            answer(*dialog);
            if (dialog->isVisible()) {
                refusals << dialog->StatusLabel->text();
                dialog->reject();
            }
        } else if (tries > 0) {
            WhenShown(title, answer, refusals, tries - 1);
        }
    });
}

// Selects the rows of these names in the dialog's list.
void Select(FileDialog& dialog, const QStringList& names) {
    QItemSelectionModel& selection = *dialog.FolderView->selectionModel();
    selection.clearSelection();
    for (const QString& name : names) {
        const int row = dialog.Entries->RowOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        selection.select(dialog.Entries->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Types the text into the dialog's name field (set on the field: Qt Test cannot type Cyrillic
// keys) and presses Enter; an empty text leaves the field as it is.
void Confirm(FileDialog& dialog, const QString& typed = {}) {
    if (!typed.isEmpty()) {
        dialog.NameEdit->setText(typed);
    }
    QTest::keyClick(dialog.NameEdit, Qt::Key_Return);
}

// A window with the real dialogs, which start in the folders "from" and "to" of a temporary
// folder.
struct RealDialogs {
    RealDialogs() {
        QDir(Root).mkpath("from");
        QDir(Root).mkpath("to");
        Window.Settings.AutoSave = false;
        Window.Settings.SourcePath = (Root + "/from/").toUtf8();
        Window.Settings.SaveToPath = (Root + "/to/").toUtf8();
    }

    void Make(const QString& relative, int size = 0) const {
        QFile file(Root + '/' + relative);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }

    // Runs the choice with `sources` selected in the open dialog and `target` typed into the
    // save dialog (empty: its proposal taken); the name the save dialog proposed.
    QString Choose(const QStringList& sources, const QString& target) {
        QString proposed;
        WhenShown(
            "Открыть файлы",
            [&](FileDialog& open) {
                WhenShown(
                    "Сохранить файл",
                    [&](FileDialog& save) {
                        proposed = save.NameEdit->text();
                        Confirm(save, target);
                    },
                    Refusals);
                Select(open, sources);
                Confirm(open);
            },
            Refusals);
        Chosen = Window.ChooseFiles(false);
        return proposed;
    }

    TempDir Dir;
    const QString Root = QString::fromStdString(Dir.Path().string());
    QtPrompts Prompts;
    TMainWndForm Window{Prompts};
    QStringList Refusals;
    bool Chosen = false;
};

} // namespace

class RealDialogTest final : public QObject {
    Q_OBJECT

private slots:
    // Two sources chosen in the open dialog, an existing file as the first one's target in the
    // save dialog: accepted without a question, both files queued.
    void ChooseTwoFilesAndATarget() {
        RealDialogs f;
        f.Make("from/one.bin", 20000);
        f.Make("from/фильм.avi", 300);
        f.Make("to/part.bin", 10); // a partial copy, to be continued
        const QString proposed = f.Choose({"one.bin", "фильм.avi"}, "part.bin");
        QCOMPARE(f.Refusals, QStringList{});
        QVERIFY(f.Chosen);
        QCOMPARE(proposed, QString("one.bin"));
        QCOMPARE(f.Window.Queue.Count(), 2);
        const QStringList names{"one.bin", "фильм.avi"};
        for (int i = 0; i < 2; ++i) {
            const QueueEntry& entry = f.Window.Queue.At(i);
            QCOMPARE(entry.InFile, (f.Root + "/from/" + names[i]).toUtf8());
            QCOMPARE(entry.OutFile,
                     (i == 0 ? f.Root + "/to/part.bin" : f.Root + "/to/" + names[i]).toUtf8());
            QCOMPARE(entry.SizeFile, i == 0 ? QString("19Кб") : QString("300б"));
        }
        QCOMPARE(f.Window.Settings.SourcePath, f.Root + "/from/");
        QCOMPARE(f.Window.Settings.SaveToPath, f.Root + "/to/");
    }

    // A `"` is part of a name: chosen with another file in the open dialog (whose field then
    // reads as the dialog writes a choice of two), proposed in the save dialog, and typed there.
    void QuotesInNames_data() {
        QTest::addColumn<QString>("typedTarget"); // empty: the proposal accepted
        QTest::addColumn<QString>("targetName");
        QTest::newRow("proposed") << QString() << "q\"1.bin";
        QTest::newRow("typed") << "q\"2.bin"
                               << "q\"2.bin";
    }
    void QuotesInNames() {
        QFETCH(QString, typedTarget);
        QFETCH(QString, targetName);
        RealDialogs f;
        for (const QString name : {"q\"1.bin", "x.bin", "1.bin"}) {
            f.Make("from/" + name);
        }
        const QString proposed = f.Choose({"q\"1.bin", "x.bin"}, typedTarget);
        QVERIFY(f.Chosen);
        QCOMPARE(f.Refusals, QStringList{});
        QCOMPARE(proposed, QString("q\"1.bin"));
        QCOMPARE(f.Window.Queue.Count(), 2);
        QCOMPARE(f.Window.Queue.At(0).InFile, (f.Root + "/from/q\"1.bin").toUtf8());
        QCOMPARE(f.Window.Queue.At(0).OutFile, (f.Root + "/to/" + targetName).toUtf8());
        QCOMPARE(f.Window.Queue.At(1).InFile, (f.Root + "/from/x.bin").toUtf8());
        QCOMPARE(f.Window.Queue.At(1).OutFile, (f.Root + "/to/x.bin").toUtf8());
    }
};

NETCARRY_QT_SUITE(RealDialogTest);
#include "RealDialogTest.moc"
