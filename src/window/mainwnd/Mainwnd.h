#pragma once

#include "control/TransferController.h"
#include "control/TransferDisplay.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/LauncherProgress.h"
#include "platform/qtcore/Guarded.h"
#include "platform/qtcore/Handover.h"
#include "platform/registry/StoreLock.h"
#include "queue/FolderCopies.h"
#include "queue/FolderWalk.h"
#include "queue/QueueModel.h"
#include "queue/QueueStore.h"
#include "queue/QueueWriter.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/SpeedLimitText.h"
#include "window/address/ServerListing.h"
#include "window/filedialog/Places.h"

#include <QByteArrayList>
#include <QChar>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackgroundPicture;
class Prompts;
class QAction;
class QCheckBox;
class AddressDialog;
class FileDialog;
class LoginDialog;
class NetworkLogins;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMimeData;
class QPushButton;
class TListView;
class TAboutBox;
class TRegistry;
class TSetupDialog;
class TProgressBar;
class TStatusBar;
class TTimer;

// The modal windows the main window opens from its menu. The program entry makes them after the
// window's start-up; until then, and in a window without them, their commands do nothing.
struct ModalWindows {
    TSetupDialog* Setup = nullptr;
    TAboutBox* About = nullptr;
};

// The main window. Its controls carry the names of the form's layout; its handlers hand over to
// the transfer controller, the queue's model and the settings, and it shows what the controller
// tells it (TransferDisplay).
class TMainWndForm final : public QMainWindow, private TransferDisplay {
    Q_OBJECT

    Prompts& Prompter; // first: the controller below is made with it
    const ModalWindows& Modals;
    static const ModalWindows NoModalWindows;
    // Notifications and the launcher's progress over the session bus that the program entry
    // gives; silent without one. Made before the controller, whose reactions reach them.
    DesktopNotifier Notifier;
    LauncherProgress Launcher;

public:
    // `desktop` is the session bus to tell the desktop through; none sends nothing.
    explicit TMainWndForm(Prompts& prompts, const ModalWindows& modals = NoModalWindows,
                          std::shared_ptr<const DesktopBus> desktop = nullptr,
                          QWidget* parent = nullptr);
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
    // The open and save dialogs, made when first shown (FileDialogs.cpp): an unattended run
    // never makes them.
    FileDialog* OpenDialog = nullptr;
    FileDialog* SaveDialog = nullptr;
    FileDialog* FolderDialog = nullptr;       // chooses the folder to copy into
    FileDialog* SourceFolderDialog = nullptr; // chooses a folder to queue, on a server too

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
    QAction* MAddFolder = nullptr; // "Добавить папку в очередь…"; during a walk it cancels it
    QAction* MCancelWalk = nullptr; // Esc, while a folder is being read
    QAction* MAddAddress = nullptr; // "Добавить адрес…": files on an SMB server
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

    // The queue: its entries, shown by FileList; row 0 is the next file and the current transfer
    // is never a row.
    QueueModel Queue;

    // The transfers: the live job, the current file, its phase and the resume timer.
    TransferController Control{Settings, Queue, Prompter, *this};
    // The logins the jobs read SMB sources with: given in the login dialog, or from the secret
    // store (TransferControl.cpp).
    std::shared_ptr<NetworkLogins> Logins;
    LoginDialog* Login = nullptr;        // made when a server first asks
    AddressDialog* AddressBox = nullptr; // made when first shown

    std::int32_t IconFrame = 0; // picture of IconList in ServerIcon; 0 is the idle one
    bool TitleProgress = false; // in the background: the tick writes the progress title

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

    // The store the settings and the queue share; without it, or when the queue's key can be
    // neither opened nor created, SaveQueue and LoadQueue change nothing.
    std::unique_ptr<TRegistry> Registry;
    // Appends the entry of `source`; `target` is the full target path, or with `appendName` a
    // directory ending with its separator into which the file keeps its own name.
    void AddToQueue(const QByteArray& source, const QByteArray& target, bool appendName);
    bool ReplacingQueue = false; // ChooseFiles fills a new queue: the old transfer is given up
    // A file finished since the last save costs one small value; any other change rewrites it.
    void SaveQueue() override; // also the controller's way to save
    void SaveQueueWhole();     // compacted, as at the end of the program
    // A long save is written on a thread of its own (QueueWriter): this returns once every save
    // asked has landed, within QueueWriter::EndLimit, and throws the error of one that failed.
    // The end of the program waits here; so do tests that read the store after a save.
    void WaitForQueueSaves();
    // The queue's saves and loads, and the folder copies beside it, through a connection of its
    // own to Registry, made at the first use; none without a store or the queue's ownership.
    QueueWriter* QueueStore();
    // A queue read only in part keeps the entries it did not read in every save, until the user
    // replaces the whole queue (clears it, chooses new files to download): then they go.
    void LoadQueue();
    void ForgetUnreadEntries();
    // The open dialog for the sources, the save dialog for the first one's target; false, with
    // the rows untouched, when either is cancelled. `replace` drops the rows there were.
    bool ChooseFiles(bool replace);
    // The save dialog, proposing `proposedName` in the folder of the last target; the target
    // chosen, or nothing when the dialog was cancelled or named what it cannot hand back (said
    // in a message). SaveToPath follows the choice.
    std::optional<QByteArray> ChooseTarget(const QByteArray& proposedName);
    // The open or save dialog, made now when it is not yet; null in an unattended run, where no
    // one could answer it.
    FileDialog* UsedOpenDialog();
    // The SMB servers of the current transfer and the queue, as places of the open dialog.
    std::vector<Place> RecentServers() const;
    FileDialog* UsedSaveDialog();
    void MSaveQueueClick(QObject* sender);
    void MLoadQueueClick(QObject* sender);
    void AddFileButtonClick(QObject* sender);
    void OnListDragOver(QObject* sender, QObject* source, bool& accept);
    void OnListDragDrop(QObject* sender, QObject* source);
    // Files dragged in from a file manager (FileDrops.cpp).
    void OnListFilesDragOver(QObject* sender, const QMimeData& data, bool& accept);
    void OnListFilesDrop(QObject* sender, const QMimeData& data);
    void OnListKeyDown(QObject* sender, int key);

    // Whole folders (FolderCommands.cpp): walked one after the other off the UI thread, each
    // file queued into `into` under the folder's name and its path inside it.
    void AddFolderButtonClick(QObject* sender);
    void CancelWalkClick(QObject* sender);
    void QueueFolder(const QByteArray& source, const QByteArray& into);
    bool Walking() const;
    // The longest one folder of a walk may take to list before the walk ends without it: on a
    // mounted or local volume, and on an SMB server (where the first listing logs in).
    std::chrono::milliseconds WalkLimit{1000};
    std::chrono::milliseconds ServerWalkLimit{10000};
    // The folder dialog, made now when it is not yet; null in an unattended run.
    FileDialog* UsedFolderDialog();
    FileDialog* UsedSourceFolderDialog();
    // The folders whose copies the queue's entries belong to, as stored beside the queue.
    QList<FolderCopy> FolderCopies;
    void ClearQueueButtonClick(QObject* sender);

    // Files and folders on an SMB server (AddressCommands.cpp): named in the address dialog, or
    // chosen from the shares and folders it lists, queued as "Добавить файл в очередь" queues
    // files and as a folder named on the command line is queued.
    void AddAddressClick(QObject* sender);
    // How the address dialog and the open dialog list a server; tests put in their own.
    ListServer AddressLister;
    const ListServer& ServerLister(); // AddressLister, the protocol's unless a test set one
    AddressDialog* UsedAddressDialog();
    // How the window asks a server what an address names; tests put in their own.
    LookAtServer AddressLooker;
    // Which of `sources` (in the queue's form) are folders on an SMB server, asked within
    // ServerLookLimit (one that does not answer in time counts as a file, which its job then
    // reports); where a server refuses, an attended run asks for a login once and asks again.
    QList<bool> ServerFoldersAmong(const QByteArrayList& sources);
    std::chrono::milliseconds ServerLookLimit{3000};

    // Transfer control (TransferControl.cpp): handed over to Control.
    void PauseButtonClick(QObject* sender);
    void ResumeButtonClick(QObject* sender);
    void NextFileButtonClick(QObject* sender);
    void DownloadButtonClick(QObject* sender);
    void StartNextFile();

    // Speed-limit control (SpeedLimitControl.cpp)
    void ShowSpeedLimit();
    void SpeedLimitClick(QObject* sender);
    void SpeedLimitEditChange(QObject* sender);
    void SpeedLimitEditExit(QObject* sender);
    // The separator the limit is shown and read with; the region's, unless a test sets another.
    QChar DecimalSeparator = RegionalDecimalSeparator();

    // Start-up and shutdown (Startup.cpp, Shutdown.cpp).
    // What the command line asks for, as the program entry read it (StartOptions): "-continue",
    // which restores the saved queue and works through it; else the arguments, as argv's bytes
    // (files to queue; a switch is passed over), and none shows the saved queue idle.
    bool ContinueMode = false;
    QByteArrayList CommandLine;
    // The window's creation: the settings, the speed limit, then the mode of the command line.
    // Throws what the standard error box is to show; the rest of the start-up is then skipped.
    void OnCreate(QObject* sender);
    // The window's destruction: a live job stopped, the settings and the queue saved, the store
    // closed. Runs once, when the window that OnCreate made is closed or destroyed.
    void OnDestroy(QObject* sender);
    void MFileExitClick(QObject* sender);
    // Makes this window the stored queue's only writer for its life: the program entry hands over
    // the lock it took, and OnCreate takes one itself when it was given none. Without it the
    // queue is neither loaded nor saved.
    StoreLock QueueLock;
    // Called once when the end of the window begins, before anything is saved: the program stops
    // taking handovers then, and returns those it answered that the window has not taken yet.
    std::function<std::vector<Handover>()> OnShutdownBegins;

    // What a later start of the program handed over (Handovers.cpp), on the UI thread: files are
    // queued behind the queue, the first target asked in the save dialog, and an idle window
    // starts; "-continue" starts an idle window's queue; every handover brings the window
    // forward. Held until ReleaseHandovers(), so that none runs inside the start-up.
    void TakeHandover(const Handover& handover);
    void ReleaseHandovers();
    // Posts a quit request: the program ends as soon as the message loop runs it.
    void RequestEnd();
    bool EndRequested() const { return EndIsRequested; }
    // Closes the window, which ends the program with `exitStatus`: an unattended run that cannot
    // go on by itself (the controller's outcomes, a store the start-up cannot use).
    void EndRun(int exitStatus) override;
    // The program's exit status: 0 unless an unattended run ended because it could not go on.
    int ExitStatus() const { return RunExitStatus; }

    // Settings commands of the window (SettingsCommands.cpp).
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
    void BindQueueEvents();
    // Runs `handler` with the control as its sender whenever `signal` fires; an exception that
    // leaves the handler is shown in the standard error box.
    template <typename Control, typename Signal>
    void Bind(Control* control, Signal signal, Handler handler) {
        connect(control, signal, this, [this, control, handler] {
            Guarded(Prompter, [&] { (this->*handler)(control); });
        });
    }

    // Transfer control (TransferControl.cpp): what the controller shows.
    void BindTransferControl();
    void ClearPathLabels();
    void ShowPhase(TransferPhase phase) override;
    void ShowPaths(const QString& source, const QString& target) override;
    void ShowStarted(const QString& source, const QString& target, std::int64_t totalSize,
                     std::int64_t position) override;
    void ShowProgress(std::int64_t position) override;
    void ShowCompleted() override;
    void BeginNextFile() override;
    void ShowQueueEmpty() override;
    void ShowNextFileAvailable(bool available) override;
    void ShowTick() override;
    void ShowStatus(const QString& text) override;
    void CloseWindow() override;
    void NotifyDesktop(const QString& text) override;
    bool AskLogin(const SmbLoginRequest& request) override;
    void ShowLauncherProgress(const QueueFigures& queue);
    void ShowQueueFigures(const QueueFigures& queue);
    QString StateText; // the last state SetStatus showed
    // An unattended run on a terminal: the tick's figures as its status line.
    void ShowTerminalProgress(const TransferSample& sample, const QueueFigures& queue);

    // Speed-limit control (SpeedLimitControl.cpp)
    void BindSpeedLimitControl();

    QString CaptionText;
    // The program sets its title before any window exists.
    QString ApplicationTitleText = QStringLiteral("Netcarry");

    // Start-up and shutdown (Startup.cpp, Shutdown.cpp).
protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BindLifetimeEvents();
    // OnCreate's work; false when it stopped short (a setting that could not be read, a damaged
    // store in an unattended run).
    bool StartUp(bool continueMode);
    void EndUnattendedStart(bool continueMode);
    // The file loop of the command line and of a handover: every argument that is not a switch
    // queued, the first into the target chosen in the save dialog and the others into its
    // folder; false when the save dialog was cancelled.
    bool QueueFiles(const QByteArrayList& arguments);
    // The same for sources whose kind is known: each a file or a folder, in order.
    struct NamedSource {
        QByteArray Source;
        bool Folder = false;
    };
    bool QueueSources(const QList<NamedSource>& sources);
    // Whether this window owns the stored queue; the first call takes the lock when the program
    // entry gave none, and says so when another window holds it.
    bool TakeQueueOwnership();
    // Refused once the start-up found the queue owned elsewhere; a window without a start-up
    // (the tests' windows) uses the store as it is given.
    bool OwnsQueue() const { return !QueueRefused; }
    bool QueueRefused = false;
    // No job, not paused by the user and no automatic resume waiting: a handover may start.
    bool IdleForHandover() const;
    void TakePendingHandovers();
    // At the end: the files of handovers answered but not taken are queued into the save folder
    // under their own names, without a dialog, so that the final save keeps them.
    void KeepLateHandovers(std::vector<Handover> late);
    // The folder files without a target of their own go into (SaveToPath, ending with its
    // separator); none when it was never chosen.
    std::optional<QByteArray> SaveFolder() const;
    static inline const QString NoSaveFolder =
        QStringLiteral("Файлы не добавлены в очередь: не выбрана папка для сохранения");
    void TakeOneHandover(const Handover& handover);
    // A chosen folder without its trailing separator; nothing when cancelled or unnamed. A
    // `source` folder may be on a server; the others are local.
    std::optional<QByteArray> ChooseFolder(const QString& title, const QByteArray& start,
                                           bool source = false);
    // The folder a folder's copy is made in, asked starting in SaveToPath, which follows it.
    std::optional<QByteArray> ChooseFolderTarget();
    void StartNextWalk();
    void TakeWalked(const QList<WalkedFile>& files, const WalkCount& total);
    void EndWalk(const WalkOutcome& outcome);
    void GoOnAfterWalks();
    void SaveFolderCopiesNow();
    void LoadFolderCopiesNow();
    void ForgetFinishedFolderCopies();
    // The folders of a folder's copy: made before its next file starts, given their source's
    // bits and times once the finished file was the last one in them.
    void MakeFoldersOf(const QueueEntry& next);
    void FinishFoldersOf(const QByteArray& target);
    // A file named behind a folder is queued after the folder's files.
    void QueueBehindWalks(const QByteArray& file, const QByteArray& into);
    struct PendingWalk {
        QByteArray Source;
        QByteArray Into;
        bool File = false; // a file queued in its turn, not walked
    };
    std::vector<PendingWalk> PendingWalks;
    std::unique_ptr<FolderWalk> Walk;
    bool StartWhenWalked = false;      // the queue starts once the walks have ended
    bool EndWhenNothingWalked = false; // and the program ends when they found nothing
    QByteArray LastMadeFolder;
    int WalkRenamed = 0; // files of the walk under way given a free name
    static inline const QString AddFolderCaption = QStringLiteral("Добавить &папку в очередь…");
    void BringForward(const Handover& handover);
    std::vector<Handover> PendingHandovers;
    bool HandoversHeld = true;
    bool TakingHandovers = false;
    void ShutDownOnce();
    void RejectOpenDialogs();
    // SaveConfig's work, the settings before `reached` only; false when a value could not be
    // written (its error is shown).
    bool WriteSettings(SettingsReach reached = AllSettings);
    // Whether the store may be used; when not, the reason is shown and the window goes without.
    bool StoreUsable();
    bool Created = false;  // OnCreate has begun: the window is the program's
    bool ShutDown = false; // OnDestroy has run
    bool EndIsRequested = false;
    int RunExitStatus = 0;
    // Only what the window holds from the store goes back into it at the end: the settings the
    // loading reached, and the queue once it was loaded or saved by this run. A run that stopped
    // before the queue was loaded (a setting of the wrong type, a busy store) or that queued
    // nothing leaves the stored queue as it was.
    SettingsReach SettingsLoaded = 0;
    bool QueueKnown = false;
    std::unique_ptr<QueueWriter> Writer; // QueueStore()'s
    QueueWriter::TakeQueue QueueNow();
    const TRegistry* WriterFor = nullptr;
};
