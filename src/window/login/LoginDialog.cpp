/*
 * Asks for an SMB login in a modal dialog that is built once and refilled for each request.
 * AskLogin runs the sequence: Prepare fills the widgets, the prompter shows the dialog, and
 * TakeLogin reads the fields and empties the password, whatever the user pressed. User, domain and
 * the remember tick stay in the widgets between requests.
 */
#include "window/login/LoginDialog.h"

#include "platform/qtcore/Prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>

namespace {

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Вход на сервер"));
    ServerLabel = new QLabel(this);
    ServerLabel->setWordWrap(true);
    RefusedLabel = new QLabel(
        QStringLiteral("Сервер не принял имя пользователя или пароль. Попробуйте ещё раз."), this);
    RefusedLabel->setWordWrap(true);
    RefusedLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    UserEdit = new QLineEdit(this);
    DomainEdit = new QLineEdit(this);
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    RememberBox = new QCheckBox(QStringLiteral("Запомнить пароль"), this);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Has no parent until addLayout below hands it to the dialog's own layout, which then owns it.
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Пользователь:"), UserEdit);
    fields->addRow(QStringLiteral("Домен:"), DomainEdit);
    fields->addRow(QStringLiteral("Пароль:"), PasswordEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ServerLabel);
    layout->addWidget(RefusedLabel);
    layout->addLayout(fields);
    layout->addWidget(RememberBox);
    layout->addWidget(Buttons);
}

void LoginDialog::Prepare(const SmbLoginRequest& request) {
    const QString server = QString::fromStdString(request.Server);
    const QString place =
        QStringLiteral("smb://") + server +
        (request.Port != 0 ? QStringLiteral(":%1").arg(request.Port) : QString()) +
        QLatin1Char('/') + QString::fromStdString(request.Share);
    ServerLabel->setText(QStringLiteral("Для доступа к %1 нужно войти на сервер.").arg(place));
    // Set both ways on each call, since the label would otherwise still show a refusal from an
    // earlier request.
    RefusedLabel->setVisible(request.Refused);
    if (!request.User.empty()) {
        UserEdit->setText(QString::fromStdString(request.User));
    }
    if (!request.Domain.empty()) {
        DomainEdit->setText(QString::fromStdString(request.Domain));
    }
    // With the password emptied, the focus goes to the first thing left to type: the user if that
    // field is blank, else the password.
    PasswordEdit->clear();
    (UserEdit->text().isEmpty() ? UserEdit : PasswordEdit)->setFocus();
}

SmbLogin LoginDialog::TakeLogin() {
    // Kept in a named buffer instead of going through Utf8, so that these bytes can be overwritten
    // below.
    QByteArray password = PasswordEdit->text().toUtf8();
    PasswordEdit->clear();
    SmbLogin login(Utf8(DomainEdit->text()), Utf8(UserEdit->text()),
                   std::string(password.constData(), static_cast<std::size_t>(password.size())));
    // An ordinary memset could be dropped by the optimiser, as nothing reads the buffer
    // afterwards.
    explicit_bzero(password.data(), static_cast<std::size_t>(password.size()));
    return login;
}

std::optional<LoginAnswer> AskLogin(Prompts& prompts, LoginDialog& dialog,
                                    const SmbLoginRequest& request) {
    if (prompts.Unattended()) {
        return std::nullopt;
    }
    dialog.Prepare(request);
    const int result = prompts.ExecDialog(dialog);
    // Taken before the result is looked at, so that a cancelled dialog gives up its typed password
    // too.
    LoginAnswer answer{dialog.TakeLogin(), dialog.RememberBox->isChecked()};
    if (result != QDialog::Accepted) {
        return std::nullopt;
    }
    return answer;
}
