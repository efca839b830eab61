#include "platform/qt/QtPrompts.h"

#include "platform/qt/NameFieldDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <cstdio>

namespace {

const QString ProgramCaption = QStringLiteral("Netcarry");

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

// One line on stderr, "Netcarry: " first so that a log shows whose line it is; a box's own
// caption, when it has one besides the program's, comes before the text.
void WriteLine(const QString& caption, const QString& text) {
    QString line = ProgramCaption + QStringLiteral(": ");
    if (!caption.isEmpty() && caption != ProgramCaption) {
        line += caption + QStringLiteral(": ");
    }
    line += text + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void WriteCancelled(const QWidget& dialog) {
    WriteLine(
        {},
        QStringLiteral("the window \"%1\" needs a display; cancelled").arg(dialog.windowTitle()));
}

} // namespace

PromptsOutput QtPrompts::OutputForPlatform() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ? PromptsOutput::Stderr
                                                                         : PromptsOutput::Screen;
}

void QtPrompts::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    if (Headless()) {
        WriteLine(caption, text);
        return;
    }
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtPrompts::ShowError(const QString& message) {
    WriteLine(ProgramCaption, message);
    if (!Headless()) {
        QMessageBox box(QMessageBox::Critical, ProgramCaption, message, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
}

void QtPrompts::OpenMessage(const QString& text, const QString& caption, MessageIcon icon,
                            std::function<void()> closed) {
    if (Headless()) {
        WriteLine(caption, text);
        if (closed) {
            closed();
        }
        return;
    }
    auto* box = new QMessageBox(BoxIcon(icon), caption, text, QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // As exec() would have it: without a parent, a window-modal box would block nothing.
    box->setWindowModality(Qt::ApplicationModal);
    if (closed) {
        QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] { closed(); });
    }
    box->show();
}

void QtPrompts::OpenError(const QString& message) {
    WriteLine(ProgramCaption, message);
    if (!Headless()) {
        OpenMessage(message, ProgramCaption, MessageIcon::Error, {});
    }
}

int QtPrompts::ExecDialog(QDialog& dialog) {
    if (Headless()) {
        WriteCancelled(dialog);
        return QDialog::Rejected;
    }
    return dialog.exec();
}

std::optional<QStringList> QtPrompts::ExecFileDialog(QFileDialog& dialog) {
    if (Headless()) {
        WriteCancelled(dialog);
        return std::nullopt;
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return ChosenFiles(dialog);
}

void QtPrompts::Log(const QString& line) {
    if (Headless()) {
        WriteLine({}, line);
    }
}

void QtPrompts::PlayAlert() {
    QApplication::beep();
}

void QtPrompts::StartProgram(const QString& path) {
    QProcess::startDetached(path, {});
}
