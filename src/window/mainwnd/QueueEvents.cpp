// The queue's commands and the list's events, bound to their handlers.
#include "platform/qt/TListView.h"
#include "window/mainwnd/Mainwnd.h"

#include <QAction>
#include <QPushButton>

// Needs the controls of BuildLayout and the actions of BuildMenu to exist already. A button and
// its menu items share one handler, so a change to AddFileButtonClick or ClearQueueButtonClick
// reaches both ways in.
void TMainWndForm::BindQueueEvents() {
    Bind(AddFileButton, &QPushButton::clicked, &TMainWndForm::AddFileButtonClick);
    Bind(MAddFile, &QAction::triggered, &TMainWndForm::AddFileButtonClick);
    Bind(N5, &QAction::triggered, &TMainWndForm::AddFileButtonClick);
    Bind(MAddFolder, &QAction::triggered, &TMainWndForm::AddFolderButtonClick);
    Bind(MAddAddress, &QAction::triggered, &TMainWndForm::AddAddressClick);
    Bind(MCancelWalk, &QAction::triggered, &TMainWndForm::CancelWalkClick);
    Bind(ClearQueueButton, &QPushButton::clicked, &TMainWndForm::ClearQueueButtonClick);
    Bind(N6, &QAction::triggered, &TMainWndForm::ClearQueueButtonClick);
    Bind(MSaveQueue, &QAction::triggered, &TMainWndForm::MSaveQueueClick);
    Bind(MLoadQueue, &QAction::triggered, &TMainWndForm::MLoadQueueClick);

    TListView* list = FileList;
    // The answer travels back through the pointer: the handler writes to the list's own bool,
    // which the list can read once the signal returns. This holds only while the connection is
    // direct, so it must not be queued.
    connect(list, &TListView::DragOver, this, [this, list](QObject* source, bool* accept) {
        Guarded(Prompter, [&] { OnListDragOver(list, source, *accept); });
    });
    connect(list, &TListView::DragDrop, this, [this, list](QObject* source) {
        Guarded(Prompter, [&] { OnListDragDrop(list, source); });
    });
    connect(list, &TListView::FilesDragOver, this,
            [this, list](const QMimeData* data, bool* accept) {
                Guarded(Prompter, [&] { OnListFilesDragOver(list, *data, *accept); });
            });
    connect(list, &TListView::FilesDrop, this, [this, list](const QMimeData* data) {
        Guarded(Prompter, [&] { OnListFilesDrop(list, *data); });
    });
    // Passes on whatever key the list reports, not just Delete. The handler sorts them out, and
    // with AutoSave on it saves after each.
    connect(list, &TListView::KeyDown, this,
            [this, list](int key) { Guarded(Prompter, [&] { OnListKeyDown(list, key); }); });
}
