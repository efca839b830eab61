#include "window/setup/RunSetupDialog.h"

#include "queue/PathText.h"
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

// A folder whose name is not UTF-8 cannot be shown as it is: the selectors keep what they showed.
void FillDialog(TSetupDialog& dialog, const Settings& settings) {
    dialog.SaveToDirPicker->RefreshVolumes();
    const QString saveTo = PathText(settings.SaveToPath);
    if (QDir::isAbsolutePath(saveTo) && ShownExactly(settings.SaveToPath)) {
        dialog.SaveToDirPicker->SetDirectory(saveTo);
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
    dialog.SkipFailedCheckBox->setChecked(settings.SkipFailed);
}

// `shownFolder` is the folder the selectors showed when the dialog opened: a SaveToPath that is not
// UTF-8 stays as its bytes unless another folder was chosen.
void TakeOver(const TSetupDialog& dialog, Settings& settings, const SetupPrompts& prompts,
              const QString& shownFolder) {
    const QString chosen = dialog.SaveToDirPicker->Directory();
    if (ShownExactly(settings.SaveToPath) || chosen != shownFolder) {
        settings.SaveToPath = PathBytes(chosen);
    }
    settings.AutoSave = dialog.AutoSaveCheckBox->isChecked();
    settings.AutoCloseWindow = dialog.AutoCloseCheckBox->isChecked();
    settings.AutoResume = dialog.AutoResumeCheckBox->isChecked();
    settings.ResumeTime = LeadingInteger(dialog.ResumeTimeEdit->text());
    settings.VerifyCopy = dialog.VerifyCopyCheckBox->isChecked();
    settings.SkipFailed = dialog.SkipFailedCheckBox->isChecked();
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
    const QString shownFolder = dialog.SaveToDirPicker->Directory();
    int result = 0;
    {
        const EnterErrorsShown errors(*dialog.SaveToDirPicker, prompts);
        result = prompts.ExecDialog(dialog);
    }
    if (result != QDialog::Accepted) {
        return SetupOutcome::Cancelled;
    }
    TakeOver(dialog, settings, prompts, shownFolder);
    return settings.AutoSave ? SetupOutcome::AppliedAndSave : SetupOutcome::Applied;
}
