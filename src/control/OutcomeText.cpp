#include "control/OutcomeText.h"

#include "format/SizeTimeText.h"

#include <QFile>

QString StatusReason(const TTransferDetail& detail) {
    switch (detail.Reason) {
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

QString WithReason(const QString& state, const TTransferDetail& detail) {
    const QString reason = StatusReason(detail);
    return reason.isEmpty() ? state : state + QStringLiteral(": ") + reason;
}

QString LogLine(const QString& text, const TTransferDetail& detail) {
    QString line = text;
    if (!detail.Path.empty()) {
        line += QStringLiteral(": ") + QFile::decodeName(QByteArray::fromStdString(detail.Path));
    }
    const QString reason = StatusReason(detail);
    if (!reason.isEmpty() && !text.contains(reason, Qt::CaseInsensitive)) {
        line += QStringLiteral(": ") + reason;
    }
    if (const std::string error = detail.ErrorText(); !error.empty()) {
        line += QStringLiteral(": ") + QString::fromLocal8Bit(error);
    }
    return line;
}

QString ChangedDuringCopyText() {
    return QStringLiteral("файл изменился во время копирования");
}

QString RestartedText() {
    return QStringLiteral("конец копии не совпадает с источником, копирование с начала");
}
