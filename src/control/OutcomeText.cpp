#include "control/OutcomeText.h"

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
    if (login.Port != 0) {
        text += u':' + QString::number(login.Port);
    }
    return text;
}

} // namespace

QString StatusReason(const TransferDetail& detail) {
    switch (detail.Reason) {
    case TransferReason::NoLogin:
        return detail.Login.Refused
                   ? QStringLiteral("сервер %1 не принял пароль").arg(ServerText(detail.Login))
                   : QStringLiteral("нет пароля для %1: сохраните его, открыв файл в окне Netcarry")
                         .arg(ServerText(detail.Login));
    case TransferReason::TargetLocked:
        return QStringLiteral("файл копирует другой Netcarry");
    case TransferReason::TargetIsSource:
        return QStringLiteral("файл назначения и есть источник");
    case TransferReason::CopyDiffers:
        return QStringLiteral("копия отличается от источника");
    case TransferReason::NoRoom:
        return QStringLiteral("не хватает места: нужно %1, свободно %2")
            .arg(FormatSize(detail.Needed), FormatSize(detail.Free));
    case TransferReason::SourceNotFile:
        return QStringLiteral("источник не является обычным файлом");
    case TransferReason::SizeChanged:
        return QStringLiteral("источник кончился раньше своего размера");
    case TransferReason::SourceChanging:
        return QStringLiteral("файл меняется");
    case TransferReason::None:
    case TransferReason::SourceOpen:
    case TransferReason::TargetOpen:
    case TransferReason::Read:
    case TransferReason::Write:
    case TransferReason::Failure:
        break;
    }
    return {};
}

QString WithReason(const QString& state, const TransferDetail& detail) {
    const QString reason = StatusReason(detail);
    return reason.isEmpty() ? state : state + QStringLiteral(": ") + reason;
}

namespace {

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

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
    return lines.isEmpty() ? text : text + QStringLiteral("\n\n") + lines.join(u'\n');
}

QString NoticeText(const QString& text, const TransferDetail& detail) {
    QStringList about;
    if (!detail.Path.empty()) {
        const std::size_t slash = detail.Path.find_last_of('/');
        about << PathText(slash == std::string::npos ? detail.Path : detail.Path.substr(slash + 1));
    }
    if (const QString why = ReasonWords(detail, text); !why.isEmpty()) {
        about << why;
    }
    return about.isEmpty() ? text : text + u'\n' + about.join(QStringLiteral(": "));
}

QString FailureReason(const TransferDetail& detail) {
    QString words = StatusReason(detail);
    if (words.isEmpty()) {
        words = detail.Reason == TransferReason::SourceOpen ? QStringLiteral("источник не открылся")
                : detail.Reason == TransferReason::Read ? QStringLiteral("ошибка чтения")
                                                        : QStringLiteral("ошибка");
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
