#pragma once

// Provisional: the settings store's own header replaces this file when it lands.

#include <QString>
#include <cstdint>

struct Settings {
    QString SaveToPath;
    QString SourcePath;
    bool AutoSave = true;
    bool AutoCloseWindow = false;
    bool AutoResume = false;
    std::int32_t ResumeTime = 10;
    std::int32_t BlockSize = 131072;
    std::int32_t SpeedLimit = 0;
    std::int32_t SpeedCompensation = 5;
    bool PlayErrorSound = false;
};
