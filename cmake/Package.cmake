# `make package`: netcarry_<version>_<arch>.deb, made by CPack from what `cmake --install` puts
# under /usr, the programs stripped. Its Depends come from the libraries the programs link
# (dpkg-shlibdeps); what the program uses only when it is there is recommended.
set(NETCARRY_MAINTAINER "Netcarry developers <netcarry@example.org>"
    CACHE STRING "The package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME netcarry)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NETCARRY_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "Netcarry developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian's names: netcarry_1.0.0_amd64.deb.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in Russian; the desktop's notifications; SMB passwords from the keyring.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, notification-daemon, gnome-keyring | libkf5wallet-bin | keepassxc")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "copy large files from network shares, resuming broken copies")
# The long description below the summary; CPack indents it as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION "Netcarry copies large files from SMB servers, mounted network shares or local
paths to a local folder, one file at a time from a queue. A copy cut short by a
broken link, a pause, a closed window or a crash goes on from the end of the
partial target instead of starting again.

The copy rate can be limited, a copy can resume by itself after a read error,
and the saved queue can be worked through unattended from cron or a nightly
systemd user timer. The window is Russian; netcarry-reg reads and changes the
settings and the queue from the command line.")
# Folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
