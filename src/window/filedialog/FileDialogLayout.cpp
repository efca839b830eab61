// The file dialog's controls: the place to go to above, the sidebar and the folder's list in the
// middle, the status line, then the name and the filter with the two buttons.
#include "window/filedialog/FileDialog.h"
#include "window/filedialog/FolderModel.h"
#include "window/filedialog/PlacesBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

namespace {

// The "&" marks the letter that presses the button together with Alt. OpenFiles leaves the switch
// for the last return, so a value is returned on every path.
QString AcceptText(FileDialogMode mode) {
    switch (mode) {
    case FileDialogMode::SaveFile:
        return QStringLiteral("&Сохранить");
    case FileDialogMode::ChooseFolder:
        return QStringLiteral("&Выбрать");
    case FileDialogMode::OpenFiles:
        break;
    }
    return QStringLiteral("&Открыть");
}

// A button that Return in another control never presses: the name field and the list answer
// Return themselves.
QPushButton* Button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Fills in the control pointers, and reads DialogMode, which the constructor must have set by
// then. The grid has three columns: rows 0 to 2 span all of them, rows 3 and 4 hold a label, a
// field and a button.
void FileDialog::BuildLayout() {
    resize(720, 460);
    auto* grid = new QGridLayout(this);

    auto* lookIn = new QLabel(QStringLiteral("Перейти к:"), this);
    LocationEdit = new QLineEdit(this);
    LocationEdit->setObjectName(QStringLiteral("LocationEdit"));
    lookIn->setBuddy(LocationEdit);
    UpButton = Button(QString(), this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    UpButton->setToolTip(QStringLiteral("Вверх (Alt+Up)"));
    UpButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    auto* top = new QHBoxLayout;
    top->addWidget(lookIn);
    top->addWidget(LocationEdit, 1);
    top->addWidget(UpButton);
    grid->addLayout(top, 0, 0, 1, 3);

    auto* splitter = new QSplitter(this);
    // The bar gets a test rather than the sources themselves: a location passes when SourceFor()
    // finds a source for it at the time of asking.
    Places = new PlacesBar(
        [this](const QString& location) { return SourceFor(location) != nullptr; }, splitter);
    Places->setObjectName(QStringLiteral("Places"));
    FolderView = new QTreeView(splitter);
    FolderView->setObjectName(QStringLiteral("FolderView"));
    // Owned by the dialog, since a view does not take ownership of its model.
    Entries = new FolderModel(this);
    // Set before the header is adjusted: without a model there are no columns whose width or
    // resize mode could be set.
    FolderView->setModel(Entries);
    // The list is flat, so the arrows and the expanding of a tree are turned off.
    FolderView->setRootIsDecorated(false);
    FolderView->setItemsExpandable(false);
    // Lets the view measure one row for all, which keeps long folders quick to lay out.
    FolderView->setUniformRowHeights(true);
    FolderView->setAllColumnsShowFocus(true);
    // A double click or a key is left to activate the row, not to start editing its name.
    FolderView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // SelectedNames() depends on this: selectedRows() reports a row just when all its columns are
    // selected.
    FolderView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Opening can take several files; saving and choosing a folder take one.
    FolderView->setSelectionMode(DialogMode == FileDialogMode::OpenFiles
                                     ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    FolderView->header()->setSectionResizeMode(FolderModel::NameColumn, QHeaderView::Stretch);
    // The name column absorbs the spare width; the last column would otherwise stretch too and
    // lose its 120 pixels.
    FolderView->header()->setStretchLastSection(false);
    FolderView->setSortingEnabled(true);
    // Gives the list its starting order by name; a click on a header can change it.
    FolderView->sortByColumn(FolderModel::NameColumn, Qt::AscendingOrder);
    FolderView->header()->resizeSection(FolderModel::SizeColumn, 90);
    FolderView->header()->resizeSection(FolderModel::ModifiedColumn, 120);
    // The order fixes the indexes used below: the places are 0 and the list is 1, the one with the
    // stretch factor.
    splitter->addWidget(Places);
    splitter->addWidget(FolderView);
    splitter->setStretchFactor(1, 1);
    // The two widths add up to the dialog's initial 720.
    splitter->setSizes({150, 570});
    grid->addWidget(splitter, 1, 0, 1, 3);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    grid->addWidget(StatusLabel, 2, 0, 1, 3);

    auto* nameLabel =
        new QLabel(DialogMode == FileDialogMode::ChooseFolder ? QStringLiteral("&Каталог:")
                                                              : QStringLiteral("&Имя файла:"),
                   this);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    // With the buddy set, the label's Alt letter moves the focus to the name field.
    nameLabel->setBuddy(NameEdit);
    AcceptButton = Button(AcceptText(DialogMode), this);
    AcceptButton->setObjectName(QStringLiteral("AcceptButton"));
    grid->addWidget(nameLabel, 3, 0);
    grid->addWidget(NameEdit, 3, 1);
    grid->addWidget(AcceptButton, 3, 2);

    auto* filterLabel = new QLabel(QStringLiteral("&Тип файлов:"), this);
    FilterBox = new QComboBox(this);
    FilterBox->setObjectName(QStringLiteral("FilterBox"));
    // Every name: the pattern "*", as "*.*" would hide every name without a dot.
    FilterBox->addItem(QStringLiteral("Все файлы (*)"));
    // Here the label's letter leads to the filter box, which has no text of its own to carry one.
    filterLabel->setBuddy(FilterBox);
    CancelButton = Button(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    grid->addWidget(filterLabel, 4, 0);
    grid->addWidget(FilterBox, 4, 1);
    grid->addWidget(CancelButton, 4, 2);
    // The middle column takes the extra width, so the fields grow while labels and buttons keep
    // their size.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1); // the lists take what the window gains
}
