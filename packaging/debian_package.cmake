# SPDX-License-Identifier: MIT
# `make package`: a Debian package of what the install rules lay out, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "finds the network appliances on your network and sets their addresses")
# The lines of the long description stay within Debian's 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Veltrane lists the network appliances that answer its datagram protocol
on UDP port 1638, shows the selected device's basic information and network
settings, sends edited settings back to it, and opens the device's web page
in the browser. veltrane-cli does the same from a terminal.")
set(CPACK_PACKAGE_CONTACT "${VELTRANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# "Access via web" and veltrane-cli web --open hand the address to xdg-open; qt6-wayland
# holds the platform plugin that opens the window on a Wayland desktop itself, where Qt would
# otherwise fall back to XWayland or not start; bash-completion loads veltrane-cli's completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, bash-completion")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The C and C++ runtimes and the Qt 6 libraries the program links; libqt6gui6 also holds the
# X11 platform plugin that Qt loads at run time (scripts/check-package checks this list
# against what the installed program really loads).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libutf8proc2 (>= 2.8.0)")
# The build carries debug information; the package does not.
set(CPACK_STRIP_FILES ON)
include(CPack)
