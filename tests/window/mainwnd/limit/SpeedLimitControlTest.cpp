#include "platform/qtcore/TTimer.h"
#include "support/QtSuites.h"
#include "support/TempDir.h"
#include "transfer/Downloadthread.h"
#include "window/mainwnd/WindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <fstream>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t Kilobyte = 1024;
constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Smallest = std::numeric_limits<std::int32_t>::min();

// What the user or the program does to the two controls.
enum class Act {
    Start,    // SpeedLimit loaded as `Limit`, then shown, as the window's start does
    TypeOver, // the field's text selected, then the keys of `Input` typed
    TypeAt1,  // the keys of `Input` typed after the field's first character
    Append,   // the keys of `Input` typed at the end of the field
    Paste,    // `Input` pasted over the whole field
    Clear,    // the field's text selected and deleted
    ClickBox, // a click on the check box
    Leave,    // the focus goes from the field to a button
};

// An action and what the box, the field and SpeedLimit show after it.
struct Step {
    Act Action;
    QString Input;
    std::int32_t Given; // the stored limit for Start
    bool Checked;
    QString Field;
    std::int32_t Limit;
};

struct Case {
    const char* Name;
    QChar Separator;
    std::vector<Step> Steps;
};

Step Start(std::int32_t given, bool checked, const QString& field, std::int32_t limit) {
    return {Act::Start, {}, given, checked, field, limit};
}
Step Do(Act action, const QString& input, bool checked, const QString& field, std::int32_t limit) {
    return {action, input, 0, checked, field, limit};
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"default 0: off, field 0", '.', {Start(0, false, "0", 0)}},
        {"off at 100 KB/s remembered; checking turns it on, the field stays",
         '.',
         {Start(-100 * Kilobyte, false, "100", -100 * Kilobyte),
          Do(Act::ClickBox, {}, true, "100", 100 * Kilobyte)}},
        {"one hundred thousand shows 97.7 and becomes its value",
         '.',
         {Start(100000, true, "97.7", 100045)}},
        {"a magnitude of 50 shows 0.0488 and becomes the lowest limit",
         '.',
         {Start(50, true, "0.0488", 100)}},
        {"a limit of 0 cannot be checked",
         '.',
         {Start(0, false, "0", 0), Do(Act::ClickBox, {}, false, "0", 0)}},
        {"typed while off: kept negative, checking turns it on",
         '.',
         {Start(0, false, "0", 0), Do(Act::TypeOver, "50", false, "50", -50 * Kilobyte),
          Do(Act::ClickBox, {}, true, "50", 50 * Kilobyte)}},
        {"0 typed while on: no limit, leaving unchecks the box",
         '.',
         {Start(100 * Kilobyte, true, "100", 100 * Kilobyte), Do(Act::TypeOver, "0", true, "0", 0),
          Do(Act::Leave, {}, false, "0", 0)}},
        {"0.05 becomes 100 bytes a second, shown as 0.0977 once left",
         '.',
         {Start(100 * Kilobyte, true, "100", 100 * Kilobyte),
          Do(Act::TypeOver, "0.05", true, "0.05", 100), Do(Act::Leave, {}, true, "0.0977", 100)}},
        {"a letter is taken back at once",
         '.',
         {Start(100 * Kilobyte, true, "100", 100 * Kilobyte),
          Do(Act::TypeOver, "10", true, "10", 10 * Kilobyte),
          Do(Act::Append, "x", true, "10", 10 * Kilobyte)}},
        {"\",\" system: the point is refused, the comma read",
         ',',
         {Start(100 * Kilobyte, true, "100", 100 * Kilobyte),
          Do(Act::TypeOver, "1.", true, "1", Kilobyte), Do(Act::TypeOver, "1,5", true, "1,5", 1536),
          Do(Act::Leave, {}, true, "1,5", 1536)}},
        {"\",\" system shows its own separator", ',', {Start(100000, true, "97,7", 100045)}},
        {"-20 pasted while off: on at 20 KB/s, shown without the sign",
         '.',
         {Start(-100 * Kilobyte, false, "100", -100 * Kilobyte),
          Do(Act::Paste, "-20", true, "20", 20 * Kilobyte)}},
        {"a cleared field keeps the limit until it is left",
         '.',
         {Start(100 * Kilobyte, true, "100", 100 * Kilobyte),
          Do(Act::Clear, {}, true, "", 100 * Kilobyte),
          Do(Act::Leave, {}, true, "100", 100 * Kilobyte)}},
        {"1E3 is 1000 KB/s and stays as it was typed",
         '.',
         {Start(100 * Kilobyte, true, "100", 100 * Kilobyte),
          Do(Act::TypeOver, "13", true, "13", 13 * Kilobyte),
          Do(Act::TypeAt1, "E", true, "1E3", 1000 * Kilobyte),
          Do(Act::Leave, {}, true, "1E3", 1000 * Kilobyte)}},
        {"a number beyond the 32-bit limit is refused",
         '.',
         {Start(100 * Kilobyte, true, "100", 100 * Kilobyte),
          Do(Act::TypeOver, "36", true, "36", 36 * Kilobyte),
          Do(Act::TypeAt1, "E", true, "36", 36 * Kilobyte)}},
        // The three digits of the largest limits read back beyond the range: the limit stays.
        {"the largest limit keeps its value", '.', {Start(Largest, true, "2.1E6", Largest)}},
        {"the smallest limit keeps the largest magnitude, off",
         '.',
         {Start(Smallest, false, "2.1E6", -Largest)}},
    };
    return cases;
}

void Perform(TMainWndForm& w, const Step& step) {
    QLineEdit* edit = w.SpeedLimitEdit;
    switch (step.Action) {
    case Act::Start:
        w.Settings.SpeedLimit = step.Given;
        w.ShowSpeedLimit();
        return;
    case Act::ClickBox:
        QTest::mouseClick(w.SpeedLimitCheckBox, Qt::LeftButton);
        return;
    case Act::Leave:
        edit->setFocus(Qt::OtherFocusReason);
        w.DownloadButton->setFocus(Qt::TabFocusReason);
        return;
    default:
        break;
    }
    edit->setFocus(Qt::OtherFocusReason);
    switch (step.Action) {
    case Act::TypeOver:
        edit->selectAll();
        QTest::keyClicks(edit, step.Input);
        break;
    case Act::TypeAt1:
        edit->setCursorPosition(1);
        QTest::keyClicks(edit, step.Input);
        break;
    case Act::Append:
        edit->end(false);
        QTest::keyClicks(edit, step.Input);
        break;
    case Act::Paste:
        QGuiApplication::clipboard()->setText(step.Input);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Act::Clear:
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    default:
        break;
    }
}

} // namespace

class SpeedLimitControlTest final : public QObject {
    Q_OBJECT

private slots:
    void Table_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < Cases().size(); ++i) {
            QTest::newRow(Cases()[i].Name) << static_cast<int>(i);
        }
    }
    void Table() {
        QFETCH(int, index);
        const Case& c = Cases()[static_cast<std::size_t>(index)];
        WindowFixture f;
        QVERIFY(f.Shown);
        TMainWndForm& w = f.Window;
        w.DecimalSeparator = c.Separator;
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            const Step& step = c.Steps[i];
            Perform(w, step);
            const QByteArray where = "after step " + QByteArray::number(int(i));
            QVERIFY2(w.SpeedLimitCheckBox->isChecked() == step.Checked, where);
            QVERIFY2(w.SpeedLimitEdit->text() == step.Field,
                     where + ": field " + w.SpeedLimitEdit->text().toUtf8());
            QVERIFY2(w.Settings.SpeedLimit == step.Limit,
                     where + ": limit " + QByteArray::number(w.Settings.SpeedLimit));
        }
        QVERIFY(f.Prompts.Messages.empty());
        QVERIFY(f.Prompts.Errors.isEmpty());
    }

    // Showing what the controls already show runs no handler: their signals stay silent.
    void ShowingTheSameRunsNothing() {
        ScriptedPrompts prompts;
        TMainWndForm w(prompts);
        w.Settings.SpeedLimit = 100000;
        w.ShowSpeedLimit();
        QSignalSpy toggled(w.SpeedLimitCheckBox, &QCheckBox::toggled);
        QSignalSpy changed(w.SpeedLimitEdit, &QLineEdit::textChanged);
        w.ShowSpeedLimit();
        QCOMPARE(toggled.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(w.Settings.SpeedLimit, 100045);
    }

    // The field is left only for another control: the window going to the background or a
    // context menu over the field leaves the typed text alone.
    void DeactivationIsNotLeaving() {
        WindowFixture f;
        QVERIFY(f.Shown);
        TMainWndForm& w = f.Window;
        w.Settings.SpeedLimit = 100 * Kilobyte;
        w.ShowSpeedLimit();
        w.SpeedLimitEdit->setFocus();
        w.SpeedLimitEdit->selectAll();
        QTest::keyClicks(w.SpeedLimitEdit, "100.0");
        for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(w.SpeedLimitEdit, &out);
            QCOMPARE(w.SpeedLimitEdit->text(), QString("100.0"));
        }
        QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w.SpeedLimitEdit, &tab);
        QCOMPARE(w.SpeedLimitEdit->text(), QString("100"));
    }

    // Every keystroke is the limit until the next one: typing 150 over 100 passes through 1 and
    // 15 KB/s, and a tick between two keys hands that value to the job.
    void KeystrokesReachTheJobAtTheNextTick() {
        TempDir dir; // outlives the window, which stops the job
        const std::string source = dir.File("film.avi");
        std::ofstream(source, std::ios::binary) << std::string(1 << 20, 'x');
        WindowFixture f;
        QVERIFY(f.Shown);
        TMainWndForm& w = f.Window;
        w.Settings.SpeedLimit = 100 * Kilobyte;
        w.ShowSpeedLimit();
        // Paced to 100 KB/s, the copy runs for seconds: far longer than this test.
        w.Control.Stage(TDownloadThread::Create(source, dir.File("copy.avi"), 65536,
                                                w.Settings.SpeedLimit, 0, w.Control),
                        QByteArray::fromStdString(source), QByteArray(), TransferPhase::Copying);
        w.SpeedLimitEdit->setFocus();
        w.SpeedLimitEdit->selectAll();
        std::vector<std::int32_t> posted;
        for (QChar key : QString("150")) {
            QTest::keyClicks(w.SpeedLimitEdit, QString(key));
            w.UpdateValues(w.Timer1);
            posted.push_back(w.Control.Job()->Sample().RequestedLimit);
        }
        QCOMPARE(posted, (std::vector<std::int32_t>{Kilobyte, 15 * Kilobyte, 150 * Kilobyte}));
    }
};

NETCARRY_QT_SUITE(SpeedLimitControlTest);
#include "SpeedLimitControlTest.moc"
