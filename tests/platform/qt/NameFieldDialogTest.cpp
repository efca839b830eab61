/*
 * Checks which texts of the name field are split by the dialog itself and which are left to Qt.
 * Each row gives a text and the names expected from NamesInField, with an empty list standing for
 * no reading.
 */
#include "platform/qt/NameFieldDialog.h"

#include "support/QtSuites.h"

// How the name field is read: the dialog's own reading where a name holds a `"`, Qt's otherwise.
class NameFieldDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void NamesInField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names"); // empty: as Qt reads it
        QTest::newRow("plain name") << "a.bin" << QStringList{};
        QTest::newRow("quoted plain names") << "\"a.bin\" \"b c.bin\"" << QStringList{};
        QTest::newRow("quote inside one name") << "q\"1.bin" << QStringList{"q\"1.bin"};
        QTest::newRow("name ending with a quote") << "q\"" << QStringList{"q\""};
        // The quote before 1.bin belongs to the name, while the outer ones and those beside the
        // space mark where names begin and end.
        QTest::newRow("two names as the dialog writes them")
            << "\"q\"1.bin\" \"x.bin\"" << QStringList{"q\"1.bin", "x.bin"};
        QTest::newRow("one quoted name holding a quote")
            << "\"q\"1.bin\"" << QStringList{"q\"1.bin"};
        QTest::newRow("an open quote") << "\"q\"1.bin" << QStringList{};
    }
    void NamesInField() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const std::optional<QStringList> read = NameFieldDialog::NamesInField(text);
        // No reading and an empty list count as the same here.
        QCOMPARE(read.value_or(QStringList{}), names);
    }
};

NETCARRY_QT_SUITE(NameFieldDialogTest);
#include "NameFieldDialogTest.moc"
