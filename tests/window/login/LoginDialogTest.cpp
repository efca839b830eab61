/*
 * Checks the login dialog and AskLogin, which shows it and turns what was typed into a login. No
 * user is needed: each test first queues a script in ScriptedPrompts, and when AskLogin shows the
 * dialog the script fills in the fields and returns the dialog's result. The script therefore has
 * to be queued before AskLogin is called. One dialog object may serve several requests, so the
 * tests also check what stays in it between them and that the password does not.
 */
#include "window/login/LoginDialog.h"

#include "support/QtSuites.h"
#include "support/ScriptedPrompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <sys/prctl.h>

namespace {

// The defaults describe a first request whose address names neither user nor domain.
SmbLoginRequest Request(const char* user = "", const char* domain = "", bool refused = false) {
    SmbLoginRequest request;
    request.Server = "nas";
    request.Share = "video";
    request.User = user;
    request.Domain = domain;
    request.Refused = refused;
    return request;
}

// The user typing into the dialog and pressing OK, or cancelling it.
ScriptedPrompts::DialogScript Type(QString user, QString domain, QString password, bool remember,
                                   int result = QDialog::Accepted) {
    // Captured by value, because the script runs later, when the arguments of Type are gone.
    return [=](QDialog& shown) {
        // The cast to a reference throws if some other dialog is shown, so the script cannot fill
        // in the wrong one.
        auto& dialog = dynamic_cast<LoginDialog&>(shown);
        dialog.UserEdit->setText(user);
        dialog.DomainEdit->setText(domain);
        // Key presses add to what the field already holds, unlike setText, so a password left from
        // an earlier request would spoil the result.
        QTest::keyClicks(dialog.PasswordEdit, password);
        dialog.RememberBox->setChecked(remember);
        return result;
    };
}

} // namespace

class LoginDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void TheTypedLoginComesBackAndTheDialogKeepsNoPassword() {
        ScriptedPrompts prompts;
        LoginDialog dialog;
        prompts.AnswerDialog(Type("alice", "WG", "typed-word", true));
        const auto answer = AskLogin(prompts, dialog, Request());
        QCOMPARE(prompts.Dialogs, QStringList{"LoginDialog"});
        QVERIFY(answer);
        QCOMPARE(answer->Login.User, std::string("alice"));
        QCOMPARE(answer->Login.Domain, std::string("WG"));
        // On failure this prints the message alone, where QCOMPARE would print the values
        // compared.
        QVERIFY2(answer->Login.Password == "typed-word", "not the typed password");
        QVERIFY(answer->Remember);
        QVERIFY(dialog.PasswordEdit->text().isEmpty());
        // The flag belongs to the whole process; at 0 the kernel writes no core dump of it, which
        // would contain the password.
        QCOMPARE(prctl(PR_GET_DUMPABLE), 0); // the process holds a password now
        QVERIFY(dialog.ServerLabel->text().contains("smb://nas/video"));
    }

    // The address's user and domain stand in the dialog; the line about a refused password shows
    // only when the server refused the last one; what the user typed stays for the next time.
    void PreparedForTheRequest() {
        ScriptedPrompts prompts;
        LoginDialog dialog;
        // Starts as true, so the check for false below passes only if the script ran and changed
        // it.
        bool refusedShown = true;
        prompts.AnswerDialog([&](QDialog&) {
            // isHidden tells the label's own state, whereas isVisible would also depend on the
            // windows around it.
            refusedShown = !dialog.RefusedLabel->isHidden();
            return Type("", "", "first", false)(dialog);
        });
        // Scripts are used in the order they are queued: this one answers the second request.
        prompts.AnswerDialog([&](QDialog&) {
            refusedShown = !dialog.RefusedLabel->isHidden();
            return QDialog::Rejected;
        });
        QVERIFY(AskLogin(prompts, dialog, Request()));
        QVERIFY(!refusedShown);

        QVERIFY(!AskLogin(prompts, dialog, Request("", "", true)));
        QVERIFY(refusedShown);
        // The "first" typed for the earlier request must be gone, although that login was
        // accepted.
        QVERIFY(dialog.PasswordEdit->text().isEmpty());

        dialog.UserEdit->setText("bob");
        dialog.Prepare(Request("alice", "WG"));
        // The user named in the address replaces the one typed before.
        QCOMPARE(dialog.UserEdit->text(), QString("alice"));
        QCOMPARE(dialog.DomainEdit->text(), QString("WG"));
        dialog.Prepare(Request());
        // A request without a user leaves the field as it was, so "alice" stays.
        QCOMPARE(dialog.UserEdit->text(), QString("alice"));
    }

    void CancelledGivesNoLogin() {
        ScriptedPrompts prompts;
        LoginDialog dialog;
        // Fills in everything and then cancels, so the result alone must decide that no login
        // comes back.
        prompts.AnswerDialog(Type("alice", "", "typed-word", true, QDialog::Rejected));
        QVERIFY(!AskLogin(prompts, dialog, Request()));
        QVERIFY(dialog.PasswordEdit->text().isEmpty());
    }

    void NoOneWatchingIsNeverAsked() {
        ScriptedPrompts prompts;
        prompts.NoOneWatches = true;
        LoginDialog dialog;
        // This answer would give a valid login, so getting none shows that the dialog was not
        // opened.
        prompts.AnswerDialog(Type("alice", "", "typed-word", true));
        QVERIFY(!AskLogin(prompts, dialog, Request()));
        QVERIFY(prompts.Dialogs.isEmpty());
    }
};

NETCARRY_QT_SUITE(LoginDialogTest);

#include "LoginDialogTest.moc"
