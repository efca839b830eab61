/*
 * Checks that LoadQtTranslation turns the texts of Qt's own widgets Russian, comparing a message
 * box built before the call with widgets built after it.
 */
#include "desktop/QtTranslation.h"

#include "support/QtSuites.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <memory>

class QtTranslationTest final : public QObject {
    Q_OBJECT

private slots:
    void QtsOwnDialogsSpeakRussian() {
        // Built before the translation is loaded: it proves that the texts start out English, so
        // the Russian below comes from the call.
        QMessageBox english(QMessageBox::Question, QString(), QStringLiteral("?"),
                            QMessageBox::Save | QMessageBox::Cancel);
        QCOMPARE(english.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));

        QVERIFY(LoadQtTranslation());
        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("?"),
                        QMessageBox::Save | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(box.button(QMessageBox::Save)->text(), QStringLiteral("Сохранить"));

        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        // Only the start is compared, since Qt may append the shortcut to the action's text.
        QVERIFY(menu->actions().first()->text().startsWith(QStringLiteral("&Отменить действие")));
    }

    // Qt Test runs this after each test function, failed ones included, so no translator under
    // qApp outlives its test.
    void cleanup() {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

NETCARRY_QT_SUITE(QtTranslationTest);
#include "QtTranslationTest.moc"
