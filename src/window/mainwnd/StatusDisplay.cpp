// The once-a-second status display, the status bar and the progress title.
#include "format/ProgressLine.h"
#include "format/SizeTimeText.h"
#include "platform/qt/TStatusBar.h"
#include "platform/qtcore/TTimer.h"
#include "window/mainwnd/Mainwnd.h"
#include "window/mainwnd/ProgressTitle.h"

#include <QFile>
#include <QLabel>
#include <algorithm>
#include <limits>

namespace {

QString BlockSizeText(std::int32_t blockSize) {
    return QStringLiteral("Размер блока: ") + FormatSize(blockSize);
}

// The status labels take the size of their text, as labels of the form do.
void ShowText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

QString TimeText(std::int64_t seconds) {
    return FormatTime(static_cast<std::int32_t>(
        std::min<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::max())));
}

} // namespace

void TMainWndForm::UpdateValues(QObject*) {
    if (!Control.Downloading() || Control.Job() == nullptr) {
        ServerIcon->setPixmap(IconList[0]);
        Timer1->SetEnabled(false);
        Launcher.Hide();
        return;
    }
    // The animation runs through the pictures after the idle one: 1, 2, 3, 1, ...
    if (++IconFrame >= IconList.size()) {
        IconFrame = 1;
    }
    ServerIcon->setPixmap(IconList[IconFrame]);

    const TransferSample sample = Control.Tick();
    const QueueFigures queue = Control.WholeQueueFigures(sample);
    ShowLauncherProgress(queue);
    ShowTerminalProgress(sample, queue);
    ShowQueueFigures(queue);
    const std::int64_t speed = sample.AverageSpeed; // bytes per tick, that is per second
    ShowText(SizeLabel,
             FormatSize(sample.Position) + QStringLiteral(" из ") + FormatSize(sample.TotalSize));
    if (TitleProgress) {
        SetApplicationTitle(
            ProgressTitle(sample.Position, sample.TotalSize, Control.CurrentSource()));
    }
    ShowText(SpeedLabel, QStringLiteral("Скорость:") + FormatSize(speed) + QStringLiteral("/с"));
    ShowText(TimeLabel, QStringLiteral("Прошло времени: ") + FormatTime(Control.ElapsedSeconds()));
    // Below 20 bytes a second the estimate would be noise: the label keeps what it showed.
    if (speed / 20 != 0) {
        ShowText(TimeLeftLabel, QStringLiteral("Осталось: ") +
                                    TimeText((sample.TotalSize - sample.Position) / speed));
    }
    StatusBar->SetPanelText(0, BlockSizeText(Settings.BlockSize));
}

// The last tick of a completed file comes after its copy: nothing is copied then. The bar is the
// whole queue's, the current file included.
void TMainWndForm::ShowLauncherProgress(const QueueFigures& queue) {
    if (Control.Phase() != TransferPhase::Copying) {
        Launcher.Hide();
        return;
    }
    Launcher.Show(queue.Done);
}

// While a file is copied the state panel says what is left of the whole queue beside it.
void TMainWndForm::ShowQueueFigures(const QueueFigures& queue) {
    if (Control.Phase() != TransferPhase::Copying) {
        return;
    }
    StatusBar->SetPanelText(1, QStringLiteral("Состояние: ") + StateText + QStringLiteral("; ") +
                                   WholeQueueText(queue));
}

// The files after this one are those the run will still try.
void TMainWndForm::ShowTerminalProgress(const TransferSample& sample, const QueueFigures& queue) {
    const std::int32_t width = Prompter.StatusWidth();
    if (width <= 0 || Control.Phase() != TransferPhase::Copying) {
        return;
    }
    const QByteArray& source = Control.CurrentSource();
    const QString name = QFile::decodeName(source.mid(source.lastIndexOf('/') + 1));
    Prompter.ShowStatusLine(ProgressLine({name, sample.Position, sample.TotalSize,
                                          sample.AverageSpeed, std::max(queue.Files - 1, 0)},
                                         width));
}

void TMainWndForm::SetStatus(const QString& text) {
    StateText = text;
    StatusBar->SetPanelText(1, QStringLiteral("Состояние: ") + text);
    StatusBar->SetPanelText(0, BlockSizeText(Settings.BlockSize));
}

// The title itself changes at the next tick, and only while a copy runs.
void TMainWndForm::AppDeactivate(QObject*) {
    TitleProgress = true;
}

void TMainWndForm::AppActivate(QObject*) {
    TitleProgress = false;
    SetApplicationTitle(QStringLiteral("Netcarry"));
}
