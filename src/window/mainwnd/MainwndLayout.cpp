// The main window's controls as the form was drawn: at 96 dots per inch, on a client area of
// 607 by 268 pixels of which the status bar takes the bottom 20.
#include "platform/qt/Anchors.h"
#include "platform/qt/TListView.h"
#include "platform/qt/TProgressBar.h"
#include "platform/qt/TStatusBar.h"
#include "platform/qtcore/TTimer.h"
#include "window/DesignFonts.h"
#include "window/Pictures.h"
#include "window/mainwnd/BackgroundPicture.h"
#include "window/mainwnd/HiddenHints.h"
#include "window/mainwnd/Mainwnd.h"
#include "window/mainwnd/ReportDelegate.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The client area less the status bar, 268 - 20 = 248 high. Every rectangle handed to the placer
// in BuildLayout is measured in this space, so the two must change together.
const QSize BackgroundDesignSize(607, 248);
const QColor White(255, 255, 255);
const QColor Cyan(0, 255, 255);
const QColor Black(0, 0, 0);

// Edits a copy of the control's palette and sets it back, so the other roles stay as they were.
// The role is set for the active, inactive and disabled groups alike, so a disabled control keeps
// the same colour.
void Colour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

// A transparent label that takes the size of its text, as the form's labels do.
QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                  const QColor& colour, QPoint position) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    Colour(label, QPalette::WindowText, colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Comes after the text and font, since both decide the size. It is done once here: a longer
    // text set later does not widen the label by itself.
    label->adjustSize();
    label->move(position);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, QRect rect) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    return button;
}

} // namespace

// Runs before BuildMenu, which hands SpeedLimitEdit to LeaveShortcutToWindow, and before
// BindQueueEvents, which connects the buttons and the list. It is meant for one call per window: a
// second would build another set of controls and append to IconList again.
void TMainWndForm::BuildLayout() {
    setFont(SansSerifFont(11));
    setAttribute(Qt::WA_WindowPropagation); // the menus and dialogs share the window's font

    MainBackground = new BackgroundPicture(LoadPicture(QStringLiteral("background.png")), this);
    MainBackground->setObjectName(QStringLiteral("MainBackground"));
    setCentralWidget(MainBackground);
    auto* placer = new Anchors(MainBackground, BackgroundDesignSize); // owned by the background
    QWidget* client = MainBackground;

    const QFont serif12 = SerifFont(12);
    const QFont serif15Bold = SerifFont(15, true);
    const QFont sans11 = SansSerifFont(11);
    Label1 = TextLabel(client, "Label1", QStringLiteral("Текущая закачка:"), SerifFont(13, true),
                       White, {10, 7});
    // Created empty and without a position, because the text comes later and the placer sets the
    // rectangle. That rectangle ends at 219 + 343 = 562, seven pixels short of the server icon at
    // 569.
    FromFileLabel = TextLabel(client, "FromFileLabel", {}, serif12, Cyan, {});
    placer->Place(FromFileLabel, {219, 8, 343, 15}, AnchorLeft | AnchorTop | AnchorRight);
    HideHints(FromFileLabel);
    Label3 = TextLabel(client, "Label3", QStringLiteral("в"), serif15Bold, White, {192, 20});
    ToFileLabel = TextLabel(client, "ToFileLabel", {}, serif12, Cyan, {});
    placer->Place(ToFileLabel, {219, 24, 344, 15}, AnchorLeft | AnchorTop | AnchorRight);
    HideHints(ToFileLabel);
    // Stands above Label3, at 4 against 20, so the source line reads first and the target line
    // below it.
    Label2 = TextLabel(client, "Label2", QStringLiteral("из"), serif15Bold, White, {192, 4});
    SizeLabel = TextLabel(client, "SizeLabel", QStringLiteral("0Кб из 0Кб"), sans11, Cyan, {8, 24});
    SpeedLabel =
        TextLabel(client, "SpeedLabel", QStringLiteral("Скорость: 0Кб/с"), sans11, Cyan, {8, 40});
    TimeLabel =
        TextLabel(client, "TimeLabel", QStringLiteral("Прошло времени:"), sans11, Cyan, {8, 56});
    TimeLeftLabel =
        TextLabel(client, "TimeLeftLabel", QStringLiteral("Осталось:"), sans11, Cyan, {8, 72});

    // Loads server0.png to server3.png in order, so an index into IconList is the picture's
    // number. The icon below starts with index 0 and needs the list filled by then.
    for (int frame = 0; frame < 4; ++frame) {
        IconList.push_back(LoadPicture(QStringLiteral("server%1.png").arg(frame)));
    }
    ServerIcon = new QLabel(client);
    ServerIcon->setObjectName(QStringLiteral("ServerIcon"));
    ServerIcon->setPixmap(IconList[0]);
    placer->Place(ServerIcon, {569, 8, 32, 32}, AnchorTop | AnchorRight);

    Label6 = TextLabel(client, "Label6", QStringLiteral("Кб/с"), sans11, Cyan, {116, 228});
    Label5 = TextLabel(client, "Label5", QStringLiteral("Ограничение скорости"), sans11, Cyan,
                       {32, 208});

    ProgressBar = new TProgressBar(client);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setOrientation(Qt::Vertical);
    ProgressBar->setTextVisible(false);
    // Ends at 8 + 234 = 242, six pixels above the bottom of the design area. The list ends on the
    // same line, 48 + 194.
    placer->Place(ProgressBar, {168, 8, 17, 234}, AnchorLeft | AnchorTop | AnchorBottom);

    DownloadButton = Button(client, "DownloadButton", QStringLiteral("Выбрать и скачать файл"),
                            {8, 88, 153, 20});
    PauseButton = Button(client, "PauseButton", QStringLiteral("Пауза"), {8, 112, 153, 20});
    // Starts disabled, as BuildMenu does with MFilePause, so the button and the menu item agree
    // from the start.
    PauseButton->setEnabled(false);

    FileList = new TListView(client);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setFrameShape(QFrame::NoFrame);
    FileList->setFont(sans11);
    Colour(FileList, QPalette::Base, Black);
    Colour(FileList, QPalette::Text, White);
    FileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Dragging and Delete both act on the list's current row alone, so a wider selection would
    // promise more than they do.
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setDragEnabled(true);
    FileList->setToolTip(QStringLiteral("Список скачиваемых файлов"));
    HideHints(FileList);
    // Must come before the header is set up: the sections exist only once a model supplies
    // columns. The view does not own the model, which is a member of the window.
    FileList->setModel(&Queue); // the columns and their captions are the model's
    // A view does not take ownership of its delegate, so the list is given as its parent and frees
    // it.
    FileList->setItemDelegate(new ReportDelegate(
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft}, FileList));
    QHeaderView* header = FileList->header();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    // The first column takes what the fixed ones leave: 120 + 60 + 75 = 255, so about 153 of the
    // list's 408 pixels, less any scroll bar. Stretching the last section is off so that column 3
    // keeps its 75.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(1, 120);
    header->resizeSection(2, 60);
    header->resizeSection(3, 75);
    placer->Place(FileList, {192, 48, 408, 194},
                  AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    NextFileButton =
        Button(client, "NextFileButton", QStringLiteral("Следующий файл"), {8, 136, 153, 20});
    NextFileButton->setEnabled(false);
    AddFileButton = Button(client, "AddFileButton", QStringLiteral("Добавить файл в очередь"),
                           {8, 160, 153, 20});
    ClearQueueButton =
        Button(client, "ClearQueueButton", QStringLiteral("Очистить очередь"), {8, 184, 153, 20});

    // The two panel widths add up to the design width, 120 + 487 = 607, and the height of 20 set
    // below is what BackgroundDesignSize leaves out.
    StatusBar = new TStatusBar({120, 487}, this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(20);
    StatusBar->SetPanelText(0, QStringLiteral("Размер блока: 8192Кб"));
    StatusBar->SetPanelText(1, QStringLiteral("Состояние: завершено"));
    setStatusBar(StatusBar);

    SpeedLimitCheckBox = new QCheckBox(client);
    SpeedLimitCheckBox->setObjectName(QStringLiteral("SpeedLimitCheckBox"));
    SpeedLimitCheckBox->setGeometry(8, 208, 15, 15);
    Colour(SpeedLimitCheckBox, QPalette::Window, Black);
    // Without this the check box lets its parent show through, and the black Window colour set
    // above would not be seen. It has no text of its own: Label5 beside it is the caption.
    SpeedLimitCheckBox->setAutoFillBackground(true);
    SpeedLimitCheckBox->setChecked(true);

    SpeedLimitEdit = new QLineEdit(QStringLiteral("100.0"), client);
    SpeedLimitEdit->setObjectName(QStringLiteral("SpeedLimitEdit"));
    SpeedLimitEdit->setGeometry(49, 223, 57, 20);
    SpeedLimitEdit->setFont(sans11);
    Colour(SpeedLimitEdit, QPalette::Base, Black);
    Colour(SpeedLimitEdit, QPalette::Text, Cyan);

    // Each call puts its second widget right behind its first, so the pairs must form one chain in
    // this order. A new control has to be linked in between two neighbours.
    setTabOrder(DownloadButton, PauseButton);
    setTabOrder(PauseButton, FileList);
    setTabOrder(FileList, NextFileButton);
    setTabOrder(NextFileButton, AddFileButton);
    setTabOrder(AddFileButton, ClearQueueButton);
    setTabOrder(ClearQueueButton, SpeedLimitCheckBox);
    setTabOrder(SpeedLimitCheckBox, SpeedLimitEdit);
    DownloadButton->setFocus();

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Borrowed, not created: the timer is a member of Control, so the window must not delete it.
    // Timer1 above belongs to the window.
    ResumeTimer = &Control.ResumeTimer; // the transfer controller's
    ResumeTimer->setObjectName(QStringLiteral("ResumeTimer"));
}
