/*
 * Checks the desktop entry in the source tree, then installs the build tree into a temporary
 * prefix and inspects the result. Outside programs go through Run, which hands back their output
 * for the failure message and their exit code through a pointer. The paths come from macros set by
 * the build, and the programs must already be built, since cmake --install only copies.
 */
#include "support/QtSuites.h"
#include "support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>

namespace {

QString SourceFile(const QString& path) {
    return QStringLiteral(NETCARRY_SOURCE_DIR "/") + path;
}

// The value of `key` in the desktop entry's main group.
QString EntryValue(const QString& key) {
    // The first line starting with the key and "=" wins; group headers are not looked at, so the
    // main group has to come first. For "Exec=x %F" the prefix is 5 characters long and the result
    // is "x %F". An unreadable file and a missing key both give an empty string, which fails the
    // callers' endsWith checks.
    QFile file(SourceFile(QStringLiteral("resources/netcarry.desktop")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString prefix = key + u'=';
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(prefix)) {
            return text.mid(prefix.size());
        }
    }
    return {};
}

// Error output is merged in, so a failed check can show the reason. A crash sets the status to -1,
// which no normal exit code equals.
QString Run(const QString& program, const QStringList& arguments, int* status) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

class DesktopFilesTest final : public QObject {
    Q_OBJECT

private slots:
    // A type the MIME database does not know is silently never offered.
    void TheEntryOffersKnownTypes() {
        const QString value = EntryValue(QStringLiteral("MimeType"));
        QVERIFY(value.endsWith(u';'));
        // The closing semicolon leaves an empty last piece, which is skipped here: "a;b;" gives
        // "a" and "b".
        const QStringList types = value.split(u';', Qt::SkipEmptyParts);
        // Also keeps the loop below from passing on an empty list.
        QVERIFY(types.contains(QStringLiteral("application/octet-stream")));
        const QMimeDatabase database;
        for (const QString& type : types) {
            QVERIFY2(database.mimeTypeForName(type).isValid(), qPrintable(type));
        }
        // Files, not URLs: the program copies from mounted paths.
        QVERIFY(EntryValue(QStringLiteral("Exec")).endsWith(QStringLiteral(" %F")));
    }

    void InstallingPlacesEntryIconsAndStrippedPrograms() {
        const TempDir prefix;
        const QString root = QString::fromStdString(prefix.Path().string());
        int status = 0;
        const QString output = Run(QStringLiteral(NETCARRY_CMAKE),
                                   {QStringLiteral("--install"), QStringLiteral(NETCARRY_BUILD_DIR),
                                    QStringLiteral("--prefix"), root, QStringLiteral("--strip")},
                                   &status);
        QVERIFY2(status == 0, qPrintable(output));

        QVERIFY(QFile::exists(root + QStringLiteral("/share/applications/netcarry.desktop")));
        // arg() fills both places of %1, so 48 gives "48x48". A missing or unreadable icon loads
        // as a null image of size 0x0 and fails the same check.
        for (const int size : {32, 48, 64, 96, 128, 256}) {
            const QString icon =
                root + QStringLiteral("/share/icons/hicolor/%1x%1/apps/netcarry.png").arg(size);
            QVERIFY2(QImage(icon).size() == QSize(size, size), qPrintable(icon));
        }
        for (const QString& program :
             {QStringLiteral("netcarry"), QStringLiteral("netcarry-reg")}) {
            const QString sections =
                Run(QStringLiteral("readelf"),
                    {QStringLiteral("--section-headers"), QStringLiteral("--wide"),
                     root + QStringLiteral("/bin/") + program},
                    &status);
            // Checked before the contents: the output of a failed readelf would lack both section
            // names and pass as stripped.
            QVERIFY2(status == 0, qPrintable(sections));
            QVERIFY2(!sections.contains(QStringLiteral(".symtab")) &&
                         !sections.contains(QStringLiteral(".debug_info")),
                     qPrintable(program));
        }
    }
};

NETCARRY_QT_SUITE(DesktopFilesTest);
#include "DesktopFilesTest.moc"
