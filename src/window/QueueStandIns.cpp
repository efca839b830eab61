// TEMPORARY: the smallest stand-ins for the queue operations that the queue branch builds, so
// that the transfer control builds and its tests run before that branch is merged. This file is
// deleted by that merge; nothing here is meant to stay.
#include "platform/qt/Prompts.h"
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

bool TMainWndForm::JobLive() const {
    return DownloadThread != nullptr;
}

void TMainWndForm::StopLiveJob() {
    if (const std::shared_ptr<TDownloadThread> job = DownloadThread) {
        job->RequestStop();
        job->WaitFor();
    }
}

QString TMainWndForm::QueueEntryOutFile(const QTreeWidgetItem& row) {
    return row.text(3);
}

QString TMainWndForm::QueueEntryInFile(const QTreeWidgetItem& row) {
    return row.text(4);
}

void TMainWndForm::AddToQueue(const QString& source, const QString& target) {
    auto* row = new QTreeWidgetItem(FileList);
    row->setText(1, QFileInfo(source).fileName());
    row->setText(3, target);
    row->setText(4, source);
}

bool TMainWndForm::ChooseFiles(bool replace) {
    const std::optional<QStringList> sources = Prompter.ExecFileDialog(*OpenDialog);
    if (!sources || sources->isEmpty()) {
        return false;
    }
    const std::optional<QStringList> target = Prompter.ExecFileDialog(*SaveDialog);
    if (!target || target->isEmpty()) {
        return false;
    }
    if (replace) {
        FileList->clear();
    }
    const QString folder = QFileInfo(target->front()).absolutePath() + QChar('/');
    for (qsizetype i = 0; i < sources->size(); ++i) {
        AddToQueue(sources->at(i),
                   i == 0 ? target->front() : folder + QFileInfo(sources->at(i)).fileName());
    }
    NextFileButton->setEnabled(FileList->topLevelItemCount() > 0);
    return true;
}

void TMainWndForm::SaveQueue() {
    ++QueueSaves;
}
