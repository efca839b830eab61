/*
 * Checks how the dialog's list of places is put together from three sources: mounted network
 * shares, fixed folders and the GTK bookmarks. The mount table, the home folder and the bookmarks
 * text are all passed in as arguments, so the results do not depend on the machine running the
 * tests. Each source gives Place entries with a label to show and a location to open.
 */
#include "window/filedialog/Places.h"

#include "support/QtSuites.h"

class PlacesTest final : public QObject {
    Q_OBJECT

private slots:
    void Shares_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("share");
        QTest::newRow("nfs") << QByteArray("/mnt/nas") << QByteArray("nfs4") << true;
        QTest::newRow("cifs") << QByteArray("/media/video") << QByteArray("cifs") << true;
        QTest::newRow("sshfs") << QByteArray("/home/u/remote") << QByteArray("fuse.sshfs") << true;
        // Lies under /run like the two refused rows below, but its type marks it as the desktop's
        // own network mounts, so it counts as a share.
        QTest::newRow("gvfs") << QByteArray("/run/user/1000/gvfs") << QByteArray("fuse.gvfsd-fuse")
                              << true;
        QTest::newRow("a disk") << QByteArray("/home") << QByteArray("ext4") << false;
        QTest::newRow("the portal")
            << QByteArray("/run/user/1000/doc") << QByteArray("fuse.portal") << false;
        // The same type as the accepted sshfs row above; here the path alone decides against it.
        QTest::newRow("a fuse mount in /run")
            << QByteArray("/run/user/1000/x") << QByteArray("fuse.sshfs") << false;
    }
    void Shares() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, type);
        QFETCH(bool, share);
        // The source is the same in each row, so the answer can come only from the path and the
        // type.
        QCOMPARE(IsShare({path, type, "src"}), share);
    }

    void ShareLabelsAndLocations() {
        // The ext4 mount is left out, so one place remains of the two mounts.
        const std::vector<Place> places =
            SharePlaces({{"/", "ext4", "/dev/sda1"}, {"/mnt/nas", "nfs4", "nas:/export"}});
        QCOMPARE(places.size(), std::size_t(1));
        // The label is the host part of "nas:/export", while the location is where the share is
        // mounted.
        QCOMPARE(places[0].Label, QString("nas"));
        QCOMPARE(places[0].Location, QString("/mnt/nas"));
        QCOMPARE(places[0].Volume, QByteArray("/mnt/nas"));
    }

    void FixedPlacesComeFirst() {
        // The root comes first, then the home folder, labelled with the last part of its path.
        const std::vector<Place> places = FixedPlaces("/home/анна");
        QCOMPARE(places.size(), std::size_t(2));
        QCOMPARE(places[0].Label, QString("Компьютер"));
        QCOMPARE(places[0].Location, QString("/"));
        QCOMPARE(places[1].Label, QString("анна"));
        QCOMPARE(places[1].Location, QString("/home/анна"));
    }

    void GtkBookmarks() {
        // Each line is an address, optionally followed by a space and a label. Percent codes are
        // decoded, so "my%20films" becomes "my films"; without a label the last folder's name
        // serves. File addresses become plain paths and the smb one stays an address. The blank
        // line and the one that is no address are skipped, which leaves three of the five.
        const std::vector<Place> places =
            ParseGtkBookmarks("file:///home/u/%D0%92%D0%B8%D0%B4%D0%B5%D0%BE\n"
                              "file:///mnt/my%20films Фильмы\n"
                              "\n"
                              "smb://nas/share Общая папка\n"
                              "not an address\n");
        QCOMPARE(places.size(), std::size_t(3));
        QCOMPARE(places[0].Location, QString("/home/u/Видео"));
        QCOMPARE(places[0].Label, QString("Видео"));
        QCOMPARE(places[1].Location, QString("/mnt/my films"));
        QCOMPARE(places[1].Label, QString("Фильмы"));
        QCOMPARE(places[2].Location, QString("smb://nas/share"));
        QCOMPARE(places[2].Label, QString("Общая папка"));
    }

    void BookmarksFile() {
        QCOMPARE(GtkBookmarksPath("/home/u", ""), QString("/home/u/.config/gtk-3.0/bookmarks"));
        // A configuration folder, when given, takes the place of ".config" in the home folder.
        QCOMPARE(GtkBookmarksPath("/home/u", "/tmp/c"), QString("/tmp/c/gtk-3.0/bookmarks"));
    }
};

NETCARRY_QT_SUITE(PlacesTest);
#include "PlacesTest.moc"
