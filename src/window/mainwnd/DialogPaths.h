#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <optional>

// The crossing from the file dialogs' text to the paths the queue keeps as bytes. Qt's dialog
// lists a name that is not UTF-8 with replacement characters and hands back that text, which
// names another file or none: such an answer is refused rather than copied from or to.

// The sources the open dialog's answer names, or the first of them that is such a name.
struct ChosenSources {
    QByteArrayList Paths;
    QString Refused; // empty when every path was handed back whole
};
ChosenSources SourcesOfAnswer(const QStringList& chosen);

// The target the save dialog's answer names. The dialog proposed the source's name
// `proposedName` as text: a chosen name that is that text unchanged is the source's own bytes, so
// a target keeps a name that is not UTF-8 as the source has it. Nothing when the answer holds
// such a name anywhere else.
std::optional<QByteArray> TargetOfAnswer(const QString& chosen, const QByteArray& proposedName);

// The message that refuses `path`.
QString UnnamedPathMessage(const QString& path);
