/*
 * Drives a real FileDialog over a temporary folder filled with known files, and checks what it
 * lists, what it accepts and what it refuses. Listing finishes through the event loop, so a test
 * first waits in Listed and only then reads rows, selects or types. Tests that need a choice go
 * through Run: it queues a callback, opens the dialog modally, and the callback plays the user
 * inside that modal loop. A dialog that accepted has closed by itself, and one still visible has
 * refused, which is how Run tells the two apart.
 */
#include "window/filedialog/FileDialog.h"

#include "support/QtSuites.h"
#include "support/TempDir.h"
#include "window/filedialog/FolderModel.h"
#include "window/filedialog/LocalFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {

// A temporary folder with files and folders to choose from.
struct Folder {
    // Dir and Root are set up before this body runs, so paths can be built here. The folders come
    // first because Make does not create the folder a file goes into: "sub/inner.bin" needs "sub"
    // to be there.
    Folder() {
        for (const QString folder : {"sub", "Beta", ".hidden-folder"}) {
            QDir(Root).mkpath(folder);
        }
        Make("one.bin", 20000);
        Make("Alpha.txt", 3);
        Make("фильм.avi", 300);
        Make(".hidden");
        Make("sub/inner.bin");
    }
    // A failed QVERIFY marks the test as failed but returns from Make alone, so the caller carries
    // on. The file is flushed and closed when `file` goes out of scope, so its size is right once
    // Make returns.
    void Make(const QString& relative, int size = 0) const {
        QFile file(Path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    // Joins text without cleaning it: Path(".") ends in "/.", so a caller comparing with the
    // dialog's paths has to clean it.
    QString Path(const QString& relative) const { return Root + '/' + relative; }

    // Must stay declared above Root, which is initialised from it; members are built in order of
    // declaration.
    TempDir Dir;
    const QString Root = QString::fromStdString(Dir.Path().string());
};

// Keeps the event loop running until the dialog reports this folder, or gives false after 5
// seconds. The comparison is of plain text, so `folder` has to be written as the dialog reports
// it, without a trailing slash or "..".
bool Listed(const FileDialog& dialog, const QString& folder) {
    return QTest::qWaitFor([&] { return dialog.ListedFolder() == folder; }, 5000);
}

// Reads the rows from top to bottom, so comparing the result checks the sorting as well as the
// contents.
QStringList Names(const FileDialog& dialog) {
    QStringList names;
    for (int row = 0; row < dialog.Entries->rowCount(); ++row) {
        names << dialog.Entries->At(row).Name;
    }
    return names;
}

// Adds each whole row to the selection instead of replacing it, so several names end up selected
// together. The names must already be listed, since rows are looked up by name.
void Select(FileDialog& dialog, const QStringList& names) {
    QItemSelectionModel& selection = *dialog.FolderView->selectionModel();
    for (const QString& name : names) {
        selection.select(dialog.Entries->index(dialog.Entries->RowOf(name), 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// What a run of the dialog gave: the choice, or nothing with the reason it showed.
struct Outcome {
    // Stays without a value when the dialog was cancelled.
    std::optional<QStringList> Chosen;
    // Stays empty when the dialog closed with a choice.
    QString Refusal;
};

// Runs the dialog modally in `folder`; `answer` acts on it once its folder is listed. A dialog
// still open after the answer refused it, and is cancelled.
Outcome Run(FileDialog& dialog, const QString& folder, std::function<void(FileDialog&)> answer) {
    // The local is captured by reference in the timer's callback, which works because Choose does
    // not return until the dialog has closed.
    Outcome outcome;
    dialog.SetDirectory(folder);
    // Queued before Choose blocks: the callback can run only once the modal loop has started, and
    // nothing after Choose could answer the dialog.
    QTimer::singleShot(0, &dialog, [&] {
        // The folder is cleaned for the comparison because Listed wants the exact text.
        if (!Listed(dialog, QDir::cleanPath(folder))) {
            outcome.Refusal = "not listed: " + dialog.StatusLabel->text();
        } else {
            answer(dialog);
        }
        // Accepting hides the dialog, so a visible one did not take the answer.
        if (dialog.isVisible()) {
            QTest::qWait(1); // a folder entered instead is listed in the meantime
            // Added to the text rather than replacing it, so a "not listed" reason set above is
            // kept.
            outcome.Refusal += dialog.StatusLabel->text();
            // Ends the modal loop; without it Choose would go on waiting and the test would hang.
            dialog.reject();
        }
    });
    outcome.Chosen = dialog.Choose();
    return outcome;
}

// setText replaces whatever a selection or an earlier step left in the field, and Return goes to
// the field itself, as it would from a user.
void Type(FileDialog& dialog, const QString& text) {
    dialog.NameEdit->setText(text);
    QTest::keyClick(dialog.NameEdit, Qt::Key_Return);
}

} // namespace

class FileDialogTest final : public QObject {
    Q_OBJECT

private slots:
    // Folders first, then files, each by name regardless of case; hidden entries left out; a
    // file's size as the program writes sizes, and its time.
    void ListsAFolder() {
        Folder f;
        FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы");
        dialog.SetDirectory(f.Root);
        // Shown without a modal loop, since this test reads the dialog and chooses nothing.
        dialog.show();
        QVERIFY(Listed(dialog, f.Root));
        QCOMPARE(Names(dialog), (QStringList{"Beta", "sub", "Alpha.txt", "one.bin", "фильм.avi"}));
        // Takes a cell's display text by entry name, so the checks below do not depend on row
        // numbers.
        const auto shown = [&](const QString& name, int column) {
            return dialog.Entries->index(dialog.Entries->RowOf(name), column).data().toString();
        };
        // 20000 / 1024 is 19.53, and the fraction is dropped instead of being rounded up to 20.
        QCOMPARE(shown("one.bin", FolderModel::SizeColumn), QString("19Кб"));
        // A folder's size cell is empty, not zero.
        QCOMPARE(shown("sub", FolderModel::SizeColumn), QString());
        // The expected time is read back from the file, so the check does not depend on when the
        // test runs.
        QCOMPARE(shown("one.bin", FolderModel::ModifiedColumn),
                 QFileInfo(f.Path("one.bin")).lastModified().toString("dd.MM.yyyy hh:mm"));
        QCOMPARE(dialog.Entries->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("Имя"));
        QCOMPARE(dialog.FilterBox->currentText(), QString("Все файлы (*)"));
        QCOMPARE(dialog.LocationEdit->text(), f.Root);
        QCOMPARE(QApplication::focusWidget(), dialog.NameEdit);

        // A click on a header sorts by that column; folders stay first.
        dialog.FolderView->sortByColumn(FolderModel::SizeColumn, Qt::DescendingOrder);
        // The files go 20000, 300, 3 bytes. The folders have no size to differ by and come in
        // reverse name order, so the descending direction applies to them too, though they stay
        // above the files.
        QCOMPARE(Names(dialog), (QStringList{"sub", "Beta", "one.bin", "фильм.avi", "Alpha.txt"}));
    }

    // What each mode takes from the name field and the list.
    void Choices_data() {
        // The mode travels through the table as an int and is cast back to FileDialogMode in
        // Choices.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("typed");      // replaces the field's text when not empty
        QTest::addColumn<QStringList>("chosen"); // relative to the folder; empty: refused
        QTest::addColumn<QString>("refusal");
        const int open = int(FileDialogMode::OpenFiles);
        const int save = int(FileDialogMode::SaveFile);
        const int folder = int(FileDialogMode::ChooseFolder);
        // Selected in the opposite order to the one expected: the choice does not follow the order
        // of selecting.
        QTest::newRow("open: two selected")
            << open << QStringList{"фильм.avi", "one.bin"} << QString()
            << QStringList{"one.bin", "фильм.avi"} << QString();
        QTest::newRow("open: a name typed")
            << open << QStringList{} << "Alpha.txt" << QStringList{"Alpha.txt"} << QString();
        QTest::newRow("open: a path typed") << open << QStringList{} << "sub/inner.bin"
                                            << QStringList{"sub/inner.bin"} << QString();
        // Both files exist, yet the text is refused: with nothing selected, quotes do not split it
        // into names, and no file has that whole text as its name.
        QTest::newRow("open: quotes typed are one name")
            << open << QStringList{} << "\"one.bin\" \"Alpha.txt\"" << QStringList{} << "не найден";
        QTest::newRow("open: a missing file")
            << open << QStringList{} << "nope.bin" << QStringList{} << "не найден";
        QTest::newRow("save: a new name")
            << save << QStringList{} << "new.bin" << QStringList{"new.bin"} << QString();
        // The dialog closes with the existing file's path and shows no refusal of its own.
        QTest::newRow("save: a file there, taken as it is")
            << save << QStringList{} << "one.bin" << QStringList{"one.bin"} << QString();
        QTest::newRow("save: a selected file") << save << QStringList{"Alpha.txt"} << QString()
                                               << QStringList{"Alpha.txt"} << QString();
        // A new file may be missing, but the folder it goes into may not.
        QTest::newRow("save: in a folder that is not there")
            << save << QStringList{} << "nope/new.bin" << QStringList{} << "не существует";
        // The "." becomes the shown folder itself once Choices has cleaned the path. The list
        // cannot be left empty here, because an empty one means a refusal.
        QTest::newRow("folder: the folder shown")
            << folder << QStringList{} << QString() << QStringList{"."} << QString();
        QTest::newRow("folder: a selected folder")
            << folder << QStringList{"Beta"} << QString() << QStringList{"Beta"} << QString();
        // The file exists, so the refusal has to say that it is not a folder rather than that it
        // is missing.
        QTest::newRow("folder: a file typed")
            << folder << QStringList{} << "one.bin" << QStringList{} << "не является каталогом";
    }
    void Choices() {
        QFETCH(int, mode);
        QFETCH(QStringList, selected);
        QFETCH(QString, typed);
        QFETCH(QStringList, chosen);
        QFETCH(QString, refusal);
        Folder f;
        FileDialog dialog(FileDialogMode(mode), "Диалог");
        const Outcome outcome = Run(dialog, f.Root, [&](FileDialog& d) {
            // Selecting comes before typing, so that typed text has the last word in the field.
            Select(d, selected);
            if (!typed.isEmpty()) {
                d.NameEdit->setText(typed);
            }
            // In a row with nothing typed, Return confirms the selection, or the shown folder when
            // nothing is selected either.
            QTest::keyClick(d.NameEdit, Qt::Key_Return);
        });
        QStringList expected;
        for (const QString& name : chosen) {
            // Cleaning turns Path(".") into the folder's own path and leaves the plain names as
            // they are.
            expected << QDir::cleanPath(f.Path(name));
        }
        if (chosen.isEmpty()) {
            QCOMPARE(outcome.Chosen, std::nullopt);
            // Compares a part of the message, so the text around it, such as the path, may vary.
            QVERIFY2(outcome.Refusal.contains(refusal), qPrintable(outcome.Refusal));
        } else {
            QCOMPARE(outcome.Refusal, QString());
            QCOMPARE(outcome.Chosen, std::optional<QStringList>(expected));
        }
    }

    // A folder typed, or activated in the list, is entered; a file activated is chosen.
    void FoldersAreEntered() {
        Folder f;
        FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы");
        const Outcome outcome = Run(dialog, f.Root, [&](FileDialog& d) {
            // "sub" is a folder, so Return enters it and the dialog stays open, even though the
            // mode is for choosing files.
            Type(d, "sub");
            // A failed check in this callback leaves the callback alone. Run then finds the dialog
            // open and cancels it, so the test ends instead of hanging.
            QVERIFY(Listed(d, f.Path("sub")));
            // Entering a folder empties the field; a leftover "sub" would be looked for inside
            // "sub" at the next Return.
            QCOMPARE(d.NameEdit->text(), QString());
            QCOMPARE(Names(d), QStringList{"inner.bin"});
            // Alt+Up works while the name field has the focus and goes to the parent folder.
            QTest::keyClick(d.NameEdit, Qt::Key_Up, Qt::AltModifier);
            QVERIFY(Listed(d, f.Root));
            // The signal is emitted directly because whether one click or two activates a row
            // depends on the platform's style.
            emit d.FolderView->activated(d.Entries->index(d.Entries->RowOf("Beta"), 0));
            QVERIFY(Listed(d, f.Path("Beta")));
            d.UpButton->click();
            QVERIFY(Listed(d, f.Root));
            // Nothing named: the button opens the folder under the cursor.
            d.NameEdit->clear();
            d.FolderView->setCurrentIndex(d.Entries->index(d.Entries->RowOf("sub"), 0));
            // Making a row current also selects it, so the field is emptied once more to be sure
            // that nothing is named when the button is pressed.
            d.NameEdit->clear();
            d.AcceptButton->click();
            QVERIFY(Listed(d, f.Path("sub")));
            d.EnterFolder(f.Root);
            QVERIFY(Listed(d, f.Root));
            // Activating a file closes the dialog with it, so this has to be the last step.
            emit d.FolderView->activated(d.Entries->index(d.Entries->RowOf("one.bin"), 0));
        });
        QCOMPARE(outcome.Chosen, std::optional<QStringList>(QStringList{f.Path("one.bin")}));
    }

    // A folder that cannot be listed is reported and the dialog stays where it was.
    void AFolderThatCannotBeListed() {
        Folder f;
        FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы");
        // The outcome is not used: the dialog is still open after the failed entry, and Run
        // cancels it.
        Run(dialog, f.Root, [&](FileDialog& d) {
            d.EnterFolder(f.Path("gone"));
            // The failure is awaited through the event loop, like a listing.
            QVERIFY(
                QTest::qWaitFor([&] { return d.StatusLabel->text().contains("не существует"); }));
            // Both the listed folder and the location field must still show the old folder, so the
            // user never sees one folder's path above another's entries.
            QCOMPARE(d.ListedFolder(), f.Root);
            QCOMPARE(d.LocationEdit->text(), f.Root);
        });
    }

    // The folder and the first name chosen are kept for the next use, and the folder is listed
    // afresh when the dialog is shown again.
    void KeepsTheChoiceForTheNextUse() {
        Folder f;
        FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы");
        // The typed path is split on acceptance: "sub" becomes the dialog's folder and "inner.bin"
        // stays in the field.
        Run(dialog, f.Root, [&](FileDialog& d) { Type(d, "sub/inner.bin"); });
        QCOMPARE(dialog.Directory(), f.Path("sub"));
        QCOMPARE(dialog.NameEdit->text(), QString("inner.bin"));
        // Joins the kept folder and the kept name back into the full path that was chosen.
        QCOMPARE(dialog.Proposed(), QStringList{f.Path("sub/inner.bin")});
        // Created while the dialog is closed, so it can appear below only if the folder is read
        // again.
        f.Make("sub/later.bin");
        QStringList names;
        Run(dialog, f.Path("sub"), [&](FileDialog& d) { names = Names(d); });
        QCOMPARE(names, (QStringList{"inner.bin", "later.bin"}));
    }

    // A mount point in a folder is asked on its own volume: listed at once, its facts later.
    void AMountPointIsAskedOnItsOwnVolume() {
        Folder f;
        std::vector<std::unique_ptr<FolderSource>> sources;
        const QByteArray root = QFile::encodeName(f.Root);
        // Stands in for the system's mount table. "Beta" is an ordinary folder on the disk and is
        // only declared an sshfs mount here, so no real mount is needed. `root` is captured by
        // value, so the function does not depend on this scope.
        sources.push_back(std::make_unique<LocalFolders>([root] {
            return std::vector<MountPoint>{{"/", "ext4", "/dev/sda1"},
                                           {root + "/Beta", "fuse.sshfs", "host:/"}};
        }));
        // The sources are moved in, so the dialog owns them from here on.
        FileDialog dialog(FileDialogMode::OpenFiles, "Открыть файлы", std::move(sources));
        dialog.SetDirectory(f.Root);
        dialog.show();
        QVERIFY(Listed(dialog, f.Root));
        const int beta = dialog.Entries->RowOf("Beta");
        QVERIFY(beta >= 0);
        // Checked before waiting for the facts: the entry must count as a folder from the start,
        // or it would be sorted among the files.
        QVERIFY(dialog.Entries->At(beta).IsFolder);
        QVERIFY(QTest::qWaitFor(
            [&] { return dialog.Entries->At(beta).Status == FolderItem::State::Known; }, 5000));
        // The late facts must not move any row; the row number in `beta` was also used on that
        // condition.
        QCOMPARE(Names(dialog), (QStringList{"Beta", "sub", "Alpha.txt", "one.bin", "фильм.avi"}));
    }
};

// The .moc include below is needed because a class with Q_OBJECT defined in a .cpp file has its
// generated code compiled along with it.
NETCARRY_QT_SUITE(FileDialogTest);
#include "FileDialogTest.moc"
