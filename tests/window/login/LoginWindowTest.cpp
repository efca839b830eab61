// The window's jobs asking for a login on the private smbd (tests/support/PrivateSmbd.sh): the
// login dialog is asked once the job has ended, asked again when the password was wrong, and
// nothing is written before the server lets a login in.
#include "platform/qtcore/QtUiWaker.h"
#include "support/PrivateSmbServer.h"
#include "support/QtSuites.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "window/login/LoginDialog.h"
#include "window/mainwnd/Mainwnd.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// What one login dialog showed, and whether the target file existed at that moment.
struct Seen {
    bool Refused = false;
    bool TargetThere = false;
};

} // namespace

class LoginWindowTest final : public QObject {
    Q_OBJECT

    std::string Host, PrivateDir, User, Password;

    // A file that cannot be opened reads as empty, so a missing target does not equal a source
    // that has contents.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Types `password` into the dialog and answers OK (Rejected: cancels), noting what it showed.
    ScriptedPrompts::DialogScript Type(const std::string& password, std::vector<Seen>& seen,
                                       const std::string& target, int result = QDialog::Accepted) {
        // The script runs later, so the password and the path are copied. `seen` is held by
        // reference and must outlive the window's use of the script.
        return [this, password, target, result, &seen](QDialog& shown) {
            auto& dialog = dynamic_cast<LoginDialog&>(shown);
            // Noted before anything is typed, so it shows the state in which the user would find
            // the dialog.
            seen.push_back({!dialog.RefusedLabel->isHidden(), std::filesystem::exists(target)});
            dialog.UserEdit->setText(QString::fromStdString(User));
            dialog.PasswordEdit->setText(QString::fromStdString(password));
            return result;
        };
    }

    // Runs the event loop so that the window can react to its job, for at most 30 seconds. The
    // condition is asked once more at the end, so the result is current even after a timeout.
    static bool WaitFor(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return condition();
    }

private slots:
    void initTestCase() {
        InstallQtUiWaker();
        const std::optional<PrivateSmbServer> server = PrivateSmbServer::FromEnvironment();
        if (!server) {
            // Skipping in initTestCase skips the whole class, so no test runs with an empty host
            // or password.
            QSKIP("no private smbd: run this test through tests/support/PrivateSmbd.sh");
        }
        Host = server->Host;
        PrivateDir = server->PrivateDir;
        User = server->User;
        Password = server->Password;
    }

    void AWrongPasswordIsAskedAgainAndTheRightOneCopies() {
        TempDir dir;
        const std::string source = PrivateDir + "/film.avi";
        {
            // The inner block closes the file, so the bytes are all on disk before the server is
            // asked for them.
            std::ofstream out(source, std::ios::binary);
            for (int i = 0; i < 300000; ++i) {
                // The bytes run through 0 to 250 and repeat after 251; for example, i = 20 gives
                // 260 % 251 = 9. As 251 is prime, a block moved by a power of two would not match,
                // so misplaced data shows up in the comparison.
                out.put(static_cast<char>(i * 13 % 251));
            }
        }
        ::chmod(source.c_str(), 0644);
        const std::string target = dir.File("film.avi");
        ScriptedPrompts prompts;
        std::vector<Seen> seen;
        // Used in this order: the wrong password first, then the right one.
        prompts.AnswerDialog(Type("wrong", seen, target));
        prompts.AnswerDialog(Type(Password, seen, target));
        ModalWindows modals;
        TMainWndForm window(prompts, modals);
        window.Settings.AutoSave = false;
        window.AddToQueue(QByteArray::fromStdString("smb://" + Host + "/private/film.avi"),
                          QByteArray::fromStdString(target), false);
        // Calls the button's handler directly, which starts the queued job.
        window.NextFileButtonClick(&window);
        // No current source means that the job has left the window, after both dialogs.
        QVERIFY(WaitFor([&] { return window.Control.CurrentSource().isEmpty(); }));
        QCOMPARE(prompts.Dialogs, (QStringList{"LoginDialog", "LoginDialog"}));
        QCOMPARE(seen.size(), std::size_t(2));
        QVERIFY2(!seen[0].Refused, "the first dialog said a password was refused");
        QVERIFY2(seen[1].Refused, "the second dialog did not say the password was wrong");
        // The second dialog comes after the server turned the first password down, so this covers
        // the time before and after a refusal.
        QVERIFY2(!seen[0].TargetThere && !seen[1].TargetThere, "a refused login wrote the target");
        // Compared as a plain condition, so a failure does not print 300000 bytes.
        QVERIFY(Contents(target) == Contents(source));
    }

    void ACancelledLoginLeavesAReadErrorToResume() {
        TempDir dir;
        const std::string target = dir.File("cancelled.avi");
        ScriptedPrompts prompts;
        std::vector<Seen> seen;
        // The cancelled result matters here, not what was typed.
        prompts.AnswerDialog(Type("", seen, target, QDialog::Rejected));
        ModalWindows modals;
        TMainWndForm window(prompts, modals);
        window.Settings.AutoSave = false;
        // This test does not create the file on the server: the job is expected to stop at the
        // login.
        window.AddToQueue(QByteArray::fromStdString("smb://" + Host + "/private/none.avi"),
                          QByteArray::fromStdString(target), false);
        window.NextFileButtonClick(&window);
        QVERIFY(WaitFor([&] { return prompts.Dialogs.size() == 1; }));
        // Waited for separately, since the job reaches its error state only after the dialog has
        // been cancelled.
        QVERIFY(WaitFor([&] { return window.Control.Phase() == TransferPhase::ReadError; }));
        QVERIFY(!std::filesystem::exists(target));
        // The button must stay usable, because it is the user's way to resume the job and be asked
        // again.
        QVERIFY(window.PauseButton->isEnabled());
    }
};

NETCARRY_QT_SUITE(LoginWindowTest);

#include "LoginWindowTest.moc"
