#include "window/setup/RunSetupDialog.h"

#include "settings/Settings.h"
#include "settings/SpeedLimitText.h"
#include "window/setup/DirectoryPicker.h"
#include "window/setup/LeadingInteger.h"
#include "window/setup/Setupwnd.h"
#include "window/setup/UpDownArrows.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

namespace {

// Sends the dialog's folder errors to the standard error box while it is open.
class EnterErrorsShown final {
public:
    EnterErrorsShown(const DirectoryPicker& picker, const SetupPrompts& prompts)
        : Connection(QObject::connect(
              &picker, &DirectoryPicker::EnterFailed,
              [&prompts](const QString& message) { prompts.ShowError(message); })) {}
    ~EnterErrorsShown() { QObject::disconnect(Connection); }
    EnterErrorsShown(const EnterErrorsShown&) = delete;
    EnterErrorsShown& operator=(const EnterErrorsShown&) = delete;

private:
    QMetaObject::Connection Connection;
};

void FillDialog(TSetupDialog& dialog, const Settings& settings) {
    dialog.SaveToDirPicker->RefreshVolumes();
    if (QDir::isAbsolutePath(settings.SaveToPath)) {
        dialog.SaveToDirPicker->SetDirectory(settings.SaveToPath);
    }
    const bool limitOn = settings.SpeedLimit > 0;
    dialog.SpeedLimitCheckBox->setChecked(limitOn);
    dialog.SpeedLimitEdit->setEnabled(limitOn);
    dialog.SpeedLimitEdit->setText(FormatSpeedLimit(settings.SpeedLimit));
    dialog.AutoSaveCheckBox->setChecked(settings.AutoSave);
    dialog.AutoCloseCheckBox->setChecked(settings.AutoCloseWindow);
    dialog.AutoResumeCheckBox->setChecked(settings.AutoResume);
    dialog.UpDown1->SetPosition(settings.ResumeTime);
    dialog.VerifyCopyCheckBox->setChecked(settings.VerifyCopy);
}

void TakeOver(const TSetupDialog& dialog, Settings& settings, const SetupPrompts& prompts) {
    settings.SaveToPath = dialog.SaveToDirPicker->Directory();
    settings.AutoSave = dialog.AutoSaveCheckBox->isChecked();
    settings.AutoCloseWindow = dialog.AutoCloseCheckBox->isChecked();
    settings.AutoResume = dialog.AutoResumeCheckBox->isChecked();
    settings.ResumeTime = LeadingInteger(dialog.ResumeTimeEdit->text());
    settings.VerifyCopy = dialog.VerifyCopyCheckBox->isChecked();
    // The field is read also while it is disabled; its sign never matters, the box decides.
    const std::optional<std::int32_t> typed = ParseSpeedLimit(dialog.SpeedLimitEdit->text());
    if (!typed) {
        prompts.ShowMessage(
            QStringLiteral("Неправильное значение для ограничения скорости. Пропущено."),
            QStringLiteral("Ошибка"));
    }
    settings.SpeedLimit = EditedSpeedLimit(typed.value_or(settings.SpeedLimit),
                                           dialog.SpeedLimitCheckBox->isChecked());
}

} // namespace

SetupOutcome RunSetupDialog(TSetupDialog& dialog, Settings& settings, const SetupPrompts& prompts) {
    FillDialog(dialog, settings);
    int result = 0;
    {
        const EnterErrorsShown errors(*dialog.SaveToDirPicker, prompts);
        result = prompts.ExecDialog(dialog);
    }
    if (result != QDialog::Accepted) {
        return SetupOutcome::Cancelled;
    }
    TakeOver(dialog, settings, prompts);
    return settings.AutoSave ? SetupOutcome::AppliedAndSave : SetupOutcome::Applied;
}
