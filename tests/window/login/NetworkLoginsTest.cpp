#include "window/login/NetworkLogins.h"

#include "support/QtSuites.h"

#include <QTest>

namespace {

SmbLoginRequest For(const char* server, const char* user = "", bool refused = false) {
    return {server, "video", "", user, refused, 0};
}

} // namespace

class NetworkLoginsTest final : public QObject {
    Q_OBJECT

    int LookUps = 0;
    std::vector<std::string> Stored; // "server user" of each login stored

    NetworkLogins Make(PasswordLookup::Outcome outcome) {
        LookUps = 0;
        Stored.clear();
        return NetworkLogins(
            [this, outcome](const SmbLoginRequest&) {
                ++LookUps;
                PasswordLookup lookup;
                lookup.Result = outcome;
                if (outcome == PasswordLookup::Outcome::Found) {
                    lookup.Login = SmbLogin("", "stored", "from-store");
                }
                return lookup;
            },
            [this](const SmbLoginRequest& request, const SmbLogin& login) {
                Stored.push_back(request.Server + " " + login.User);
                return true;
            });
    }

private slots:
    // What the user gave comes first, for its server only; else the secret store.
    void GivenFirstThenTheStore() {
        NetworkLogins logins = Make(PasswordLookup::Outcome::Found);
        logins.Give(For("nas"), SmbLogin("", "alice", "typed"), false);
        SmbLogin login;
        QVERIFY(logins.Login(For("NAS"), login)); // server names are not case-sensitive
        QCOMPARE(login.User, std::string("alice"));
        QCOMPARE(LookUps, 0);
        QVERIFY(logins.Login(For("other"), login));
        QCOMPARE(login.User, std::string("stored"));
    }

    // A refused login is forgotten and not given again: the user is asked instead.
    void ARefusedLoginIsForgotten() {
        NetworkLogins logins = Make(PasswordLookup::Outcome::None);
        logins.Give(For("nas"), SmbLogin("", "alice", "wrong"), true);
        SmbLogin login;
        QVERIFY(!logins.Login(For("nas", "", true), login));
        QVERIFY(!logins.Login(For("nas"), login));
        logins.LetIn(For("nas"));
        QVERIFY(Stored.empty()); // nothing refused reaches the secret store
    }

    // "Запомнить пароль": stored once the server has let it in, and only once.
    void ARememberedLoginIsStoredOnceLetIn() {
        NetworkLogins logins = Make(PasswordLookup::Outcome::None);
        logins.Give(For("nas"), SmbLogin("", "alice", "right"), true);
        logins.Give(For("box"), SmbLogin("", "carol", "right"), false);
        QVERIFY(Stored.empty());
        logins.LetIn(For("nas"));
        logins.LetIn(For("nas"));
        logins.LetIn(For("box"));
        QCOMPARE(Stored, std::vector<std::string>{"nas alice"});
    }

    // A locked keyring or none at all is no login.
    void NoStoredLoginIsNone() {
        for (const auto outcome : {PasswordLookup::Outcome::None, PasswordLookup::Outcome::Locked,
                                   PasswordLookup::Outcome::Unavailable}) {
            NetworkLogins logins = Make(outcome);
            SmbLogin login;
            QVERIFY(!logins.Login(For("nas"), login));
        }
    }
};

NETCARRY_QT_SUITE(NetworkLoginsTest);
#include "NetworkLoginsTest.moc"
