#pragma once

#include <QString>
#include <cstdint>

// The status line of an unattended run on a terminal, redrawn about once a second, as rsync's
// and pv's progress lines are: the file, the copied and the total size, the percentage, the
// speed, the time left and the files after this one.
struct ProgressFigures {
    QString File; // the file's name, without its folder
    std::int64_t Copied = 0;
    std::int64_t Total = 0;
    std::int64_t Speed = 0; // bytes a second
    std::int32_t FilesLeft = 0;
};

// The line in at most `width` characters: a name too long for it is shortened in its middle,
// where an ellipsis stands for what is left out; a line that does not fit even so is cut at its
// end. Sizes are written as the window writes them; the time left is left out below 20 bytes a
// second, where it would be noise.
QString ProgressLine(const ProgressFigures& figures, std::int32_t width);
