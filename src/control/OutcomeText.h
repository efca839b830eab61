#pragma once

#include "transfer/TransferOutcome.h"

#include <QString>

// The words the controller adds to its status texts and log lines about why a job ended.

// What the status adds to the state text for a reason the user must know to go on, else empty:
// the reason's StatusWords (ReasonTable.h), with the sizes where the disk lacks room.
QString StatusReason(const TransferDetail& detail);

// The state text with the reason after it, as the status bar shows it.
QString WithReason(const QString& state, const TransferDetail& detail);

// Why the job ended, in words: the reason's words unless `said` already holds them, then the
// system's text for the error, those that there are, joined by ": "; empty when there are none.
QString ReasonWords(const TransferDetail& detail, const QString& said = {});

// A log line of an unattended run: `text` (a message box's or the status's), then the file
// concerned, the reason's words and the system's text for the error, those that there are.
QString LogLine(const QString& text, const TransferDetail& detail);

// A message box's text: `text`, then, on lines of their own below it, the file concerned with its
// full path and why, those that there are.
QString BoxText(const QString& text, const TransferDetail& detail);

// What the desktop's notification says: `text`, then on a line below it the file's name and why,
// those that there are.
QString NoticeText(const QString& text, const TransferDetail& detail);

// Why a file failed, as its queue entry keeps it when the queue goes on without it: the reason's
// words (a short phrase of its own for one the status does not name), then the system's text.
QString FailureReason(const TransferDetail& detail);

// The text of the restart of a target that was not a partial copy of its source.
QString RestartedText();

// The text of a copy that went back over its file because the source changed while it was copied.
QString ChangedDuringCopyText();
