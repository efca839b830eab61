/*
 * Checks the texts the main window shows for a transfer: its title and the two status bar panels.
 * The title's text is tested as a plain function over a table of positions, sizes and paths. The
 * other tests drive a window through SetStatus, a resize or a change of application state, then
 * read back what it shows. Those that depend on layout or activation first need the window shown
 * and active.
 */
#include "WindowFixture.h"
#include "platform/qt/TStatusBar.h"
#include "support/QtSuites.h"
#include "window/mainwnd/ProgressTitle.h"

#include <QLabel>

class StatusDisplayTest final : public QObject {
    Q_OBJECT

private slots:
    void ProgressTitle_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("title");
        QTest::newRow("percent and name")
            << qint64(420) << qint64(1000) << QByteArray("/mnt/s/film.avi") << "42% film.avi";
        // 999999 of 1000000 is 99.9999 percent; rounding would announce 100% with a byte still to
        // come.
        QTest::newRow("truncated, not rounded")
            << qint64(999999) << qint64(1000000) << QByteArray("//SERVER/share/a.iso")
            << "99% a.iso";
        QTest::newRow("backslash is part of the name")
            << qint64(1) << qint64(1) << QByteArray("/s/d\\x.bin") << "100% d\\x.bin";
        // A lone byte E9 is not valid UTF-8, so the title carries the replacement character in its
        // place.
        QTest::newRow("latin-1 name shown readably")
            << qint64(1) << qint64(2) << QByteArray("/s/lat\xe9.bin") << "50% lat\uFFFD.bin";
        QTest::newRow("no separator: the whole path")
            << qint64(0) << qint64(5) << QByteArray("x.bin") << "0% x.bin";
        // A total of 0 counts as complete, and the space after the percentage stays though no name
        // follows.
        QTest::newRow("size 0, no source") << qint64(0) << qint64(0) << QByteArray("") << "100% ";
        // The casts come before the shifts because 3 << 30 does not fit a 32-bit int.
        QTest::newRow("past 2 GiB")
            << (qint64(3) << 30) << (qint64(4) << 30) << QByteArray("/big.img") << "75% big.img";
    }
    void ProgressTitle() {
        QFETCH(qint64, position);
        QFETCH(qint64, total);
        QFETCH(QByteArray, source);
        QFETCH(QString, title);
        // The leading :: is needed: inside the class the plain name finds this slot, which takes
        // no arguments.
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
        // The new block size reaches the panel with the next SetStatus. 4096 stays in bytes
        // although it is exactly 4 times 1024.
        QCOMPARE(window.StatusBar->PanelText(0), QString("Размер блока: 4096б"));
    }

    // A reason wider than the panel is cut with "…" and stays readable whole in the tooltip; a
    // wide enough window shows it all, with no tooltip.
    void ALongStatusStaysReadable() {
        WindowFixture f;
        QVERIFY(f.Shown);
        const QString status = QStringLiteral(
            "ошибка чтения, нажмите \"Продолжить\": источник не является обычным файлом");
        f.Window.SetStatus(status);
        const auto* panel = f.Window.StatusBar->findChild<QLabel*>(QStringLiteral("Panel1"));
        QVERIFY(panel != nullptr);
        const QString whole = QStringLiteral("Состояние: ") + status;

        f.Window.resize(TMainWndForm::MinimumWidth, f.Window.height());
        // The text is cut again only once the resize has been laid out, hence the wait.
        QTRY_VERIFY(panel->text().endsWith(u'…'));
        QVERIFY(whole.startsWith(panel->text().chopped(1)));
        QCOMPARE(panel->toolTip(), whole);
        // PanelText gives the full status even while the label holds the cut one.
        QCOMPARE(f.Window.StatusBar->PanelText(1), whole);

        f.Window.resize(4 * panel->fontMetrics().horizontalAdvance(whole), f.Window.height());
        QTRY_COMPARE(panel->text(), whole);
        QCOMPARE(panel->toolTip(), QString());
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
        // Puts a progress title in place by hand, as no tick runs here, so that coming back has
        // something to replace.
        w.SetApplicationTitle("42% film.avi");
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(!w.TitleProgress);
        QCOMPARE(w.windowTitle(), QString("Netcarry"));
        QCOMPARE(w.ApplicationTitle(), QString("Netcarry"));
    }
};

NETCARRY_QT_SUITE(StatusDisplayTest);
#include "StatusDisplayTest.moc"
