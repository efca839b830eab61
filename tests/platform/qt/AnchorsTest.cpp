/*
 * Checks how a control's rectangle follows the size of its parent, first as plain arithmetic and
 * then on live widgets. The table rows give Anchors::Arrange one fixed rectangle and design size
 * with differing anchors and new sizes. The last test places two children through an Anchors
 * object, then resizes the shown parent and lets the event loop run before it reads their
 * geometry.
 */
#include "platform/qt/Anchors.h"

#include "support/QtSuites.h"

#include <QWidget>

namespace {
const QSize Design(600, 250);
const QRect Control(100, 50, 200, 100);
} // namespace

class AnchorsTest final : public QObject {
    Q_OBJECT

private slots:
    void Arrange_data() {
        QTest::addColumn<unsigned>("anchors");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        const unsigned lt = AnchorLeft | AnchorTop;
        QTest::newRow("left top stays") << lt << QSize(700, 300) << Control;
        // The parent gains 100 across and 50 down; tied to the right alone, the control shifts
        // from x 100 to 200 and keeps its width.
        QTest::newRow("right moves")
            << unsigned(AnchorTop | AnchorRight) << QSize(700, 300) << QRect(200, 50, 200, 100);
        QTest::newRow("left right grows")
            << unsigned(lt | AnchorRight) << QSize(700, 300) << QRect(100, 50, 300, 100);
        QTest::newRow("bottom moves")
            << unsigned(AnchorLeft | AnchorBottom) << QSize(700, 300) << QRect(100, 100, 200, 100);
        QTest::newRow("all four grow") << unsigned(lt | AnchorRight | AnchorBottom)
                                       << QSize(700, 300) << QRect(100, 50, 300, 150);
        // Half of the 100 gained goes to the left of the control: 100 + 50 = 150.
        QTest::newRow("neither side keeps the centre")
            << unsigned(AnchorTop) << QSize(700, 300) << QRect(150, 50, 200, 100);
        // The width would be 200 - 300 = -100 and the height 100 - 150 = -50; each is held at 0.
        QTest::newRow("shrinking past the size gives 0")
            << unsigned(lt | AnchorRight | AnchorBottom) << QSize(300, 100) << QRect(100, 50, 0, 0);
    }
    void Arrange() {
        QFETCH(unsigned, anchors);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QCOMPARE(Anchors::Arrange(Control, anchors, Design, size), expected);
    }

    void FollowsTheParentsResize() {
        QWidget parent;
        parent.resize(Design);
        auto* grows = new QWidget(&parent);
        auto* stays = new QWidget(&parent);
        auto* placer = new Anchors(&parent, Design);
        placer->Place(grows, Control, AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
        placer->Place(stays, Control);
        QCOMPARE(grows->geometry(), Control);
        stays->resize(10, 10); // a control placed left and top keeps its own sizing
        parent.show();
        // 50 wider and 30 taller than Design, so the 200 by 100 control becomes 250 by 130.
        parent.resize(650, 280);
        QCoreApplication::processEvents();
        QCOMPARE(grows->geometry(), QRect(100, 50, 250, 130));
        QCOMPARE(stays->geometry(), QRect(100, 50, 10, 10));
    }
};

NETCARRY_QT_SUITE(AnchorsTest);
#include "AnchorsTest.moc"
