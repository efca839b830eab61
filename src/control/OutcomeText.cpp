/*
 * Puts the outcome of a transfer into words for the log, a message box and a notice. StatusReason
 * picks the words for the reason from the table and fills in the server or the sizes; ReasonWords
 * adds the error text, and the functions after it set the result beside the path in their own
 * layouts. Parts that are empty are left out together with their separators.
 */
#include "control/OutcomeText.h"

#include "control/ReasonTable.h"
#include "format/SizeTimeText.h"

#include <QFile>
#include <QStringList>

namespace {

// The server of a login as an address names it: smb://[DOMAIN;][user@]server[:port].
QString ServerText(const SmbLoginRequest& login) {
    QString text = QStringLiteral("smb://");
    if (!login.Domain.empty()) {
        text += QString::fromStdString(login.Domain) + u';';
    }
    if (!login.User.empty()) {
        text += QString::fromStdString(login.User) + u'@';
    }
    text += QString::fromStdString(login.Server);
    // Port 0 adds nothing, so the address ends with the server name.
    if (login.Port != 0) {
        text += u':' + QString::number(login.Port);
    }
    return text;
}

} // namespace

QString StatusReason(const TransferDetail& detail) {
    const ReasonRow row = ReasonRowOf(detail.Reason);
    // These words have a place for the server. The refused form is used only if the login was
    // refused and the row has such words; otherwise the usual ones serve.
    if (row.WordsTellServer) {
        const char* words = detail.Login.Refused && row.RefusedWords != nullptr ? row.RefusedWords
                                                                                : row.StatusWords;
        return QString::fromUtf8(words).arg(ServerText(detail.Login));
    }
    const QString words = QString::fromUtf8(row.StatusWords);
    // The needed size fills the first place in the words and the free size the second. An empty
    // result means that the reason has no words of its own, which the callers test for.
    return row.WordsTellRoom ? words.arg(FormatSize(detail.Needed), FormatSize(detail.Free))
                             : words;
}

QString WithReason(const QString& state, const TransferDetail& detail) {
    const QString reason = StatusReason(detail);
    return reason.isEmpty() ? state : state + QStringLiteral(": ") + reason;
}

namespace {

// File names are bytes, so they are decoded the way Qt decodes names from the file system.
QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

// said is the text shown beside the result. A reason it already contains, in whatever case, is not
// repeated: with "Disk full" said, "disk full" is dropped, but the error text still follows.
QString ReasonWords(const TransferDetail& detail, const QString& said) {
    QStringList words;
    const QString reason = StatusReason(detail);
    if (!reason.isEmpty() && !said.contains(reason, Qt::CaseInsensitive)) {
        words << reason;
    }
    if (const std::string error = detail.ErrorText(); !error.empty()) {
        words << QString::fromLocal8Bit(error);
    }
    return words.join(QStringLiteral(": "));
}

// With all parts present the line reads "text: /dir/file: reason: error".
QString LogLine(const QString& text, const TransferDetail& detail) {
    QString line = text;
    if (!detail.Path.empty()) {
        line += QStringLiteral(": ") + PathText(detail.Path);
    }
    if (const QString why = ReasonWords(detail, text); !why.isEmpty()) {
        line += QStringLiteral(": ") + why;
    }
    return line;
}

QString BoxText(const QString& text, const TransferDetail& detail) {
    QStringList lines;
    if (!detail.Path.empty()) {
        lines << QStringLiteral("Файл: ") + PathText(detail.Path);
    }
    if (const QString why = ReasonWords(detail, text); !why.isEmpty()) {
        lines << QStringLiteral("Причина: ") + why;
    }
    // The blank line comes only with details below it; without them the text stands alone.
    return lines.isEmpty() ? text : text + QStringLiteral("\n\n") + lines.join(u'\n');
}

QString NoticeText(const QString& text, const TransferDetail& detail) {
    QStringList about;
    if (!detail.Path.empty()) {
        // Only the last part of the path is shown: "/mnt/share/a.txt" gives "a.txt", and a path
        // without a slash is kept whole.
        const std::size_t slash = detail.Path.find_last_of('/');
        about << PathText(slash == std::string::npos ? detail.Path : detail.Path.substr(slash + 1));
    }
    if (const QString why = ReasonWords(detail, text); !why.isEmpty()) {
        about << why;
    }
    return about.isEmpty() ? text : text + u'\n' + about.join(QStringLiteral(": "));
}

// Falls back from the status words to the row's failure words and then to a general word for an
// error, so a reason without status words is still named. Unlike ReasonWords it has no surrounding
// text to compare with.
QString FailureReason(const TransferDetail& detail) {
    QString words = StatusReason(detail);
    if (words.isEmpty()) {
        const char* failure = ReasonRowOf(detail.Reason).FailureWords;
        words = failure != nullptr ? QString::fromUtf8(failure) : QStringLiteral("ошибка");
    }
    if (const std::string error = detail.ErrorText(); !error.empty()) {
        words += QStringLiteral(": ") + QString::fromLocal8Bit(error);
    }
    return words;
}

QString ChangedDuringCopyText() {
    return QStringLiteral("файл изменился во время копирования");
}

QString RestartedText() {
    return QStringLiteral("конец копии не совпадает с источником, копирование с начала");
}
