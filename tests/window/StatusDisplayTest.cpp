#include "WindowFixture.h"
#include "support/QtSuites.h"
#include "window/ProgressTitle.h"
#include "window/TStatusBar.h"

class StatusDisplayTest final : public QObject {
    Q_OBJECT

private slots:
    void ProgressTitle_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("title");
        QTest::newRow("percent and name") << qint64(420) << qint64(1000) << "/mnt/s/film.avi"
                                          << "42% film.avi";
        QTest::newRow("truncated, not rounded")
            << qint64(999999) << qint64(1000000) << "//SERVER/share/a.iso"
            << "99% a.iso";
        QTest::newRow("backslash separates too") << qint64(1) << qint64(1) << "\\\\S\\d\\x.bin"
                                                 << "100% x.bin";
        QTest::newRow("no separator: the whole path") << qint64(0) << qint64(5) << "x.bin"
                                                      << "0% x.bin";
        QTest::newRow("size 0, no source") << qint64(0) << qint64(0) << ""
                                           << "100% ";
        QTest::newRow("past 2 GiB") << (qint64(3) << 30) << (qint64(4) << 30) << "/big.img"
                                    << "75% big.img";
    }
    void ProgressTitle() {
        QFETCH(qint64, position);
        QFETCH(qint64, total);
        QFETCH(QString, source);
        QFETCH(QString, title);
        QCOMPARE(::ProgressTitle(position, total, source), title);
    }

    void SetStatusRewritesBothPanels() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        window.Settings.BlockSize = 65536;
        window.SetStatus("бездействие");
        QCOMPARE(window.StatusBar->PanelText(1), QString("Состояние: бездействие"));
        QCOMPARE(window.StatusBar->PanelText(0), QString("Размер блока: 64Кб"));
        window.Settings.BlockSize = 4096;
        window.SetStatus("пауза");
        QCOMPARE(window.StatusBar->PanelText(0), QString("Размер блока: 4096б"));
    }

    // Leaving the program asks for the progress title; coming back restores "Netcarry" at once.
    void ActivationSwitchesTheTitle() {
        WindowFixture f;
        QVERIFY(f.Shown);
        TMainWndForm& w = f.Window;
        // The offscreen platform has no other application to switch to: announce the change.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(w.TitleProgress);
        QCOMPARE(w.windowTitle(), QString("Netcarry")); // changed only by the next tick
        w.SetApplicationTitle("42% film.avi");
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(!w.TitleProgress);
        QCOMPARE(w.windowTitle(), QString("Netcarry"));
        QCOMPARE(w.ApplicationTitle(), QString("Netcarry"));
    }
};

NETCARRY_QT_SUITE(StatusDisplayTest);
#include "StatusDisplayTest.moc"
