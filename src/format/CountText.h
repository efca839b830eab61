#pragma once

#include <QString>
#include <cstdint>

// The Russian form of a word after a count: `one` after 1, 21, 31, ... (not 11), `few` after 2 to
// 4, 22 to 24, ... (not 12 to 14), `many` after the rest ("файл", "файла", "файлов").
QString CountForm(std::int64_t count, const QString& one, const QString& few, const QString& many);

// A count of files with its word: "1 файл", "2 файла", "5 файлов".
QString FilesText(std::int64_t count);
