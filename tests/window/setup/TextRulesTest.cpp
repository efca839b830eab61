/*
 * Tests two free functions, ShortenPath and LeadingInteger, from tables of input and expected
 * result, without building a dialog. ShortenPath takes its measuring function as an argument, so a
 * text's length stands in for its pixel width and the results do not depend on a font.
 */
#include "SetupTestSupport.h"
#include "support/QtSuites.h"
#include "window/setup/LeadingInteger.h"
#include "window/setup/ShortenedPath.h"

#include <QTest>
#include <limits>

// The two text rules of the setup dialog, measured by characters instead of pixels.
class TextRulesTest final : public QObject {
    Q_OBJECT

private slots:
    // From "first name goes" to "only the name", the width for `deep` is at most one below the
    // next longer form, so each row forces one more step. "/.../user/deep/dir" has 18 characters
    // and fits 18; at 17 it gives way to "/.../deep/dir" with 13. The last name is never cut, even
    // at width 1, and the root stays whole at 0.
    void ShortensFromTheFrontAfterTheRoot_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        const QString deep = QStringLiteral("/home/user/deep/dir"); // 19 characters
        QTest::newRow("fits") << deep << 19 << deep;
        QTest::newRow("first name goes") << deep << 18 << QStringLiteral("/.../user/deep/dir");
        QTest::newRow("two names go") << deep << 17 << QStringLiteral("/.../deep/dir");
        QTest::newRow("all parents go") << deep << 12 << QStringLiteral("/.../dir");
        QTest::newRow("the root goes") << deep << 7 << QStringLiteral(".../dir");
        QTest::newRow("only the name") << deep << 6 << QStringLiteral("dir");
        QTest::newRow("nothing fits") << deep << 1 << QStringLiteral("dir");
        QTest::newRow("root") << QStringLiteral("/") << 0 << QStringLiteral("/");
        QTest::newRow("folder in the root") << QStringLiteral("/dir") << 3 << QStringLiteral("dir");
    }
    void ShortensFromTheFrontAfterTheRoot() {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(QString, shown);
        const auto characters = [](const QString& text) { return static_cast<int>(text.size()); };
        QCOMPARE(ShortenPath(path, width, characters), shown);
    }

    // White space and one sign may come first, then digits count up to the first other character;
    // no digits give 0. Numbers beyond 32 bits stop at the nearest limit.
    void ReadsTheLeadingInteger_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        constexpr int most = std::numeric_limits<std::int32_t>::max();
        constexpr int least = std::numeric_limits<std::int32_t>::min();
        QTest::newRow("digits") << QStringLiteral("1500") << 1500;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("no digits") << QStringLiteral("abc") << 0;
        QTest::newRow("leading white space") << QStringLiteral(" \t 42") << 42;
        QTest::newRow("plus") << QStringLiteral("+7") << 7;
        QTest::newRow("minus") << QStringLiteral("-12") << -12;
        QTest::newRow("stops at a letter") << QStringLiteral("12abc") << 12;
        QTest::newRow("stops at a space") << QStringLiteral("12 3") << 12;
        QTest::newRow("sign without digits") << QStringLiteral("- 5") << 0;
        // U+0663 is a digit in Unicode, and QChar::isDigit would accept it, but here it ends the
        // number.
        QTest::newRow("non-latin digit") << QStringLiteral("\u0663") << 0;
        QTest::newRow("too large") << QStringLiteral("99999999999") << most;
        QTest::newRow("too small") << QStringLiteral("-99999999999") << least;
        // This value fits exactly, though its size without the sign, 2147483648, does not fit a
        // positive int.
        QTest::newRow("smallest") << QStringLiteral("-2147483648") << least;
    }
    void ReadsTheLeadingInteger() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(LeadingInteger(text), value);
    }
};

NETCARRY_QT_SUITE(TextRulesTest);

#include "TextRulesTest.moc"
