/*
 * Holds one folder's entries in a vector whose order is the row order, and serves them to a view
 * cell by cell. A whole new list replaces the old one, or a single entry is swapped in by name
 * when its facts arrive late. The sort column and direction are members that outlive a
 * replacement, so a newly shown folder comes up in the order last chosen. A row number therefore
 * holds just until the next sort or replacement, and later answers are matched by name instead.
 */
#include "window/filedialog/FolderModel.h"

#include "format/SizeTimeText.h"

#include <QApplication>
#include <QCollator>
#include <QStyle>
#include <algorithm>

FolderModel::FolderModel(QObject* parent)
    : QAbstractTableModel(parent),
      FolderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      FileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

void FolderModel::Show(std::vector<FolderItem> items) {
    // Hidden entries go before the reset, so row numbers count visible entries alone and a later
    // Update for a hidden name finds no row.
    items.erase(std::remove_if(
                    items.begin(), items.end(),
                    [](const FolderItem& item) { return item.Name.startsWith(QLatin1Char('.')); }),
                items.end());
    // The reset encloses both the swap and the sort, so a view does not read rows that are still
    // unsorted.
    beginResetModel();
    Items = std::move(items);
    SortItems();
    endResetModel();
}

void FolderModel::sort(int column, Qt::SortOrder order) {
    // Stored before sorting because SortItems takes no arguments and reads both members, as it
    // also does when called from Show.
    SortColumn = column;
    Order = order;
    emit layoutAboutToBeChanged();
    SortItems();
    emit layoutChanged();
}

void FolderModel::SortItems() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Runs of digits compare as numbers: "file2" comes before "file10", where a plain text
    // comparison would put "file10" first.
    collator.setNumericMode(true);
    // Folders stay before files in either order; names that compare the same go by name.
    const auto before = [&](const FolderItem& a, const FolderItem& b) {
        switch (SortColumn) {
        case SizeColumn:
            // An unknown size is -1, so in ascending order it comes ahead of an empty file with
            // size 0. Equal sizes leave the switch and are decided by name.
            if (a.Size != b.Size) {
                return a.Size < b.Size;
            }
            break;
        case ModifiedColumn:
            if (a.Modified != b.Modified) {
                return a.Modified < b.Modified;
            }
            break;
        default:
            break;
        }
        return collator.compare(a.Name, b.Name) < 0;
    };
    std::stable_sort(Items.begin(), Items.end(), [&](const FolderItem& a, const FolderItem& b) {
        // Decided before the direction is looked at, which is what keeps folders on top in
        // descending order too.
        if (a.IsFolder != b.IsFolder) {
            return a.IsFolder;
        }
        // Descending order swaps the arguments instead of negating the result. A negated
        // comparison would be true both ways for equal entries, which std::stable_sort does not
        // allow. Entries equal even by name, such as "A" and "a", keep their earlier order.
        return Order == Qt::AscendingOrder ? before(a, b) : before(b, a);
    });
}

void FolderModel::Update(const FolderItem& item) {
    const int row = RowOf(item.Name);
    if (row < 0) {
        return;
    }
    // The entry is replaced in place without sorting again: a row does not jump under the user
    // when its size or time arrives, and takes its new position at the next sort.
    Items[static_cast<std::size_t>(row)] = item;
    // The whole row is announced, since a changed status affects the size text, the tooltip and
    // whether the row can be picked.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int FolderModel::RowOf(const QString& name) const {
    const auto it = std::find_if(Items.begin(), Items.end(),
                                 [&name](const FolderItem& item) { return item.Name == name; });
    return it != Items.end() ? static_cast<int>(it - Items.begin()) : -1;
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent gets 0; otherwise each cell would seem to hold the
    // whole table again.
    return parent.isValid() ? 0 : static_cast<int>(Items.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString FolderModel::SizeText(const FolderItem& item) {
    switch (item.Status) {
    case FolderItem::State::Asking:
        return QStringLiteral("…");
    case FolderItem::State::NotAnswering:
        return QStringLiteral("не отвечает");
    case FolderItem::State::Unreachable:
        return QStringLiteral("недоступен");
    case FolderItem::State::Known:
        break;
    }
    // Reached for Known entries. A folder or a size of -1 gives a blank cell, while a file of 0
    // bytes still gets its size written.
    return item.IsFolder || item.Size < 0 ? QString() : FormatSize(item.Size);
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const FolderItem& item = At(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn) {
            return item.Name;
        }
        if (index.column() == SizeColumn) {
            return SizeText(item);
        }
        return item.Modified.isValid() ? item.Modified.toString(QStringLiteral("dd.MM.yyyy hh:mm"))
                                       : QString();
    case Qt::DecorationRole:
        if (index.column() == NameColumn) {
            return item.IsFolder ? FolderIcon : FileIcon;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    case Qt::ToolTipRole:
        if (item.Status == FolderItem::State::NotAnswering) {
            return QStringLiteral("\"%1\" не отвечает").arg(item.Name);
        }
        return {};
    default:
        return {};
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case NameColumn:
        return QStringLiteral("Имя");
    case SizeColumn:
        return QStringLiteral("Размер");
    case ModifiedColumn:
        return QStringLiteral("Изменён");
    default:
        return {};
    }
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // At does not check its row, so the index must belong to the current list. Entries still
    // Asking or found Unreachable stay selectable here.
    if (At(index.row()).Status == FolderItem::State::NotAnswering) {
        return Qt::NoItemFlags; // shown, greyed, and not picked
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
