#include "platform/qt/UniformRowHeader.h"

#include "platform/qt/TListView.h"
#include "support/QtSuites.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <utility>
#include <vector>

namespace {

using Removal = std::pair<int, int>; // first row, how many; a negative first counts from the end

// The list and a table with Qt's own row header side by side on one model, as alike as the list
// is made: whatever the list's header does with a removed row, the two must show the same.
struct SideBySide {
    QStandardItemModel Model{3000, 4};
    TListView List;
    QTableView Plain;

    SideBySide() {
        for (int row = 0; row < Model.rowCount(); ++row) {
            for (int column = 0; column < Model.columnCount(); ++column) {
                Model.setItem(row, column, new QStandardItem(QStringLiteral("строка %1").arg(row)));
            }
        }
        Plain.setShowGrid(false);
        Plain.setWordWrap(false);
        Plain.verticalHeader()->hide();
        Plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        Plain.verticalHeader()->setMinimumSectionSize(1);
        Plain.verticalHeader()->setDefaultSectionSize(List.verticalHeader()->defaultSectionSize());
        Plain.horizontalHeader()->setHighlightSections(false);
        Plain.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (QTableView* view : {static_cast<QTableView*>(&List), &Plain}) {
            view->setModel(&Model);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->resize(400, 300);
            view->show();
        }
    }

    void Remove(Removal removal) {
        const int first = removal.first < 0 ? Model.rowCount() + removal.first : removal.first;
        Model.removeRows(first, removal.second);
        QCoreApplication::processEvents(); // the views lay their rows out again
    }
};

} // namespace

class UniformRowHeaderTest final : public QObject {
    Q_OBJECT

private slots:
    // On this Qt a removed row is taken off by the list's header, not by Qt's own walk of every
    // row; should Qt rename that handling, this says the walk is back.
    void TakesRemovalsFromQt() {
        const int qtSlot =
            QHeaderView::staticMetaObject.indexOfSlot("_q_sectionsRemoved(QModelIndex,int,int)");
        QVERIFY(qtSlot >= 0);
        QStandardItemModel model(10, 4);
        TListView list;
        list.setModel(&model);
        QVERIFY(qobject_cast<UniformRowHeader*>(list.verticalHeader()) != nullptr);
        QVERIFY(!QObject::disconnect(&model, SIGNAL(rowsRemoved(QModelIndex, int, int)),
                                     list.verticalHeader(),
                                     SLOT(_q_sectionsRemoved(QModelIndex, int, int))));
    }

    // After each removal the list shows what Qt's own header shows: the same rows where they
    // were, the same scroll range and position, the same current row, the same pixels.
    void SameAsQtsHeader_data() {
        QTest::addColumn<std::vector<Removal>>("removals");
        QTest::addColumn<int>("hiddenRow"); // -1: none
        QTest::newRow("the head row, again and again")
            << std::vector<Removal>(40, Removal{0, 1}) << -1;
        QTest::newRow("the current row and those around it")
            << std::vector<Removal>{{59, 1}, {60, 1}, {58, 3}} << -1;
        QTest::newRow("rows in the middle and a run of them")
            << std::vector<Removal>{{1500, 1}, {700, 250}} << -1;
        QTest::newRow("the last rows, then all but one")
            << std::vector<Removal>{{-1, 1}, {-20, 20}, {1, 2708}} << -1;
        QTest::newRow("every row") << std::vector<Removal>{{0, 3000}} << -1;
        QTest::newRow("with a hidden row, as Qt handles it")
            << std::vector<Removal>{{0, 1}, {10, 5}, {0, 1}} << 70;
    }
    void SameAsQtsHeader() {
        QFETCH(std::vector<Removal>, removals);
        QFETCH(int, hiddenRow);
        SideBySide views;
        for (QTableView* view : {static_cast<QTableView*>(&views.List), &views.Plain}) {
            if (hiddenRow >= 0) {
                view->hideRow(hiddenRow);
            }
            view->setCurrentIndex(views.Model.index(60, 1));
            view->verticalScrollBar()->setValue(50);
        }
        QCoreApplication::processEvents();
        for (const Removal& removal : removals) {
            views.Remove(removal);
            const QTableView& list = views.List;
            const QTableView& plain = views.Plain;
            QCOMPARE(list.verticalHeader()->count(), plain.verticalHeader()->count());
            QCOMPARE(list.verticalHeader()->length(), plain.verticalHeader()->length());
            QCOMPARE(list.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
            QCOMPARE(list.verticalScrollBar()->value(), plain.verticalScrollBar()->value());
            QCOMPARE(list.currentIndex(), plain.currentIndex());
            QCOMPARE(list.selectionModel()->selectedRows(), plain.selectionModel()->selectedRows());
            for (int y : {0, 17, 150, 299}) {
                QCOMPARE(list.rowAt(y), plain.rowAt(y));
            }
            if (list.currentIndex().isValid()) {
                QCOMPARE(list.visualRect(list.currentIndex()),
                         plain.visualRect(plain.currentIndex()));
            }
            QCOMPARE(list.viewport()->grab().toImage(), plain.viewport()->grab().toImage());
        }
    }
};

NETCARRY_QT_SUITE(UniformRowHeaderTest);
#include "UniformRowHeaderTest.moc"
