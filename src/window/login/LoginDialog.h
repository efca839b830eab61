#pragma once

#include "platform/smb/SmbLogin.h"

#include <QDialog>
#include <optional>

class Prompts;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The login an SMB server asks for: user, domain, password and "Запомнить пароль", with a line
// above them when the server refused the last password given. Made once and shown through the
// Prompts seam for each request, so it keeps what was typed but the password.
class LoginDialog final : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(QWidget* parent = nullptr);
    LoginDialog(const LoginDialog&) = delete;
    LoginDialog& operator=(const LoginDialog&) = delete;

    // Sets the dialog up for `request`: the server and share it names, the user and domain of the
    // address where it names them (else what was typed last), an empty password.
    void Prepare(const SmbLoginRequest& request);
    // What is typed; the password field is emptied, so the dialog keeps no copy of it.
    SmbLogin TakeLogin();

    QLabel* ServerLabel = nullptr;
    QLabel* RefusedLabel = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* DomainEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QCheckBox* RememberBox = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};

struct LoginAnswer {
    SmbLogin Login;
    bool Remember = false; // "Запомнить пароль": store it in the desktop's secret store
};

// Asks the user for the login `request` needs; nothing when cancelled, and at once nothing where no
// one watches the screen.
std::optional<LoginAnswer> AskLogin(Prompts& prompts, LoginDialog& dialog,
                                    const SmbLoginRequest& request);
