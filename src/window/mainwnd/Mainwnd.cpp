#include "window/mainwnd/Mainwnd.h"

#include "platform/qtcore/Prompts.h"
#include "platform/qtcore/TTimer.h"
#include "platform/registry/Registry.h"
#include "window/about/AboutWnd.h"
#include "window/login/NetworkLogins.h"
#include "window/mainwnd/PaintPacing.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QWindow>
#include <algorithm>

const ModalWindows TMainWndForm::NoModalWindows;

namespace {

std::shared_ptr<const DesktopBus> BusOrNone(std::shared_ptr<const DesktopBus> bus) {
    return bus != nullptr ? std::move(bus) : std::make_shared<const DesktopBus>(QString());
}

} // namespace

TMainWndForm::TMainWndForm(Prompts& prompts, const ModalWindows& modals,
                           std::shared_ptr<const DesktopBus> desktop, QWidget* parent)
    : QMainWindow(parent), Prompter(prompts), Modals(modals), Notifier(BusOrNone(desktop)),
      Launcher(BusOrNone(desktop)), Logins(std::make_shared<NetworkLogins>()) {
    setObjectName(QStringLiteral("MainWndForm"));
    Control.NewJobOptions.Logins = Logins;
    BuildLayout();
    BuildMenu();
    BindEvents();
    SetCaption(QStringLiteral("Netcarry"));
    setWindowIcon(QIcon(IconList[0]));
    // The designed client area lies below the menu bar.
    resize(607, MainMenu->sizeHint().height() + 268);
    ApplyMinimumSize();
    new PaintPacing(*this, std::chrono::milliseconds(40)); // 25 frames a second
}

TMainWndForm::~TMainWndForm() {
    ShutDownOnce(); // the way out when the window was never closed
    // The shutdown stops the job long before; this covers a window destroyed with a job running.
    Control.EndJobs();
}

void TMainWndForm::SetCaption(const QString& caption) {
    CaptionText = caption;
    setWindowTitle(caption);
}

void TMainWndForm::SetApplicationTitle(const QString& title) {
    ApplicationTitleText = title;
    setWindowTitle(title);
}

void TMainWndForm::ApplyMinimumSize() {
    // The window manager's frame counts toward the minimum; it is known only once the window is
    // on the screen (and it is none on the offscreen platform).
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    QSize minimum(std::max(0, MinimumWidth - frame.left() - frame.right()),
                  std::max(0, MinimumHeight - frame.top() - frame.bottom()));
    // On X the window manager frames the window only after it is shown. Until then a minimum that
    // counts no frame would open the window higher than its design, and it would stay so once the
    // frame has made that minimum smaller: the window keeps its size until its frame is known.
    if (frame.isNull() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        minimum = minimum.boundedTo(size());
    }
    setMinimumSize(minimum);
}

void TMainWndForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ApplyMinimumSize();
}

void TMainWndForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    ApplyMinimumSize(); // the frame arrives with the window manager's first placement
}

void TMainWndForm::BindEvents() {
    Bind(MAbout, &QAction::triggered, &TMainWndForm::MAboutClick);
    BindQueueEvents();
    BindLifetimeEvents();
    Bind(Timer1, &TTimer::Fired, &TMainWndForm::UpdateValues);
    BindTransferControl();
    BindSpeedLimitControl();
    // The application is in the background once none of its windows is active.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                Guarded(Prompter, [&] {
                    if (state == Qt::ApplicationActive) {
                        AppActivate(qApp);
                    } else {
                        AppDeactivate(qApp);
                    }
                });
            });
}

void TMainWndForm::MAboutClick(QObject*) {
    if (Modals.About != nullptr) {
        Prompter.ExecDialog(*Modals.About);
    }
}
