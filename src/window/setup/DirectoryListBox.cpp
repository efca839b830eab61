/*
 * Each row carries its folder's full path and its depth as item data. ShowDirectory writes both,
 * the delegate turns the depth into an indent, and FolderAt and the FolderChosen signal read the
 * path back. A double click or Enter only reports a path: the rows stay as they are until
 * ShowDirectory is called again.
 */
#include "window/setup/DirectoryListBox.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int DepthRole = Qt::UserRole + 1;
constexpr int ItemHeight = 16;
constexpr int IndentPerDepth = 10;

// Draws each folder indented by its depth below the root, in rows 16 pixels high.
class IndentingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        // Only the left edge moves: a folder at depth 3 starts 30 pixels in and has 30 fewer for
        // its icon and name.
        indented.rect.adjust(index.data(DepthRole).toInt() * IndentPerDepth, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
    }
};

QString Child(const QString& parent, const QString& name) {
    // The root "/" already ends in a slash: "/" and "home" give "/home", while "/mnt" and "a" give
    // "/mnt/a".
    return parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
}

// `directory` and its parents up to `root`, the root first.
QStringList Chain(const QString& root, const QString& directory) {
    QStringList chain{root};
    // `directory` must begin with `root`, as only the root's length is cut off. For "/mnt" and
    // "/mnt/a/b" this leaves "/a/b", and the chain becomes "/mnt", "/mnt/a", "/mnt/a/b".
    const QString below = directory.mid(root.size());
    for (const QString& name : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        chain.append(Child(chain.back(), name));
    }
    return chain;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IndentingDelegate(this));
    setIconSize(QSize(ItemHeight - 2, ItemHeight - 2));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit FolderChosen(item->data(PathRole).toString()); });
}

void DirectoryListBox::ShowDirectory(const QString& root, const QString& directory,
                                     const QStringList& subfolders) {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    auto add = [this](const QIcon& icon, const QString& text, const QString& path, int depth) {
        // Given the list as its parent, the item appends itself and belongs to the list, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(icon, text, this);
        item->setData(PathRole, path);
        item->setData(DepthRole, depth);
    };
    const QStringList chain = Chain(root, directory);
    for (int depth = 0; depth < chain.size(); ++depth) {
        // The root is shown by its whole path, because dirName() of "/" is empty.
        add(open, depth == 0 ? root : QDir(chain[depth]).dirName(), chain[depth], depth);
    }
    for (const QString& name : subfolders) {
        // One step deeper than `directory`: a chain of three has depths 0 to 2, so its subfolders
        // get 3 and the current row is 2.
        add(closed, name, Child(directory, name), static_cast<int>(chain.size()));
    }
    setCurrentRow(static_cast<int>(chain.size()) - 1);
    scrollToItem(currentItem());
}

QString DirectoryListBox::FolderAt(int row) const {
    const QListWidgetItem* folder = item(row);
    // item() gives null for a row outside the list, which becomes an empty path.
    return folder != nullptr ? folder->data(PathRole).toString() : QString();
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted even when no row is current, so that the key does not travel on to the dialog.
        event->accept();
        if (currentItem() != nullptr) {
            emit FolderChosen(currentItem()->data(PathRole).toString());
        }
        return;
    }
    QListWidget::keyPressEvent(event);
}
