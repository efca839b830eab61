/*
 * Fills the sidebar in a fixed order: root and home, shares, the owner's places, then bookmarks.
 * The first three are added at once; share states and bookmarks arrive later through the event
 * loop. Those late answers are received by Round, an object replaced at each refresh, so its
 * lifetime decides whether an answer still counts. Each place must pass the listable check before
 * it gets a row.
 */
#include "window/filedialog/PlacesBar.h"

#include "platform/volumes/VolumeAsks.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStyle>

namespace {

constexpr int LocationRole = Qt::UserRole;

// The bookmarks file, read off the UI thread: the home folder may itself be a share.
QByteArray ReadSmallFile(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened reads as empty text, which simply yields no bookmarks.
        return {};
    }
    // Reads 1048576 bytes at most, so a huge file cannot fill memory; what lies beyond is ignored.
    return file.read(1 << 20);
}

} // namespace

PlacesBar::PlacesBar(Listable listable, QWidget* parent)
    : QListWidget(parent), CanList(std::move(listable)) {
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if ((item->flags() & Qt::ItemIsEnabled) != 0) {
            emit PlaceChosen(item->data(LocationRole).toString());
        }
    });
}

PlacesBar::~PlacesBar() = default;

void PlacesBar::Refresh() {
    // Must come before clear. Pending share answers hold bare pointers to the items that clear
    // deletes, and destroying the old receiver drops those answers first.
    Round = std::make_unique<QObject>();
    clear();
    const QString home = QDir::homePath();
    for (const Place& place : FixedPlaces(home)) {
        Add(place);
    }
    for (const Place& place : SharePlaces(ReadMountPoints())) {
        Add(place);
    }
    if (MorePlaces) {
        for (const Place& place : MorePlaces()) {
            Add(place);
        }
    }
    AddBookmarks();
}

int PlacesBar::RowOf(const QString& location) const {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(LocationRole).toString() == location) {
            return row;
        }
    }
    return -1;
}

void PlacesBar::Add(const Place& place) {
    if (!CanList(place.Location)) {
        return;
    }
    const bool root = place.Location == QLatin1String("/");
    // Passing the list as parent appends the item to it and hands over ownership.
    auto* item = new QListWidgetItem(
        style()->standardIcon(
            root ? QStyle::SP_ComputerIcon
                 : (place.Volume.isEmpty() ? QStyle::SP_DirIcon : QStyle::SP_DriveNetIcon)),
        place.Label, this);
    item->setData(LocationRole, place.Location);
    item->setToolTip(place.Location);
    if (!place.Volume.isEmpty()) {
        AskShare(item, place.Volume);
    }
}

void PlacesBar::AskShare(QListWidgetItem* item, const QByteArray& volume) {
    // The label is kept without a suffix, and the answer writes the state after it. The item
    // pointer stays good because items are cleared only after Round has been replaced.
    const QString label = item->text();
    AskVolumeState(Round.get(), MountPoint{volume, {}, {}},
                   [item, label](std::optional<VolumeState> state) {
                       if (!state) {
                           item->setText(label + QStringLiteral(" — не отвечает"));
                           // A silent share is disabled, which also stops its clicks in the
                           // constructor's handler. A share that answers but is not ready gets a
                           // changed label and can still be clicked.
                           item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
                       } else if (!state->Ready) {
                           item->setText(label + QStringLiteral(" — недоступен"));
                       }
                   });
}

void PlacesBar::AddBookmarks() {
    const QByteArray path = QFile::encodeName(
        GtkBookmarksPath(QDir::homePath(), QFile::decodeName(qgetenv("XDG_CONFIG_HOME"))));
    // Capturing this is sound because Round is a member and goes with the bar. The bookmarks land
    // at the end of the list, as the other places were added before the event loop could deliver
    // this answer.
    AskOffThread<QByteArray>(
        Round.get(), VolumeOf(path), [path] { return ReadSmallFile(path); }, DefaultAskLimit,
        [this](std::optional<QByteArray> text) {
            if (text) {
                for (const Place& place : ParseGtkBookmarks(*text)) {
                    Add(place);
                }
            }
        });
}
