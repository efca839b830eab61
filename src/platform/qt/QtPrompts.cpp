#include "platform/qt/QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <cstdio>

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void QtPrompts::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtPrompts::ShowError(const QString& message) {
    std::fprintf(stderr, "Netcarry: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    ShowMessage(message, QStringLiteral("Netcarry"), MessageIcon::Error);
}

int QtPrompts::ExecDialog(QDialog& dialog) {
    return dialog.exec();
}

std::optional<QStringList> QtPrompts::ExecFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.selectedFiles();
}

void QtPrompts::PlayAlert() {
    QApplication::beep();
}

void QtPrompts::StartProgram(const QString& path) {
    QProcess::startDetached(path, {});
}
