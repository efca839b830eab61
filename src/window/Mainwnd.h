#pragma once

#include "platform/qtcore/Guarded.h"
#include "queue/QueueModel.h"
#include "settings/Settings.h"
#include "settings/SpeedLimitText.h"
#include "transfer/TransferForm.h"

#include <QChar>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class BackgroundPicture;
class Prompts;
class QAction;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class TDownloadThread;
class TListView;
class TRegistry;
class TProgressBar;
class TStatusBar;
class TTimer;

// The main window. Its controls carry the names of the form's layout, and its methods live with
// their subsystem: the layout, the status display and the transfer control in src/window, the
// queue operations in src/queue, the settings and the speed-limit control in src/settings. It
// receives the notifications of the transfer job it runs.
class TMainWndForm final : public QMainWindow, public TTransferForm {
    Q_OBJECT

public:
    explicit TMainWndForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TMainWndForm() override;
    TMainWndForm(const TMainWndForm&) = delete;
    TMainWndForm& operator=(const TMainWndForm&) = delete;

    // The controls, from back to front (MainwndLayout.cpp).
    BackgroundPicture* MainBackground = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* FromFileLabel = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* ToFileLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* SizeLabel = nullptr;
    QLabel* SpeedLabel = nullptr;
    QLabel* TimeLabel = nullptr;
    QLabel* TimeLeftLabel = nullptr;
    QLabel* ServerIcon = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    TProgressBar* ProgressBar = nullptr;
    QPushButton* DownloadButton = nullptr;
    QPushButton* PauseButton = nullptr;
    TListView* FileList = nullptr; // shows Queue
    QPushButton* NextFileButton = nullptr;
    QPushButton* AddFileButton = nullptr;
    QPushButton* ClearQueueButton = nullptr;
    TStatusBar* StatusBar = nullptr;
    QCheckBox* SpeedLimitCheckBox = nullptr;
    QLineEdit* SpeedLimitEdit = nullptr;

    // Components without a view.
    TTimer* Timer1 = nullptr;
    TTimer* ResumeTimer = nullptr;
    QList<QPixmap> IconList;
    QFileDialog* OpenDialog = nullptr;
    QFileDialog* SaveDialog = nullptr;

    // The main menu (MainwndMenu.cpp).
    QMenuBar* MainMenu = nullptr;
    QMenu* MFile = nullptr;
    QAction* MFileDownload = nullptr;
    QAction* MAddFile = nullptr;
    QAction* MFilePause = nullptr;
    QAction* MFileResume = nullptr;
    QAction* MFileNewWindow = nullptr;
    QAction* N1 = nullptr;
    QAction* MFileExit = nullptr;
    QMenu* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N2 = nullptr;
    QAction* MSaveQueue = nullptr;
    QAction* MLoadQueue = nullptr;
    QMenu* MConfig = nullptr;
    QAction* MConfigChange = nullptr;
    QAction* MConfigSave = nullptr;
    QMenu* N3 = nullptr;
    QAction* MAbout = nullptr;

    // The settings, loaded and saved by src/settings.
    ::Settings Settings;

    // The transfer: the current file and the state of its job.
    std::shared_ptr<TDownloadThread> DownloadThread; // the current job, or none
    QString CurrentSource;
    QString CurrentTarget;
    bool Downloading = false;        // from the job's start until its outcome has been handled
    std::int32_t ElapsedSeconds = 0; // ticks since the current file was started
    std::int32_t IconFrame = 0;      // picture of IconList in ServerIcon; 0 is the idle one
    bool TitleProgress = false;      // in the background: the tick writes the progress title

    // Status display (StatusDisplay.cpp).
    void UpdateValues(QObject* sender);
    void SetStatus(const QString& text);
    void AppDeactivate(QObject* sender);
    void AppActivate(QObject* sender);

    // The window's caption and the application title (the taskbar text) are two values; the
    // window shows whichever was set last.
    QString Caption() const { return CaptionText; }
    void SetCaption(const QString& caption);
    QString ApplicationTitle() const { return ApplicationTitleText; }
    void SetApplicationTitle(const QString& title);

    // About box.
    void MAboutClick(QObject* sender);

    // The queue: its entries, shown by FileList; row 0 is the next file and the current transfer
    // is never a row. Registry is the store the settings share; without it, or when the queue's
    // key can be neither opened nor created, SaveQueue and LoadQueue change nothing.
    QueueModel Queue;
    std::unique_ptr<TRegistry> Registry;
    // Appends the entry of `source`; `target` is the full target path, or with `appendName` a
    // directory ending with its separator into which the file keeps its own name.
    void AddToQueue(const QString& source, const QString& target, bool appendName);
    void SaveQueue();
    void LoadQueue();
    // The open dialog for the sources, the save dialog for the first one's target; false, with
    // the rows untouched, when either is cancelled. `replace` drops the rows there were.
    bool ChooseFiles(bool replace);
    void MSaveQueueClick(QObject* sender);
    void MLoadQueueClick(QObject* sender);
    void AddFileButtonClick(QObject* sender);
    void OnListDragOver(QObject* sender, QObject* source, bool& accept);
    void OnListDragDrop(QObject* sender, QObject* source);
    void OnListKeyDown(QObject* sender, int key);
    void ClearQueueButtonClick(QObject* sender);

    // The live job (JobControl.cpp): a job is live from its creation until its outcome reaches
    // TransferFinished, whose first act is to note it in ReportedJob.
    bool JobLive() const;
    // Sets the live job's stop request and waits for its worker, running that job's
    // notifications and nothing else, so its outcome has been handled when this returns. Does
    // nothing without a live job.
    void StopLiveJob();
    std::weak_ptr<TDownloadThread> ReportedJob; // the last job whose outcome has arrived

    // The job's notifications, on the UI thread while its worker waits (TransferNotifications.cpp).
    void TransferStarted(TDownloadThread& job) override;
    void TransferProgress(TDownloadThread& job) override;
    void TransferFinished(TransferOutcome outcome) override;

    // Transfer control (src/window/TransferControl.cpp, TransferOutcomes.cpp)
    void PauseButtonClick(QObject* sender);
    void ResumeButtonClick(QObject* sender);
    void NextFileButtonClick(QObject* sender);
    void DownloadButtonClick(QObject* sender);
    void StartNextFile();

    // Speed-limit control (src/settings/SpeedLimitControl.cpp)
    void ShowSpeedLimit();
    void SpeedLimitClick(QObject* sender);
    void SpeedLimitEditChange(QObject* sender);
    void SpeedLimitEditExit(QObject* sender);
    // The separator the limit is shown and read with; the region's, unless a test sets another.
    QChar DecimalSeparator = RegionalDecimalSeparator();

    // Start-up and shutdown (src/window/Startup.cpp, src/window/Shutdown.cpp).
    QStringList CommandLine; // the program's arguments without its own path; the entry sets them
    // The window's creation: the settings, the speed limit, then the mode of the command line.
    // Throws what the standard error box is to show; the rest of the start-up is then skipped.
    void OnCreate(QObject* sender);
    // The window's destruction: a live job stopped, the settings and the queue saved, the store
    // closed. Runs once, when the window that OnCreate made is closed or destroyed.
    void OnDestroy(QObject* sender);
    void MFileExitClick(QObject* sender);
    void MFileNewWindowClick(QObject* sender);
    // Posts a quit request: the program ends as soon as the message loop runs it.
    void RequestEnd();
    bool EndRequested() const { return EndIsRequested; }

    // Settings commands of the window (src/settings/SettingsCommands.cpp).
    void SaveConfig(QObject* sender);
    void RunSetup(QObject* sender);

    // The smallest the whole window may become, its frame included.
    static constexpr int MinimumWidth = 199;
    static constexpr int MinimumHeight = 314;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    using Handler = void (TMainWndForm::*)(QObject* sender);

    void BuildLayout();
    void BuildMenu();
    void BindEvents();
    void ApplyMinimumSize();
    void BindQueueEvents(); // src/queue
    // Runs `handler` with the control as its sender whenever `signal` fires; an exception that
    // leaves the handler is shown in the standard error box.
    template <typename Control, typename Signal>
    void Bind(Control* control, Signal signal, Handler handler) {
        connect(control, signal, this, [this, control, handler] {
            Guarded(Prompter, [&] { (this->*handler)(control); });
        });
    }

    // Transfer control (src/window/TransferControl.cpp, TransferOutcomes.cpp)
    void BindTransferControl();
    bool StopTransfer();
    void EndJobs();
    void ClearPathLabels();
    void FinishCompleted(std::shared_ptr<TDownloadThread> job, bool stopping);
    void GoOnAfterCompletion();
    void FinishWriteError();
    void FinishReadError();
    void FinishPaused();
    void ShowStopped();
    // Set when a job being stopped completed its copy instead: the stopping operation goes on.
    bool CompletedInStop = false;

    // Speed-limit control (src/settings/SpeedLimitControl.cpp)
    void BindSpeedLimitControl();

    Prompts& Prompter;
    QString CaptionText;
    // The program sets its title before any window exists.
    QString ApplicationTitleText = QStringLiteral("Netcarry");

    // Start-up and shutdown (src/window/Startup.cpp, src/window/Shutdown.cpp).
protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BindLifetimeEvents();
    // The file loop of the command line; false when the save dialog was cancelled.
    bool QueueCommandLineFiles();
    void ShutDownOnce();
    void RejectOpenDialogs();
    // SaveConfig's work; false when a value could not be written (its error is shown).
    bool WriteSettings();
    bool Created = false;  // OnCreate has begun: the window is the program's
    bool ShutDown = false; // OnDestroy has run
    bool EndIsRequested = false;
};

// The program-wide instance, made by the program entry (src/window/Startup.cpp).
extern TMainWndForm* MainWndForm;
