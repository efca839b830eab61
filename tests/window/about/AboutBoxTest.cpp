#include "support/QtSuites.h"
#include "support/ScriptedPrompts.h"
#include "window/about/AboutWnd.h"

#include <QLabel>
#include <QPushButton>

class AboutBoxTest final : public QObject {
    Q_OBJECT

private slots:
    void VersionText_data() {
        QTest::addColumn<quint32>("high");
        QTest::addColumn<quint32>("low");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.0.0.0") << 0x00010000u << 0x00000000u << "1.0.0 build 0";
        QTest::newRow("2.5.3.117") << 0x00020005u << 0x00030075u << "2.5.3 build 117";
        QTest::newRow("65535 has no sign")
            << 0xFFFFFFFFu << 0xFFFF8000u << "65535.65535.65535 build 32768";
    }
    void VersionText() {
        QFETCH(quint32, high);
        QFETCH(quint32, low);
        QFETCH(QString, text);
        ScriptedPrompts prompts;
        const FixedFileInfo record{high, low};
        TAboutBox box(prompts, &record);
        QCOMPARE(box.VersionLabel->text(), text);
        QVERIFY(prompts.Errors.isEmpty());
    }

    void WithoutARecordTheDesignedTextStays() {
        ScriptedPrompts prompts;
        TAboutBox box(prompts, nullptr);
        QCOMPARE(box.VersionLabel->text(), TAboutBox::DesignedVersionText);
        QVERIFY(prompts.Errors.isEmpty());
        QVERIFY(prompts.Messages.empty());
    }

    void TheProgramCarriesItsProjectVersion() {
        const FixedFileInfo* record = ExecutableVersion();
        QVERIFY(record != nullptr);
        QVERIFY(::VersionText(*record).startsWith(QStringLiteral(NETCARRY_PROJECT_VERSION " ")));
    }

    void Controls() {
        ScriptedPrompts prompts;
        TAboutBox box(prompts, nullptr);
        QCOMPARE(box.windowTitle(), QString("О программе"));
        QCOMPARE(box.size(), QSize(268, 162));
        QCOMPARE(box.minimumSize(), box.maximumSize()); // not resizable
        QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(box.ProductName->text(), QString("Netcarry"));
        QCOMPARE(box.VersionTitleLabel->text(), QString("Версия"));
        QVERIFY(box.Copyright->text().contains("Quellvane"));
        QCOMPARE(box.Comments->text(), QString()); // no address rather than a made-up one
        QCOMPARE(box.ProgramIcon->pixmap().size(), QSize(32, 32));
        QVERIFY(box.OKButton->isDefault());
        for (const QLabel* label : box.Panel1->findChildren<QLabel*>()) {
            QVERIFY2(box.Panel1->rect().contains(label->geometry()),
                     qPrintable(label->objectName())); // nothing clipped by the panel
        }
    }

    void ClosesWithOKAndWithEnter_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("OK button") << false;
        QTest::newRow("Enter") << true;
    }
    void ClosesWithOKAndWithEnter() {
        QFETCH(bool, enter);
        ScriptedPrompts prompts;
        TAboutBox box(prompts, nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        if (enter) {
            QTest::keyClick(&box, Qt::Key_Return);
        } else {
            box.OKButton->click();
        }
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
};

NETCARRY_QT_SUITE(AboutBoxTest);
#include "AboutBoxTest.moc"
