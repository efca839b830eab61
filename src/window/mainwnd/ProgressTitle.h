#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The application title while a copy runs in the background: the percentage in place, truncated,
// then the source's file name ("42% film.avi"); a file of size 0 reads "100% ".
QString ProgressTitle(qint64 position, qint64 totalSize, const QByteArray& sourcePath);
