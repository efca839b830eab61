#pragma once

#include "window/about/VersionInfo.h"

#include <QDialog>

class Prompts;
class QFrame;
class QLabel;
class QPushButton;

// The about box: the program's icon, name, version and the maker's two lines. It is made once
// at start-up and shown modally from the main window's menu.
class TAboutBox final : public QDialog {
    Q_OBJECT

public:
    // The version text comes from `version`, by default the record built into the program; with
    // none the designed text stays.
    explicit TAboutBox(Prompts& prompts, const FixedFileInfo* version = ExecutableVersion(),
                       QWidget* parent = nullptr);
    TAboutBox(const TAboutBox&) = delete;
    TAboutBox& operator=(const TAboutBox&) = delete;

    static inline const QString DesignedVersionText = QStringLiteral("1.0.0 build 0");

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* VersionTitleLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;

    FixedFileInfo FFixedFileInfo;

private:
    void OnCreate(QObject* sender, const FixedFileInfo* version);
};
