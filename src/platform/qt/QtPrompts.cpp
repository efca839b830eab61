#include "platform/qt/QtPrompts.h"

#include "platform/qt/BackgroundBox.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <cstdlib>
#include <unistd.h>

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

// The window a box belongs to: the active one of the program, else, for a box of a background
// event, the main window.
QWidget* BoxOwner() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMainWindow*>(widget) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

// A box of a background event (a copy that ended or failed while the user works in another
// program) leaves the focus where it is.
void ExecBox(QMessageBox& box) {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        box.exec();
    } else {
        ExecInBackground(box, box.parentWidget());
    }
}

} // namespace

QtPrompts::QtPrompts(PromptsOutput output)
    : Output(output), Stderr(STDERR_FILENO, std::getenv("TERM")) {}

// One line on stderr, "Netcarry: " first so that a log shows whose line it is; a box's own
// caption, when it has one besides the program's, comes before the text.
void QtPrompts::WriteLine(const QString& caption, const QString& text) {
    QString line = ProgramCaption + QStringLiteral(": ");
    if (!caption.isEmpty() && caption != ProgramCaption) {
        line += caption + QStringLiteral(": ");
    }
    Stderr.WriteLine(line + text);
}

void QtPrompts::WriteCancelled(const QString& title) {
    WriteLine({}, QStringLiteral("the window \"%1\" needs a display; cancelled").arg(title));
}

PromptsOutput QtPrompts::OutputForPlatform() {
    // Both platforms draw nowhere: a box there would wait for a click that never comes.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")
               ? PromptsOutput::Stderr
               : PromptsOutput::Screen;
}

void QtPrompts::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    if (Headless()) {
        WriteLine(caption, text);
        return;
    }
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, BoxOwner());
    ExecBox(box);
}

void QtPrompts::ShowError(const QString& message) {
    WriteLine(ProgramCaption, message);
    if (!Headless()) {
        QMessageBox box(QMessageBox::Critical, ProgramCaption, message, QMessageBox::Ok,
                        BoxOwner());
        ExecBox(box);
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
    auto* box = new QMessageBox(BoxIcon(icon), caption, text, QMessageBox::Ok, BoxOwner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (closed) {
        QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] { closed(); });
    }
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        // As exec() would have it: without a parent, a window-modal box would block nothing.
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    } else {
        OpenInBackground(*box, box->parentWidget());
    }
}

void QtPrompts::OpenError(const QString& message) {
    WriteLine(ProgramCaption, message);
    if (!Headless()) {
        OpenMessage(message, ProgramCaption, MessageIcon::Error, {});
    }
}

int QtPrompts::ExecDialog(QDialog& dialog) {
    if (Headless()) {
        WriteCancelled(dialog.windowTitle());
        return QDialog::Rejected;
    }
    return dialog.exec();
}

std::optional<QStringList> QtPrompts::ExecFileDialog(FileChooser& dialog) {
    if (Headless()) {
        WriteCancelled(dialog.Title());
        return std::nullopt;
    }
    return dialog.Choose();
}

void QtPrompts::Log(const QString& line) {
    if (Headless()) {
        WriteLine({}, line);
    }
}

std::int32_t QtPrompts::StatusWidth() const {
    return Headless() ? Stderr.Width() : 0;
}

void QtPrompts::ShowStatusLine(const QString& line) {
    if (Headless()) {
        Stderr.ShowStatus(line);
    }
}

void QtPrompts::PlayAlert() {
    QApplication::beep();
}

void QtPrompts::StartProgram(const QString& path) {
    QProcess::startDetached(path, {});
}
