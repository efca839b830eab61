#include "window/about/AboutWnd.h"

#include "platform/qtcore/Guarded.h"
#include "window/DesignFonts.h"
#include "window/Pictures.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// No layout sizes these labels, so each is fitted to its text here; one whose text changes later
// must be fitted again.
QLabel* PanelLabel(QWidget* panel, const char* name, const QString& text, QPoint position) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(position);
    return label;
}

} // namespace

TAboutBox::TAboutBox(Prompts& prompts, const FixedFileInfo* version, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(SansSerifFont(11));
    setBackgroundRole(QPalette::Button);
    setFixedSize(268, 162);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken); // lowered outside, raised inside
    // Leaves a margin of 8 on both sides: 8 + 252 + 8 is the dialog's width of 268.
    Panel1->setGeometry(8, 8, 252, 112);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(16, 16, 32, 32);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(LoadPicture(QStringLiteral("server0.png")));

    ProductName = PanelLabel(Panel1, "ProductName", QStringLiteral("Netcarry"), {72, 16});
    VersionTitleLabel = PanelLabel(Panel1, "VersionTitleLabel", QStringLiteral("Версия"), {72, 40});
    VersionLabel = PanelLabel(Panel1, "VersionLabel", DesignedVersionText, {120, 40});
    Copyright =
        PanelLabel(Panel1, "Copyright", QStringLiteral("Copyright © 2025-2026 Quellvane"), {8, 64});
    // The line for the maker's contact address stays empty: the maker has none to give, and a
    // made-up one would send questions nowhere.
    Comments = PanelLabel(Panel1, "Comments", QString(), {8, 88});

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(95, 132, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Centres the dialog in the area that taskbars leave free. With 1920 x 1040 available from (0,
    // 0), the centres (959, 519) and (133, 80) put the corner at (826, 439).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // Has to come after VersionLabel exists, since OnCreate writes to it.
    Guarded(prompts, [&] { OnCreate(this, version); });
}

void TAboutBox::OnCreate(QObject*, const FixedFileInfo* version) {
    if (version == nullptr) {
        return; // a build without the version record keeps the designed text
    }
    // The record is copied, so the caller's pointer is not needed after construction.
    FFixedFileInfo = *version;
    VersionLabel->setText(VersionText(FFixedFileInfo));
    VersionLabel->adjustSize();
}
