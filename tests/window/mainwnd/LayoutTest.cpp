/*
 * Checks how the main window looks and is laid out before any copy starts, and how its layout
 * answers a change of size. Each test builds a window of its own, so none depends on what another
 * left behind. Tests that only read properties make a bare window with ScriptedPrompts; those that
 * need focus, real geometry or a resize go through WindowFixture. Controls are mostly found by
 * object name, which ties the expected tables here to the names the window gives its children.
 */
#include "WindowFixture.h"
#include "platform/qt/TListView.h"
#include "platform/qt/TProgressBar.h"
#include "platform/qt/TStatusBar.h"
#include "platform/qtcore/TTimer.h"
#include "support/QtSuites.h"
#include "window/mainwnd/BackgroundPicture.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <map>

class LayoutTest final : public QObject {
    Q_OBJECT

private slots:
    // One row per control, named after it, so a failure reports which control differs. The enabled
    // ones share a table; the two buttons that start disabled follow as rows of their own.
    void ControlsAtStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        const std::pair<const char*, QString> enabled[] = {
            {"Label1", "Текущая закачка:"},
            {"FromFileLabel", ""},
            {"Label3", "в"},
            {"ToFileLabel", ""},
            {"Label2", "из"},
            {"SizeLabel", "0Кб из 0Кб"},
            {"SpeedLabel", "Скорость: 0Кб/с"},
            {"TimeLabel", "Прошло времени:"},
            {"TimeLeftLabel", "Осталось:"},
            {"Label6", "Кб/с"},
            {"Label5", "Ограничение скорости"},
            {"DownloadButton", "Выбрать и скачать файл"},
            {"AddFileButton", "Добавить файл в очередь"},
            {"ClearQueueButton", "Очистить очередь"},
            {"SpeedLimitCheckBox", ""},
            {"SpeedLimitEdit", "100.0"},
        };
        for (const auto& [name, text] : enabled) {
            QTest::newRow(name) << QString::fromLatin1(name) << text << true;
        }
        QTest::newRow("PauseButton") << "PauseButton"
                                     << "Пауза" << false;
        QTest::newRow("NextFileButton") << "NextFileButton"
                                        << "Следующий файл" << false;
    }
    void ControlsAtStart() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        // The search goes down through all levels below MainBackground. A control that was
        // renamed, or moved out of that parent, gives null and ends the row here, before the
        // pointer is used.
        const auto* control = window.MainBackground->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // Labels, buttons, the check box and the edit have no common base class with a text()
        // method, but each has a Qt property called "text", so reading it by name lets one check
        // serve them all.
        QCOMPARE(control->property("text").toString(), text);
        QCOMPARE(control->isEnabled(), enabled);
    }

    // Needs the window on screen: QApplication::focusWidget() is null while no window of the
    // program is active, so the last check would fail on a window that was merely constructed.
    void StatesAtStart() {
        WindowFixture f;
        QVERIFY(f.Shown);
        TMainWndForm& w = f.Window;
        QCOMPARE(w.windowTitle(), QString("Netcarry"));
        QVERIFY(w.SpeedLimitCheckBox->isChecked());
        QCOMPARE(w.ProgressBar->Position(), 0);
        QCOMPARE(w.ProgressBar->Max(), 100);
        QCOMPARE(w.ProgressBar->orientation(), Qt::Vertical);
        QVERIFY(!w.Timer1->Enabled());
        QCOMPARE(w.Timer1->Interval(), 1000);
        QVERIFY(!w.ResumeTimer->Enabled());
        QCOMPARE(w.StatusBar->PanelCount(), 2);
        QCOMPARE(w.StatusBar->PanelText(0), QString("Размер блока: 8192Кб"));
        QCOMPARE(w.StatusBar->PanelText(1), QString("Состояние: завершено"));
        QCOMPARE(w.IconList.size(), 4);
        for (const QPixmap& picture : w.IconList) {
            QCOMPARE(picture.size(), QSize(32, 32));
        }
        // QPixmap has no equality operator, so both sides are turned into images, which compare by
        // content. The idle picture is entry 0 of the list.
        QCOMPARE(w.ServerIcon->pixmap().toImage(), w.IconList[0].toImage());
        QCOMPARE(QApplication::focusWidget(), w.DownloadButton);
    }

    void TabOrder() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        const QStringList expected = {"DownloadButton",     "PauseButton",   "FileList",
                                      "NextFileButton",     "AddFileButton", "ClearQueueButton",
                                      "SpeedLimitCheckBox", "SpeedLimitEdit"};
        QStringList chain;
        QWidget* next = window.DownloadButton;
        // The focus chain is a ring through the window's widgets, including helpers that Tab never
        // stops at, so only the expected names are collected. The body runs before the test
        // because the walk starts on DownloadButton, which is also where it must end. A listed
        // control that is out of place changes the order and fails the comparison.
        do {
            if (expected.contains(next->objectName())) {
                chain << next->objectName();
            }
            next = next->nextInFocusChain();
        } while (next != window.DownloadButton);
        QCOMPARE(chain, expected);
    }

    void FontsWithCyrillic() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        // QFontInfo describes the font really in use after substitution, whereas the QFont would
        // only repeat what was asked for. Which family that is depends on the fonts installed, so
        // one of three is accepted, while pixel size and weight must match exactly.
        const QFontInfo serif(window.Label1->font());
        QVERIFY2(QStringList({"Times New Roman", "Liberation Serif", "DejaVu Serif"})
                     .contains(serif.family()),
                 qPrintable(serif.family()));
        QCOMPARE(serif.pixelSize(), 13);
        QVERIFY(serif.bold());
        const QFontInfo sans(window.SizeLabel->font());
        QVERIFY2(QStringList({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"})
                     .contains(sans.family()),
                 qPrintable(sans.family()));
        QCOMPARE(sans.pixelSize(), 11);
        for (const QLabel* label : {window.Label1, window.SizeLabel, window.Label2}) {
            const QFontMetrics metrics(label->font());
            // A matching family name does not prove that the font has the letters, so each
            // character of these labels, Cyrillic ones included, is looked up in it.
            for (const QChar c : label->text()) {
                QVERIFY2(metrics.inFontUcs4(c.unicode()), qPrintable(label->objectName()));
            }
        }
    }

    void QueueListSettings() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        TListView* list = window.FileList;
        // Compares addresses: the list must show the window's own Queue object, not a copy, so
        // that changes to the queue are what the user sees.
        QCOMPARE(list->model(), &window.Queue);
        QCOMPARE(list->model()->columnCount(), 4);
        const QStringList headers = {"File path", "File name", "File size", "SaveTo"};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        }
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!list->header()->sectionsClickable());
        QVERIFY(list->dragEnabled());
        QCOMPARE(list->toolTip(), QString("Список скачиваемых файлов"));
        QHelpEvent hint(QEvent::ToolTip, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
        QVERIFY(QApplication::sendEvent(list, &hint)); // swallowed: hints are off
    }

    // Growing the window moves and widens only what is anchored to the right and bottom edges,
    // and the first column of the list takes the width the others leave.
    void ResizeFollowsTheAnchors() {
        WindowFixture f;
        TMainWndForm& w = f.Window;
        QWidget* client = w.MainBackground;
        std::map<QString, QRect> before;
        // Only direct children are taken, as their geometry is relative to the client area. Inner
        // widgets, such as the list's header and viewport, belong to their own parents and would
        // follow other rules.
        for (QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            before[control->objectName()] = control->geometry();
        }
        // The map is keyed by object name, so two controls with the same name, or several with
        // none, would fall together and lower the count. A control added to the window has to be
        // counted here too.
        QCOMPARE(before.size(), std::size_t(21));
        const int grownWidth = 150;
        const int grownHeight = 60;
        const QSize clientBefore = client->size();
        w.resize(w.size() + QSize(grownWidth, grownHeight));
        // Lets pending resize and layout events run before any geometry is read.
        QCoreApplication::processEvents();
        QCOMPARE(client->size(), clientBefore + QSize(grownWidth, grownHeight));
        // QRect::bottom() is top + height - 1, so a bar flush with the window's lower edge ends at
        // height() - 1.
        QCOMPARE(w.StatusBar->geometry().bottom(), w.height() - 1);

        // name: left, top, width and height change
        const std::map<QString, QRect> changes = {
            {"FromFileLabel", {0, 0, grownWidth, 0}},      {"ToFileLabel", {0, 0, grownWidth, 0}},
            {"ServerIcon", {grownWidth, 0, 0, 0}},         {"ProgressBar", {0, 0, 0, grownHeight}},
            {"FileList", {0, 0, grownWidth, grownHeight}},
        };
        // The rectangles in changes are four differences, not places: ServerIcon's {150, 0, 0, 0}
        // moves it 150 to the right at the same size, and FileList's {0, 0, 150, 60} keeps its
        // corner and makes it 150 wider and 60 taller. A control without an entry must not have
        // moved at all.
        for (const auto& [name, rect] : before) {
            QRect expected = rect;
            if (const auto change = changes.find(name); change != changes.end()) {
                const QRect d = change->second;
                expected = QRect(rect.x() + d.x(), rect.y() + d.y(), rect.width() + d.width(),
                                 rect.height() + d.height());
            }
            QCOMPARE(client->findChild<QWidget*>(name)->geometry(), expected);
        }
        QHeaderView* header = w.FileList->header();
        QCOMPARE(header->sectionSize(1), 120);
        QCOMPARE(header->sectionSize(2), 60);
        QCOMPARE(header->sectionSize(3), 75);
        // 255 is the sum of the three fixed columns, 120 + 60 + 75. Measuring against the viewport
        // leaves out the list's border, so the columns fill the visible width exactly.
        QCOMPARE(header->sectionSize(0), w.FileList->viewport()->width() - 255);
    }

    void MinimumSizeHolds() {
        WindowFixture f;
        // Asks for far less than the minimum; the window must stop at its limit instead of taking
        // 50 by 50.
        f.Window.resize(50, 50);
        QCoreApplication::processEvents();
        QCOMPARE(f.Window.frameGeometry().size(), QSize(199, 314)); // the frame counts
    }

    // Caption and application title both end up in windowTitle(), where the later call wins, but
    // the application title is also kept by itself: setting the caption afterwards must not change
    // what ApplicationTitle() returns.
    void CaptionAndTitleShowTheLastSet() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        window.SetApplicationTitle("42% film.avi");
        QCOMPARE(window.windowTitle(), QString("42% film.avi"));
        window.SetCaption("Netcarry");
        QCOMPARE(window.windowTitle(), QString("Netcarry"));
        QCOMPARE(window.ApplicationTitle(), QString("42% film.avi"));
    }
};

NETCARRY_QT_SUITE(LayoutTest);
#include "LayoutTest.moc"
