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

// A window with Qt's own dialogs, which start in the folders "from" and "to" of a temporary
// folder.
struct RealDialogs {
    RealDialogs() {
        QDir(Root).mkpath("from");
        QDir(Root).mkpath("to");
        Window.Settings.AutoSave = false;
        Window.OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
        Window.SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
        Window.Settings.SourcePath = (Root + "/from/").toUtf8();
        Window.Settings.SaveToPath = (Root + "/to/").toUtf8();
    }

    void Make(const QString& relative, int size = 0) const {
        QFile file(Root + '/' + relative);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }

    // Runs the choice with `sources` typed into the open dialog and `target` into the save
    // dialog (empty: its proposal taken); the name the save dialog proposed.
    QString Choose(const QString& sources, const QString& target) {
        QString proposed;
        WhenShown("Открыть файлы", [&](QFileDialog& open) {
            WhenShown("Сохранить файл", [&](QFileDialog& save) {
                proposed = save.findChild<QLineEdit*>("fileNameEdit")->text();
                ::Choose(save, target.isEmpty() ? proposed : target);
            });
            ::Choose(open, sources);
        });
        Chosen = Window.ChooseFiles(false);
        return proposed;
    }

    TempDir Dir;
    const QString Root = QString::fromStdString(Dir.Path().string());
    QtPrompts Prompts;
    TMainWndForm Window{Prompts};
    BoxWatch Boxes;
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
        const QString proposed = f.Choose("\"one.bin\" \"фильм.avi\"", "part.bin");
        QCOMPARE(f.Boxes.Seen, QStringList{});
        QVERIFY(f.Chosen);
        QCOMPARE(proposed, QString("one.bin"));
        const QStringList sources = f.Window.OpenDialog->selectedFiles();
        QCOMPARE(sources.size(), 2);
        QCOMPARE(f.Window.Queue.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const QueueEntry& entry = f.Window.Queue.At(i);
            QCOMPARE(entry.InFile, sources[i]);
            const QString name = SplitName(sources[i]);
            QCOMPARE(entry.OutFile, i == 0 ? f.Root + "/to/part.bin" : f.Root + "/to/" + name);
            QCOMPARE(entry.SizeFile, name == "one.bin" ? QString("19Кб") : QString("300б"));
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
        const QString proposed = f.Choose("\"q\"1.bin\" \"x.bin\"", typedTarget);
        QVERIFY(f.Chosen);
        QCOMPARE(f.Boxes.Seen, QStringList{});
        QCOMPARE(proposed, QString("q\"1.bin"));
        QCOMPARE(f.Window.Queue.Count(), 2);
        QCOMPARE(f.Window.Queue.At(0).InFile, (f.Root + "/from/q\"1.bin").toUtf8());
        QCOMPARE(f.Window.Queue.At(0).OutFile, (f.Root + "/to/" + targetName).toUtf8());
        QCOMPARE(f.Window.Queue.At(1).InFile, (f.Root + "/from/x.bin").toUtf8());
        QCOMPARE(f.Window.Queue.At(1).OutFile, (f.Root + "/to/x.bin").toUtf8());
    }

private:
    static QString SplitName(const QString& path) { return path.section('/', -1); }
};

NETCARRY_QT_SUITE(RealDialogTest);
#include "RealDialogTest.moc"
