#pragma once

#include "window/setup/DirectoryPicker.h"
#include "window/setup/MountedVolumes.h"

#include <QDialog>

class ClickableLabel;
class DirectoryListBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDownArrows;

// The setup dialog "Настройка": the save directory, automatic resumption with its wait, automatic
// close, automatic saving, the speed limit, the verification of finished copies and whether a
// failing file is passed over. One dialog
// serves the whole run, hidden between openings, so its controls keep what they showed;
// RunSetupDialog fills it and takes its values. Each control carries its name as its objectName
// too.
class TSetupDialog final : public QDialog {
    Q_OBJECT

public:
    // `volumes` lists the drive selector's volumes and `question` asks each whether it is ready
    // (off the UI thread, at each opening, never here); the directory list starts in the
    // process's current directory.
    explicit TSetupDialog(QWidget* parent = nullptr, VolumeLister volumes = MountedVolumes,
                          VolumeQuestion question = QueryVolumeState);
    TSetupDialog(const TSetupDialog&) = delete;
    TSetupDialog& operator=(const TSetupDialog&) = delete;

    QLabel* Label1;
    QLabel* SaveToDirLabel;
    DirectoryListBox* SaveToDirBox;
    QComboBox* SaveToDriveBox;
    DirectoryPicker* SaveToDirPicker; // the binding of the three controls above
    QCheckBox* AutoResumeCheckBox;
    ClickableLabel* AutoResumeLabel;
    QLabel* Label2;
    QLineEdit* ResumeTimeEdit;
    UpDownArrows* UpDown1;
    QLabel* Label3;
    QCheckBox* AutoCloseCheckBox;
    ClickableLabel* Label4;
    QCheckBox* AutoSaveCheckBox;
    ClickableLabel* AutoSaveLabel;
    QCheckBox* SpeedLimitCheckBox;
    ClickableLabel* Label5;
    QLineEdit* SpeedLimitEdit;
    ClickableLabel* Label6;
    QCheckBox* VerifyCopyCheckBox;
    ClickableLabel* VerifyCopyLabel;
    QCheckBox* SkipFailedCheckBox;
    ClickableLabel* SkipFailedLabel;
    QPushButton* OkButton;
    QPushButton* Button1;

    // A change of a box's state runs its handler, whether the user or the program changed it.
    void AutoResumeClick(QObject* sender);
    void SpeedSpeedLimitClick(QObject* sender);
    // A click on a caption label turns the box of its row over.
    void AutoResumeLabelClick(QObject* sender);
    void AutoCloseLabelClick(QObject* sender);
    void AutoSaveLabelClick(QObject* sender);
    void SpeedLimitLabelClick(QObject* sender);
    void VerifyCopyLabelClick(QObject* sender);
    void SkipFailedLabelClick(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls(VolumeLister volumes, VolumeQuestion question);
    void ConnectHandlers();
    void SetTabOrder();
};
