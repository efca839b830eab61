#pragma once

#include "window/filedialog/Places.h"

#include <QListWidget>
#include <functional>
#include <memory>

// The file dialog's sidebar: "Компьютер", home, the mounted shares, what its owner adds and
// the user's GTK bookmarks. Filling it touches no volume: each share is asked off the UI thread
// whether it answers (one that does not is shown so and greyed), and the bookmarks file is read the
// same way. A click on a place asks for it to be shown.
class PlacesBar final : public QListWidget {
    Q_OBJECT

public:
    using Listable = std::function<bool(const QString& location)>;

    explicit PlacesBar(Listable listable, QWidget* parent = nullptr);
    ~PlacesBar() override;

    // Reads the mount table and the bookmarks anew; answers still due from before are dropped.
    void Refresh();
    // The row of the place at `location`, or -1.
    int RowOf(const QString& location) const;
    // Places the dialog's owner adds after the shares at each refresh (recent servers).
    std::function<std::vector<Place>()> MorePlaces;

signals:
    void PlaceChosen(const QString& location);

private:
    void Add(const Place& place);
    void AskShare(QListWidgetItem* item, const QByteArray& volume);
    void AddBookmarks();

    Listable CanList;
    std::unique_ptr<QObject> Round; // receives the answers of the latest refresh
};
