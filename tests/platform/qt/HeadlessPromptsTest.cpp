/*
 * Checks that prompts made for stderr turn into lines there and return without waiting for anyone.
 * Each test makes its QtPrompts, starts a StderrCapture, calls the prompts and then compares
 * Lines(), which ends the capture before it reads. Messages and errors become one prefixed line
 * each, dialogs come back as cancelled with a line that says why, and log lines appear only in the
 * unattended mode.
 */
#include "platform/qt/QtPrompts.h"
#include "support/QtSuites.h"
#include "support/TempDir.h"

#include <QDialog>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Catches what is written to stderr (the file descriptor, as the program writes it).
class StderrCapture final {
public:
    StderrCapture() {
        // Text still buffered from before goes to the old stderr; otherwise a later flush would
        // put it into the captured file.
        std::fflush(stderr);
        Saved = ::dup(STDERR_FILENO);
        const int file = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    // Gives stderr back also when a failed check leaves the test before Lines() is called.
    ~StderrCapture() { Restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture, so what is written to stderr afterwards is not seen by a second call.
    // Empty lines are dropped, and a file that cannot be opened gives an empty list.
    QStringList Lines() {
        Restore();
        QFile file(QString::fromStdString(Path));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void Restore() {
        if (Saved >= 0) {
            // Flushed while the descriptor still leads to the file, so that buffered text is
            // captured too.
            std::fflush(stderr);
            ::dup2(Saved, STDERR_FILENO);
            ::close(Saved);
            // Marks the work as done: the destructor runs Restore() again after Lines() and must
            // not close the same number twice, as it may belong to another file by then.
            Saved = -1;
        }
    }

    TempDir Dir;
    // Built from Dir, so it has to stay declared after it; members are initialised in the order of
    // declaration.
    std::string Path = Dir.File("stderr.txt");
    int Saved = -1;
};

} // namespace

// Without anyone at a screen each box must answer at once, or the program would wait forever.
class HeadlessPromptsTest final : public QObject {
    Q_OBJECT

private slots:
    void TheOffscreenPlatformWritesToStderr() {
        // Holds only when the suite is run on Qt's offscreen platform.
        QCOMPARE(QtPrompts::OutputForPlatform(), PromptsOutput::Stderr);
    }

    void BoxesBecomeLinesAndReturnAtOnce() {
        QtPrompts prompts(PromptsOutput::Stderr);
        StderrCapture capture;
        // An empty title adds nothing to the line; the next call's title goes between the prefix
        // and the text.
        prompts.ShowMessage(QStringLiteral("Все файлы скачаны"), {}, MessageIcon::None);
        prompts.ShowMessage(QStringLiteral("Неправильное значение"), QStringLiteral("Ошибка"),
                            MessageIcon::None);
        prompts.ShowError(QStringLiteral("Значение \"ResumeTime\" неверного типа"));
        QCOMPARE(capture.Lines(), (QStringList{
                                      "Netcarry: Все файлы скачаны",
                                      "Netcarry: Ошибка: Неправильное значение",
                                      "Netcarry: Значение \"ResumeTime\" неверного типа",
                                  }));
    }

    // Log lines are for a run no one watches; a watched one keeps stderr for its errors.
    void LogLinesOnlyWhenUnattended() {
        const QString line = QStringLiteral("ошибка чтения, пауза 10 секунд: /mnt/a.bin");
        QtPrompts watched(PromptsOutput::Screen);
        QtPrompts unattended(PromptsOutput::Stderr);
        QVERIFY(!watched.Unattended());
        QVERIFY(unattended.Unattended());
        StderrCapture capture;
        watched.Log(line);
        unattended.Log(line);
        QCOMPARE(capture.Lines(), QStringList{"Netcarry: " + line});
    }

    void DialogsAreCancelledWithAReason() {
        QtPrompts prompts(PromptsOutput::Stderr);
        // A dialog that no one could answer is never shown.
        struct UnshownChooser final : FileChooser {
            QString Title() const override { return QStringLiteral("Сохранить файл"); }
            QString Directory() const override { return {}; }
            QStringList Proposed() const override { return {}; }
            // Returns a list rather than nullopt, so a call to it would show up in the comparison
            // with nullopt below.
            std::optional<QStringList> Choose() override { return QStringList{"shown"}; }
            void KeepChoice(const QStringList&) override {}
        } save;
        QDialog setup;
        setup.setWindowTitle(QStringLiteral("Настройка"));
        StderrCapture capture;
        QCOMPARE(prompts.ExecFileDialog(save), std::nullopt);
        QCOMPARE(prompts.ExecDialog(setup), int(QDialog::Rejected));
        const QStringList lines = capture.Lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains(QStringLiteral("\"Сохранить файл\" needs a display")));
        QVERIFY(lines[1].contains(QStringLiteral("\"Настройка\" needs a display")));
    }
};

NETCARRY_QT_SUITE(HeadlessPromptsTest);
#include "HeadlessPromptsTest.moc"
