/*
 * Builds the settings dialog at fixed pixel positions and keeps its dependent fields in step with
 * their check boxes. The constructor sets font and palette first, then creates the controls,
 * connects them, chains the tab order and finally brings the dependent fields into line with the
 * boxes. After that a click on a caption toggles its box, and the box's toggled signal enables or
 * disables the fields that depend on it. Settings are neither read nor written here:
 * RunSetupDialog fills the controls before the dialog is shown and reads them after OK.
 */
#include "window/setup/Setupwnd.h"

#include "window/setup/ClickableLabel.h"
#include "window/setup/DirectoryListBox.h"
#include "window/setup/TypedLengthLimit.h"
#include "window/setup/UpDownArrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <utility>

namespace {

// One row taller than the form's 420 for the two switches added below the speed limit.
constexpr QSize ClientSize(327, 446);
// Shorter than the five digits of ResumeTimeMaximum, so the range given to the arrows goes beyond
// what four characters can hold.
constexpr int ResumeTimeTypedLength = 4;
constexpr int ResumeTimeMinimum = 1;
constexpr int ResumeTimeMaximum = 32767;
const QColor Aqua(0, 255, 255);
const QColor DisabledText(128, 128, 128);

// Passes `parent` as the last constructor argument, so a control made here must accept it there:
// UpDownArrows gets the edit, the minimum, the maximum and then the parent. The parent owns the
// control and deletes it.
template <typename Control, typename... Arguments>
Control* Make(QWidget* parent, const char* name, Arguments&&... arguments) {
    auto* control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

// A label sized to its text, at its designed place.
template <typename Label>
Label* Caption(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = Make<Label>(parent, name, text);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A check box without a caption of its own: the label beside it is its caption.
QCheckBox* Box(QWidget* parent, const char* name, int top, bool checked) {
    auto* box = Make<QCheckBox>(parent, name);
    box->setChecked(checked);
    // The box itself stays white with a black mark, as the desktop draws it, not black on black.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    box->move(16, top);
    // No layout sizes the box, and Qt's default child size of 100 by 30 would reach under the
    // caption that starts at 40.
    box->resize(box->sizeHint());
    return box;
}

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    // A size in pixels keeps the text in proportion to the fixed pixel positions, whatever the
    // screen's DPI.
    font.setPixelSize(13);
    return font;
}

// Aqua on black, with disabled fields greyed so that their state shows.
QPalette DialogPalette(QPalette palette) {
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::WindowText, Aqua);
    palette.setColor(QPalette::Text, Aqua);
    // The calls without a colour group set every group, the disabled one included, so the two grey
    // entries have to come after them.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, DisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, DisabledText);
    return palette;
}

} // namespace

TSetupDialog::TSetupDialog(QWidget* parent, VolumeLister volumes, VolumeQuestion question)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(QStringLiteral("Настройка"));
    // The controls sit at absolute positions and would not follow a change of size.
    setFixedSize(ClientSize);
    // Has to precede BuildControls: captions are sized to their text in the inherited font, and
    // the bold directory label starts from a copy of it.
    setFont(DialogFont());
    setPalette(DialogPalette(palette()));
    setAutoFillBackground(true);
    BuildControls(std::move(volumes), std::move(question));
    ConnectHandlers();
    SetTabOrder();
    OkButton->setFocus();
    // The boxes got their first state before ConnectHandlers, so no handler has run yet; these two
    // calls set the dependent fields to match. The handlers ignore the sender, so null will do.
    AutoResumeClick(nullptr);
    SpeedSpeedLimitClick(nullptr);
}

// The states and values given here are only starting ones; FillDialog replaces them from the
// settings at each opening.
void TSetupDialog::BuildControls(VolumeLister volumes, VolumeQuestion question) {
    Label1 = Caption<QLabel>(this, "Label1", QStringLiteral("Сохранять файлы в каталоге"), 16, 16);
    Label1->resize(Label1->width(), 15);

    SaveToDirLabel = Make<QLabel>(this, "SaveToDirLabel");
    // Left to detect the format itself, the label could take a folder name such as "<b>x</b>" for
    // markup.
    SaveToDirLabel->setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setBold(true);
    SaveToDirLabel->setFont(bold);
    QPalette white = SaveToDirLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    SaveToDirLabel->setPalette(white);
    // The height is taken from the label's own metrics, so the bold font must already be set.
    SaveToDirLabel->setGeometry(24, 35, 297, SaveToDirLabel->fontMetrics().height());

    SaveToDirBox = Make<DirectoryListBox>(this, "SaveToDirBox");
    SaveToDirBox->setGeometry(16, 60, 297, 105);
    SaveToDriveBox = Make<QComboBox>(this, "SaveToDriveBox");
    SaveToDriveBox->setGeometry(16, 178, 297, 21);
    // DialogPalette leaves the button roles alone, so the drive selector gets its black and aqua
    // here.
    QPalette drives = SaveToDriveBox->palette();
    drives.setColor(QPalette::Button, Qt::black);
    drives.setColor(QPalette::ButtonText, Aqua);
    SaveToDriveBox->setPalette(drives);
    // Binds the three controls made above, which must therefore exist first. As a child of the
    // dialog it is deleted with it.
    SaveToDirPicker = new DirectoryPicker(SaveToDriveBox, SaveToDirBox, SaveToDirLabel,
                                          std::move(volumes), std::move(question), this);

    AutoResumeCheckBox = Box(this, "AutoResumeCheckBox", 216, true);
    AutoResumeLabel = Caption<ClickableLabel>(
        this, "AutoResumeLabel", QStringLiteral("Автоматически продолжать закачку при обрыве"), 40,
        216);
    Label2 = Caption<QLabel>(this, "Label2", QStringLiteral("через"), 48, 232);
    ResumeTimeEdit = Make<QLineEdit>(this, "ResumeTimeEdit");
    ResumeTimeEdit->setGeometry(88, 232, 30, 20);
    LimitTypedLength(ResumeTimeEdit, ResumeTimeTypedLength);
    // Works on ResumeTimeEdit, so the edit is made first; the arrows start at 118, exactly where
    // the field ends (88 + 30).
    UpDown1 =
        Make<UpDownArrows>(this, "UpDown1", ResumeTimeEdit, ResumeTimeMinimum, ResumeTimeMaximum);
    UpDown1->setGeometry(118, 232, 13, 20);
    UpDown1->SetPosition(15);
    Label3 = Caption<QLabel>(this, "Label3", QStringLiteral("секунд"), 136, 232);

    AutoCloseCheckBox = Box(this, "AutoCloseCheckBox", 264, false);
    Label4 = Caption<ClickableLabel>(
        this, "Label4", QStringLiteral("Закрывать окно при завершении закачки"), 40, 264);
    AutoSaveCheckBox = Box(this, "AutoSaveCheckBox", 296, true);
    AutoSaveLabel = Caption<ClickableLabel>(
        this, "AutoSaveLabel", QStringLiteral("Автоматически сохранять настройки"), 40, 296);

    SpeedLimitCheckBox = Box(this, "SpeedLimitCheckBox", 328, true);
    Label5 =
        Caption<ClickableLabel>(this, "Label5", QStringLiteral("Ограничение скорости"), 40, 328);
    SpeedLimitEdit = Make<QLineEdit>(this, "SpeedLimitEdit", QStringLiteral("100.0"));
    SpeedLimitEdit->setGeometry(184, 326, 57, 20);
    Label6 = Caption<ClickableLabel>(this, "Label6", QStringLiteral("Кб/с"), 251, 328);

    VerifyCopyCheckBox = Box(this, "VerifyCopyCheckBox", 354, false);
    VerifyCopyLabel = Caption<ClickableLabel>(
        this, "VerifyCopyLabel", QStringLiteral("Проверять копию после закачки"), 40, 354);
    SkipFailedCheckBox = Box(this, "SkipFailedCheckBox", 380, false);
    SkipFailedLabel = Caption<ClickableLabel>(
        this, "SkipFailedLabel", QStringLiteral("Пропускать файлы с ошибкой"), 40, 380);

    OkButton = Make<QPushButton>(this, "OkButton", QStringLiteral("OK"));
    OkButton->setGeometry(152, 407, 81, 25);
    OkButton->setDefault(true);
    Button1 = Make<QPushButton>(this, "Button1", QStringLiteral("Отмена"));
    Button1->setGeometry(240, 407, 73, 25);
}

// Uses toggled, not clicked, so that a state set by the program or by a caption counts too. A
// click on Label5 runs SpeedLimitLabelClick, which toggles the box, whose signal runs
// SpeedSpeedLimitClick, which switches SpeedLimitEdit.
void TSetupDialog::ConnectHandlers() {
    connect(AutoResumeCheckBox, &QCheckBox::toggled, this,
            [this] { AutoResumeClick(AutoResumeCheckBox); });
    connect(SpeedLimitCheckBox, &QCheckBox::toggled, this,
            [this] { SpeedSpeedLimitClick(SpeedLimitCheckBox); });
    connect(AutoResumeLabel, &ClickableLabel::Clicked, this,
            [this] { AutoResumeLabelClick(AutoResumeLabel); });
    connect(Label4, &ClickableLabel::Clicked, this, [this] { AutoCloseLabelClick(Label4); });
    connect(AutoSaveLabel, &ClickableLabel::Clicked, this,
            [this] { AutoSaveLabelClick(AutoSaveLabel); });
    connect(Label5, &ClickableLabel::Clicked, this, [this] { SpeedLimitLabelClick(Label5); });
    // The unit label of the speed-limit row turns the box of its own row.
    connect(Label6, &ClickableLabel::Clicked, this, [this] { SpeedLimitLabelClick(Label6); });
    connect(VerifyCopyLabel, &ClickableLabel::Clicked, this,
            [this] { VerifyCopyLabelClick(VerifyCopyLabel); });
    connect(SkipFailedLabel, &ClickableLabel::Clicked, this,
            [this] { SkipFailedLabelClick(SkipFailedLabel); });
    // The buttons only set the dialog's result; RunSetupDialog takes the values over for Accepted
    // and leaves the settings alone otherwise.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

// The array alone decides the order, not the place on screen: AutoSaveCheckBox comes before
// AutoCloseCheckBox although it lies below it.
void TSetupDialog::SetTabOrder() {
    // UpDown1 takes no focus: the Up and Down keys in ResumeTimeEdit step it.
    QWidget* const order[] = {
        OkButton,           Button1,        SaveToDirBox,       SaveToDriveBox,
        AutoResumeCheckBox, ResumeTimeEdit, AutoSaveCheckBox,   AutoCloseCheckBox,
        SpeedLimitCheckBox, SpeedLimitEdit, VerifyCopyCheckBox, SkipFailedCheckBox};
    // Links neighbours from first to last, as Qt needs for a chain (a to b, then b to c); the
    // twelve controls take eleven calls, hence the start at 1.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// The arrows are switched together with the field, as they would otherwise still step a disabled
// value.
void TSetupDialog::AutoResumeClick(QObject* /*sender*/) {
    const bool enabled = AutoResumeCheckBox->isChecked();
    ResumeTimeEdit->setEnabled(enabled);
    UpDown1->setEnabled(enabled);
}

// Disabling keeps the typed text, which TakeOver parses even when the limit is off.
void TSetupDialog::SpeedSpeedLimitClick(QObject* /*sender*/) {
    SpeedLimitEdit->setEnabled(SpeedLimitCheckBox->isChecked());
}

// Toggling emits the box's signal, so AutoResumeClick follows by itself and need not be called
// here.
void TSetupDialog::AutoResumeLabelClick(QObject* /*sender*/) {
    AutoResumeCheckBox->toggle();
}

void TSetupDialog::AutoCloseLabelClick(QObject* /*sender*/) {
    AutoCloseCheckBox->toggle();
}

void TSetupDialog::AutoSaveLabelClick(QObject* /*sender*/) {
    AutoSaveCheckBox->toggle();
}

// Serves both Label5 and Label6, the captions on either side of the speed field.
void TSetupDialog::SpeedLimitLabelClick(QObject* /*sender*/) {
    SpeedLimitCheckBox->toggle();
}

// No other control depends on this box, so its state is simply read after OK.
void TSetupDialog::VerifyCopyLabelClick(QObject* /*sender*/) {
    VerifyCopyCheckBox->toggle();
}

void TSetupDialog::SkipFailedLabelClick(QObject* /*sender*/) {
    SkipFailedCheckBox->toggle();
}

// Runs at each opening, so a dialog the user had moved comes back to the centre. With an available
// area of 1920 by 1040 at the origin, the centre (959, 519) less the dialog's own (163, 222) puts
// it at (796, 297). Without a screen it stays where it was.
void TSetupDialog::showEvent(QShowEvent* event) {
    if (const QScreen* desktop = screen()) {
        move(desktop->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
