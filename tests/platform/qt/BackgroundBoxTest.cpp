#include "platform/qt/BackgroundBox.h"

#include "support/QtSuites.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// A box shown behind another program still blocks the rest of the program as a modal one does,
// and closes as ever.
class BackgroundBoxTest final : public QObject {
    Q_OBJECT

private slots:
    void TheOtherWindowsTakeNoInputWhileItWaits() {
        QWidget owner;
        auto* button = new QPushButton(QStringLiteral("Пауза"), &owner);
        (new QVBoxLayout(&owner))->addWidget(button);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        const QSignalSpy clicks(button, &QPushButton::clicked);
        QMessageBox box(QMessageBox::NoIcon, {}, QStringLiteral("Все файлы скачаны"),
                        QMessageBox::Ok, &owner);

        bool clickedWhileShown = true;
        QTimer::singleShot(0, &box, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
            clickedWhileShown = !clicks.isEmpty();
            box.button(QMessageBox::Ok)->click();
        });
        QCOMPARE(ExecInBackground(box, &owner), int(QMessageBox::Ok));
        QVERIFY(!clickedWhileShown);
        QVERIFY(!box.testAttribute(Qt::WA_ShowModal)); // shown modeless, so never activated

        QTest::mouseClick(button, Qt::LeftButton); // the box is gone: the window answers again
        QCOMPARE(clicks.size(), 1);
    }

    // A second box while the first waits takes the input, as a modal box over a modal one does;
    // once it is closed, the first one takes it again.
    void ALaterBoxTakesTheInput() {
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QMessageBox first(QMessageBox::NoIcon, {}, QStringLiteral("Ошибка записи файла"),
                          QMessageBox::Ok, &owner);
        QMessageBox second(QMessageBox::NoIcon, {}, QStringLiteral("Все файлы скачаны"),
                           QMessageBox::Ok, &owner);
        bool firstClosedEarly = true;
        QTimer::singleShot(0, &first, [&] {
            QTimer::singleShot(0, &second, [&] {
                QTest::mouseClick(first.button(QMessageBox::Ok), Qt::LeftButton);
                firstClosedEarly = !first.isVisible();
                QTest::mouseClick(second.button(QMessageBox::Ok), Qt::LeftButton);
            });
            ExecInBackground(second, &owner);
            QTest::mouseClick(first.button(QMessageBox::Ok), Qt::LeftButton);
        });
        QCOMPARE(ExecInBackground(first, &owner), int(QMessageBox::Ok));
        QVERIFY(!firstClosedEarly);
        QCOMPARE(second.result(), int(QMessageBox::Ok));
    }
};

NETCARRY_QT_SUITE(BackgroundBoxTest);
#include "BackgroundBoxTest.moc"
