// Files and folders dropped on the queue's list from a file manager: queued as "Добавить файл в
// очередь" queues them after the first, each into SaveToPath under its own name. A dropped
// smb:// address is asked of its server: a folder there is walked as a local one is.
#include "platform/qt/TListView.h"
#include "platform/qt/TStatusBar.h"
#include "queue/DroppedFiles.h"
#include "window/mainwnd/Mainwnd.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <chrono>

namespace {

// The longest a drop waits for the shares it names to say what each path is.
constexpr std::chrono::milliseconds LookLimit{2000};

// How long the status line says what a drop refused.
constexpr int RefusalShownMs = 10000;

QStringList Marked(const QStringList& names, const QString& reason) {
    QStringList marked;
    for (const QString& name : names) {
        marked << QStringLiteral("%1 (%2)").arg(name, reason);
    }
    return marked;
}

} // namespace

std::optional<QByteArray> TMainWndForm::SaveFolder() const {
    // A name is joined to the folder by plain concatenation; the setup dialog stores the folder
    // without its separator.
    QByteArray folder = Settings.SaveToPath;
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    if (!folder.endsWith('/')) {
        folder += '/';
    }
    return folder;
}

void TMainWndForm::OnListFilesDragOver(QObject*, const QMimeData& data, bool& accept) {
    // Folders and remote addresses are accepted too, so that the drop can say why they are not
    // queued.
    accept = data.hasUrls();
}

void TMainWndForm::OnListFilesDrop(QObject*, const QMimeData& data) {
    const DroppedFiles dropped = SortDroppedUrls(data.urls(), LookLimit);
    QStringList refused = Marked(dropped.Missing, QStringLiteral("не найден")) +
                          Marked(dropped.Remote, QStringLiteral("не локальный файл")) +
                          Marked(dropped.BadAddresses, QStringLiteral("не адрес файла"));
    if (!dropped.Files.isEmpty() || !dropped.FolderPaths.isEmpty() ||
        !dropped.Addresses.isEmpty()) {
        const std::optional<QByteArray> folder = SaveFolder();
        if (!folder) {
            StatusBar->showMessage(NoSaveFolder, RefusalShownMs);
            return;
        }
        for (const QByteArray& file : dropped.Files) {
            AddToQueue(file, *folder, true); // a name that is not UTF-8 keeps its bytes
        }
        const QList<bool> onServers = ServerFoldersAmong(dropped.Addresses);
        for (qsizetype i = 0; i < dropped.Addresses.size(); ++i) {
            if (onServers[i]) {
                QueueFolder(dropped.Addresses[i], *folder);
            } else {
                AddToQueue(dropped.Addresses[i], *folder, true);
            }
        }
        for (const QByteArray& dropFolder : dropped.FolderPaths) {
            QueueFolder(dropFolder, *folder);
        }
        NextFileButton->setEnabled(Queue.Count() > 0);
    }
    if (!refused.isEmpty()) {
        StatusBar->showMessage(QStringLiteral("Не добавлено в очередь: ") +
                                   refused.join(QStringLiteral(", ")),
                               RefusalShownMs);
    }
}
