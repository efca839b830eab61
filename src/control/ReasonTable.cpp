#include "control/ReasonTable.h"

// The switch has no default, and a reason missing from it is an error here, not a warning: every
// reason the job can give has its row.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

ReasonRow ReasonRowOf(TransferReason reason) {
    switch (reason) {
    case TransferReason::None:
        return {};
    case TransferReason::SourceOpen:
        return {.SourceAtFault = true,
                .FailsTheFileAlone = true,
                .FailureWords = "источник не открылся"};
    case TransferReason::SourceNotFile:
        return {.StatusWords = "источник не является обычным файлом",
                .SourceAtFault = true,
                .FailsTheFileAlone = true,
                .PassOverAtOnce = true};
    case TransferReason::TargetOpen:
        return {};
    case TransferReason::TargetIsSource:
        return {.StatusWords = "файл назначения и есть источник",
                .ReadErrorBox = "Файл нельзя скопировать в самого себя",
                .RetryCannotHelp = true,
                .FailsTheFileAlone = true,
                .PassOverAtOnce = true};
    case TransferReason::TargetLocked:
        return {.StatusWords = "файл копирует другой Netcarry"};
    case TransferReason::NoRoom:
        return {.StatusWords = "не хватает места: нужно %1, свободно %2", .WordsTellRoom = true};
    case TransferReason::Read:
        return {.SourceAtFault = true,
                .ReadBroke = true,
                .FailsTheFileAlone = true,
                .FailureWords = "ошибка чтения"};
    case TransferReason::Write:
        return {};
    case TransferReason::SizeChanged:
        return {.StatusWords = "источник кончился раньше своего размера",
                .SourceAtFault = true,
                .ReadBroke = true,
                .FailsTheFileAlone = true};
    case TransferReason::CopyDiffers:
        return {.StatusWords = "копия отличается от источника",
                .ReadErrorBox = "Копия отличается от источника, файл остаётся в очереди",
                .RetryCannotHelp = true,
                .CopyAgainFromStart = true,
                .FailsTheFileAlone = true,
                .PassOverAtOnce = true};
    case TransferReason::SourceChanging:
        return {.StatusWords = "файл меняется", .FailsTheFileAlone = true};
    case TransferReason::Failure:
        return {};
    case TransferReason::NoLogin:
        // A password has to come from the user: the window asks for it, an unattended run ends.
        return {.StatusWords = "нет пароля для %1: сохраните его, открыв файл в окне Netcarry",
                .WordsTellServer = true,
                .RefusedWords = "сервер %1 не принял пароль",
                .RetryCannotHelp = true,
                .FailsTheFileAlone = true,
                .PassOverAtOnce = true};
    }
    return {}; // a number that names no reason: nothing to add
}

#pragma GCC diagnostic pop
