#pragma once

#include "window/filedialog/FolderSource.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <vector>

// The list of one folder in the file dialog: name, size and time of change, folders first and
// then by name regardless of case, or by the column the user sorts by; hidden entries (a name
// beginning with ".") are left out. An entry whose volume did not answer shows so and cannot be
// picked.
class FolderModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn, ColumnCount };

    explicit FolderModel(QObject* parent = nullptr);

    void Show(std::vector<FolderItem> items);
    // Takes the facts that came later for the item of that name; nothing when it is not shown.
    void Update(const FolderItem& item);
    const FolderItem& At(int row) const { return Items[static_cast<std::size_t>(row)]; }
    // The row of the item named `name`, or -1.
    int RowOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    // How an item's size column reads.
    static QString SizeText(const FolderItem& item);

private:
    void SortItems();

    std::vector<FolderItem> Items;
    int SortColumn = NameColumn;
    Qt::SortOrder Order = Qt::AscendingOrder;
    QIcon FolderIcon;
    QIcon FileIcon;
};
