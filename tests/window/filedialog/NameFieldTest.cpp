#include "window/filedialog/NameField.h"

#include "support/QtSuites.h"

class NameFieldTest final : public QObject {
    Q_OBJECT

private slots:
    // Only the text the dialog wrote for several selected files stands for them; anything else
    // is one name.
    void NamesInTheField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("names");
        const QStringList two{"q\"1.bin", "x y.bin"};
        // The first name holds a quote and the second a space, and neither is escaped, so the line
        // could not be split reliably by its quotes. It is recognised by matching the selection's
        // own text.
        QTest::newRow("the selection's text") << "\"q\"1.bin\" \"x y.bin\"" << two << two;
        // One letter less and the line no longer matches the selection, so it counts as a single
        // name, quotes included.
        QTest::newRow("edited after the selection")
            << "\"q\"1.bin\" \"x.bin\"" << two << QStringList{"\"q\"1.bin\" \"x.bin\""};
        QTest::newRow("quotes typed, nothing selected")
            << "\"a\" \"b\"" << QStringList{} << QStringList{"\"a\" \"b\""};
        QTest::newRow("one selected")
            << "a b.bin" << QStringList{"a b.bin"} << QStringList{"a b.bin"};
        // An emptied field names nothing, even with two files still selected.
        QTest::newRow("empty") << QString() << two << QStringList{};
    }
    void NamesInTheField() {
        QFETCH(QString, field);
        QFETCH(QStringList, selection);
        QFETCH(QStringList, names);
        QCOMPARE(NamesInField(field, selection), names);
    }

    void SelectionTexts() {
        // A single name is written bare, so it can be edited like a typed one. Quotes appear from
        // two names on, and a quote within a name is left as it is.
        QCOMPARE(SelectionText({"a.bin"}), QString("a.bin"));
        QCOMPARE(SelectionText({"a.bin", "b\".bin"}), QString("\"a.bin\" \"b\".bin\""));
    }

    void PathsInAFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("a name") << "a.bin"
                                << "/d/a.bin";
        // Only "/" separates folders here; turning "\" into a separator would make some valid
        // Linux file names impossible to reach.
        QTest::newRow("a back-slash is part of a name") << "a\\b.bin"
                                                        << "/d/a\\b.bin";
        // "sub/.." cancels out, leaving "x/a.bin" under "/d".
        QTest::newRow("a relative path") << "sub/../x/a.bin"
                                         << "/d/x/a.bin";
        // A leading "/" makes the folder "/d" irrelevant; the doubled and the trailing slash are
        // removed.
        QTest::newRow("an absolute path") << "/e//f/"
                                          << "/e/f";
        // The address is neither put under "/d" nor cleaned like a path, which would shorten its
        // "//" to one slash.
        QTest::newRow("an address") << "smb://nas/share/a.bin"
                                    << "smb://nas/share/a.bin";
    }
    void PathsInAFolder() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(PathInFolder("/d", name), path);
    }

    void Parents_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("clean");
        QTest::addColumn<QString>("parent");
        QTest::newRow("a folder") << "/a//b/"
                                  << "/a/b"
                                  << "/a";
        // The root is its own parent, so going up from it stays in place.
        QTest::newRow("the root") << "/"
                                  << "/"
                                  << "/";
        QTest::newRow("a share's folder") << "smb://nas/films/2024/"
                                          << "smb://nas/films/2024"
                                          << "smb://nas/films";
        // A server is the top of its address and is its own parent as well, instead of becoming
        // "smb:".
        QTest::newRow("a server") << "smb://nas"
                                  << "smb://nas"
                                  << "smb://nas";
    }
    void Parents() {
        QFETCH(QString, location);
        QFETCH(QString, clean);
        QFETCH(QString, parent);
        QCOMPARE(CleanLocation(location), clean);
        // Given the raw location, not the cleaned one: for "/a//b/" the trailing slash must not
        // count as a level, so the parent is "/a" and not "/a/b".
        QCOMPARE(ParentLocation(location), parent);
    }
};

NETCARRY_QT_SUITE(NameFieldTest);
#include "NameFieldTest.moc"
