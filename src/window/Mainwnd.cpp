/*
 * Assembles the main window, keeps its two titles and opens the about box. The constructor builds
 * the controls and the menu before it binds events or reads sizes and icons from them.
 */
#include "window/Mainwnd.h"

#include "platform/qt/Prompts.h"
#include "window/AboutWnd.h"

#include <QAction>
#include <QIcon>
#include <QMenuBar>

TMainWndForm::TMainWndForm(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), Prompter(prompts) {
    setObjectName(QStringLiteral("MainWndForm"));
    BuildLayout();
    BuildMenu();
    BindEvents();
    SetCaption(QStringLiteral("Netcarry"));
    // IconList must hold at least one picture by now, as the index is not checked.
    setWindowIcon(QIcon(IconList[0]));
    // The designed client area lies below the menu bar; the minimum counts the whole window.
    resize(607, MainMenu->sizeHint().height() + 268);
    setMinimumSize(199, 314);
}

TMainWndForm::~TMainWndForm() = default;

void TMainWndForm::SetCaption(const QString& caption) {
    CaptionText = caption;
    setWindowTitle(caption);
}

// The caption text is kept, so Caption() still answers it while the window shows this title.
void TMainWndForm::SetApplicationTitle(const QString& title) {
    ApplicationTitleText = title;
    setWindowTitle(title);
}

void TMainWndForm::BindEvents() {
    Bind(MAbout, &QAction::triggered, &TMainWndForm::MAboutClick);
}

void TMainWndForm::MAboutClick(QObject*) {
    if (AboutBox != nullptr) {
        Prompter.ExecDialog(*AboutBox);
    }
}
