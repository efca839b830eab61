#include "window/FolderWatch.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>

FolderWatch::FolderWatch(QFileDialog& dialog)
    : QObject(&dialog), Dialog(dialog), Model(dialog.findChild<QFileSystemModel*>()) {
    SetWatching(false);
    dialog.installEventFilter(this);
}

void FolderWatch::SetWatching(bool watching) {
    if (Model != nullptr) {
        Model->setOption(QFileSystemModel::DontWatchForChanges, !watching);
    }
}

bool FolderWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &Dialog || Model == nullptr) {
        return false;
    }
    if (event->type() == QEvent::Show) {
        SetWatching(true);
        // The model lists a folder anew, and watches it again, only when it becomes the model's
        // root; the dialog keeps its folder and the name typed in it.
        const QString folder = Model->rootPath();
        Model->setRootPath(QDir::rootPath());
        Model->setRootPath(folder);
    } else if (event->type() == QEvent::Hide) {
        SetWatching(false);
    }
    return false;
}
