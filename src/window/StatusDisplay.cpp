// The once-a-second status display, the status bar and the progress title.
#include "window/Mainwnd.h"
#include "window/SizeTimeText.h"
#include "window/TStatusBar.h"

namespace {

QString BlockSizeText(std::int32_t blockSize) {
    return QStringLiteral("Размер блока: ") + FormatSize(blockSize);
}

} // namespace

void TMainWndForm::SetStatus(const QString& text) {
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
