#pragma once

#include "platform/qtcore/Prompts.h"
#include "platform/qtcore/TerminalStatus.h"

// Where the program's boxes go.
enum class PromptsOutput {
    Screen, // real message boxes and dialogs, errors also on stderr
    Stderr, // no one can answer: boxes become lines on stderr, answered OK at once
};

// The real dialogs, sound and process start of the desktop. With PromptsOutput::Stderr (the
// offscreen or minimal platform: cron, a systemd unit) nothing waits for a click: each message box
// and error box becomes one line on stderr, and a dialog, which needs a person, is cancelled with a
// line saying so; on a terminal a status line below the lines shows the copy's progress. A box
// that is opened, not waited for, is modal all the same (the program's windows take no input
// while it shows) and deletes itself once dismissed.
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(PromptsOutput output = PromptsOutput::Screen);

    // The output that suits the running platform: Stderr on "offscreen" and "minimal", which draw
    // nowhere, Screen otherwise.
    static PromptsOutput OutputForPlatform();

    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    void ShowError(const QString& message) override;
    void OpenMessage(const QString& text, const QString& caption, MessageIcon icon,
                     std::function<void()> closed) override;
    void OpenError(const QString& message) override;
    int ExecDialog(QDialog& dialog) override;
    std::optional<QStringList> ExecFileDialog(FileChooser& dialog) override;
    void PlayAlert() override;
    void StartProgram(const QString& path) override;
    bool Unattended() const override { return Headless(); }
    void Log(const QString& line) override;
    std::int32_t StatusWidth() const override;
    void ShowStatusLine(const QString& line) override;

private:
    bool Headless() const { return Output == PromptsOutput::Stderr; }
    void WriteLine(const QString& caption, const QString& text);
    void WriteCancelled(const QString& title);

    PromptsOutput Output;
    TerminalStatus Stderr;
};
