#pragma once

#include <QProgressBar>
#include <QtGlobal>

// A progress bar over 64-bit byte counts. QProgressBar holds int, so the counts are kept here as
// they are and the bar's own range is scaled down by a power of two only when the maximum does
// not fit; files of 2 GiB and more fill the bar like any other.
class TProgressBar final : public QProgressBar {
    Q_OBJECT

public:
    explicit TProgressBar(QWidget* parent = nullptr);

    qint64 Max() const { return Maximum; }
    qint64 Position() const { return Current; }
    void SetMax(qint64 maximum);
    void SetPosition(qint64 position);

private:
    void Show();

    qint64 Maximum = 100;
    qint64 Current = 0;
};
