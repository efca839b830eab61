// The real file dialogs (Qt's own widgets, never a desktop's native ones) driven as a user would.
#include "QueueFixture.h"
#include "platform/qt/QtPrompts.h"
#include "support/QtSuites.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace {

// Runs `answer` on the modal file dialog with this title once it is shown.
void WhenShown(const QString& title, std::function<void(QFileDialog&)> answer, int tries = 2000) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->windowTitle() == title) {
            answer(*dialog);
        } else if (tries > 0) {
            WhenShown(title, answer, tries - 1);
        }
    });
}

// Notes and closes any message box that comes up (an overwrite question, a missing file), then
// cancels the file dialog that asked it, so that a failing test ends instead of waiting.
class BoxWatch final {
public:
    BoxWatch() {
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Seen << box->text();
                box->reject();
                QTimer::singleShot(0, [] {
                    if (auto* dialog =
                            qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                        dialog->reject();
                    }
                });
            }
        });
        Timer.start(10);
    }

    QStringList Seen;

private:
    QTimer Timer;
};

// Types the names into the dialog's name field and presses Enter. The text is set on the field:
// Qt Test cannot type Cyrillic keys.
void Choose(QFileDialog& dialog, const QString& names) {
    auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(field != nullptr);
    field->setText(names);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class RealDialogTest final : public QObject {
    Q_OBJECT

private slots:
    // Two sources chosen in the open dialog, an existing file as the first one's target in the
    // save dialog: accepted without a question, both files queued.
    void ChooseTwoFilesAndATarget() {
        TempDir dir;
        const QString root = QString::fromStdString(dir.Path().string());
        QVERIFY(QDir(root).mkpath("from"));
        QVERIFY(QDir(root).mkpath("to"));
        const auto make = [&](const QString& path, int size) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(size, 'x'));
        };
        make(root + "/from/one.bin", 20000);
        make(root + "/from/фильм.avi", 300);
        make(root + "/to/part.bin", 10); // a partial copy, to be continued

        QtPrompts prompts;
        TMainWndForm window(prompts);
        window.Settings.AutoSave = false;
        window.OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
        window.SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
        window.Settings.SourcePath = root + "/from/";
        window.Settings.SaveToPath = root + "/to/";

        BoxWatch boxes;
        QString proposed;
        WhenShown("Открыть файлы", [&](QFileDialog& open) {
            WhenShown("Сохранить файл", [&](QFileDialog& save) {
                proposed = save.findChild<QLineEdit*>("fileNameEdit")->text();
                Choose(save, "part.bin");
            });
            Choose(open, "\"one.bin\" \"фильм.avi\"");
        });
        const bool chosen = window.ChooseFiles(false);
        QCOMPARE(boxes.Seen, QStringList{});
        QVERIFY(chosen);
        QCOMPARE(proposed, QString("one.bin"));
        const QStringList sources = window.OpenDialog->selectedFiles();
        QCOMPARE(sources.size(), 2);
        QCOMPARE(window.Queue.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const QueueEntry& entry = window.Queue.At(i);
            QCOMPARE(entry.InFile, sources[i]);
            const QString name = SplitName(sources[i]);
            QCOMPARE(entry.OutFile, i == 0 ? root + "/to/part.bin" : root + "/to/" + name);
            QCOMPARE(entry.SizeFile, name == "one.bin" ? QString("19Кб") : QString("300б"));
        }
        QCOMPARE(window.Settings.SourcePath, root + "/from/");
        QCOMPARE(window.Settings.SaveToPath, root + "/to/");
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
        TempDir dir;
        const QString root = QString::fromStdString(dir.Path().string());
        QVERIFY(QDir(root).mkpath("from"));
        QVERIFY(QDir(root).mkpath("to"));
        for (const QString name : {"q\"1.bin", "x.bin", "1.bin"}) {
            QFile file(root + "/from/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QtPrompts prompts;
        TMainWndForm window(prompts);
        window.Settings.AutoSave = false;
        window.OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
        window.SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
        window.Settings.SourcePath = root + "/from/";
        window.Settings.SaveToPath = root + "/to/";

        BoxWatch boxes;
        QString proposed;
        WhenShown("Открыть файлы", [&](QFileDialog& open) {
            WhenShown("Сохранить файл", [&](QFileDialog& save) {
                proposed = save.findChild<QLineEdit*>("fileNameEdit")->text();
                Choose(save, typedTarget.isEmpty() ? proposed : typedTarget);
            });
            Choose(open, "\"q\"1.bin\" \"x.bin\"");
        });
        QVERIFY(window.ChooseFiles(false));
        QCOMPARE(boxes.Seen, QStringList{});
        QCOMPARE(proposed, QString("q\"1.bin"));
        QCOMPARE(window.Queue.Count(), 2);
        QCOMPARE(window.Queue.At(0).InFile, (root + "/from/q\"1.bin").toUtf8());
        QCOMPARE(window.Queue.At(0).OutFile, (root + "/to/" + targetName).toUtf8());
        QCOMPARE(window.Queue.At(1).InFile, (root + "/from/x.bin").toUtf8());
        QCOMPARE(window.Queue.At(1).OutFile, (root + "/to/x.bin").toUtf8());
    }

private:
    static QString SplitName(const QString& path) { return path.section('/', -1); }
};

NETCARRY_QT_SUITE(RealDialogTest);
#include "RealDialogTest.moc"
