// The speed-limit check box and field of the main window. The box shows the sign of SpeedLimit,
// the field its magnitude in KB/s. Each handler runs whenever what its control shows changes, by
// the user or by code, so ShowSpeedLimit and the handlers call each other; every such chain ends
// because its inner pass finds nothing left to change.
#include "platform/qt/FocusLoss.h"
#include "settings/SpeedLimitText.h"
#include "window/mainwnd/Mainwnd.h"

#include <QCheckBox>
#include <QLineEdit>

void TMainWndForm::BindSpeedLimitControl() {
    Bind(SpeedLimitCheckBox, &QCheckBox::toggled, &TMainWndForm::SpeedLimitClick);
    Bind(SpeedLimitEdit, &QLineEdit::textChanged, &TMainWndForm::SpeedLimitEditChange);
    connect(new FocusLoss(SpeedLimitEdit), &FocusLoss::Left, this,
            [this] { Guarded(Prompter, [&] { SpeedLimitEditExit(SpeedLimitEdit); }); });
}

void TMainWndForm::ShowSpeedLimit() {
    SpeedLimitCheckBox->setChecked(Settings.SpeedLimit > 0); // a change runs SpeedLimitClick
    const QString text = FormatSpeedLimit(Settings.SpeedLimit, DecimalSeparator);
    // Setting the same text again would still lose the field's cursor, selection and undo steps.
    if (SpeedLimitEdit->text() != text) {
        SpeedLimitEdit->setText(text); // runs SpeedLimitEditChange, which reads the text back
    }
}

void TMainWndForm::SpeedLimitClick(QObject*) {
    Settings.SpeedLimit = SpeedLimitWithSign(Settings.SpeedLimit, SpeedLimitCheckBox->isChecked());
    ShowSpeedLimit(); // a limit of 0 unchecks the box again at once
}

void TMainWndForm::SpeedLimitEditChange(QObject*) {
    const std::optional<std::int32_t> typed =
        ParseSpeedLimit(SpeedLimitEdit->text(), DecimalSeparator);
    if (!typed) {
        // Not a number: the field gets the limit's text back, which undoes the keystroke that
        // broke it; an emptied field stays empty until the user types again or leaves it.
        if (!SpeedLimitEdit->text().isEmpty()) {
            ShowSpeedLimit();
        }
        Settings.SpeedLimit =
            SpeedLimitWithSign(Settings.SpeedLimit, SpeedLimitCheckBox->isChecked());
        return;
    }
    if (*typed < 0) {
        // A typed sign switches the limit on; the field is rewritten without it.
        Settings.SpeedLimit = SpeedLimitMagnitude(*typed);
        ShowSpeedLimit();
    } else {
        Settings.SpeedLimit = *typed;
    }
    // The field goes on showing what was typed until the limit is shown again.
    Settings.SpeedLimit = EditedSpeedLimit(Settings.SpeedLimit, SpeedLimitCheckBox->isChecked());
}

void TMainWndForm::SpeedLimitEditExit(QObject*) {
    ShowSpeedLimit(); // the typed text gives way to the limit's standard form
}
