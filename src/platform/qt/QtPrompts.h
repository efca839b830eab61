#pragma once

#include "platform/qt/Prompts.h"

// The real dialogs, sound and process start of the desktop.
class QtPrompts final : public Prompts {
public:
    QtPrompts() = default;

    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    void ShowError(const QString& message) override;
    int ExecDialog(QDialog& dialog) override;
    std::optional<QStringList> ExecFileDialog(QFileDialog& dialog) override;
    void PlayAlert() override;
    void StartProgram(const QString& path) override;
};
