# The Debian packages each command needs; sourced by the scripts.
BUILD_PACKAGES="g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libwayland-dev \
    pkg-config fonts-liberation2"
TEST_PACKAGES="$BUILD_PACKAGES xvfb xauth xdotool x11-utils desktop-file-utils appstream weston \
    qt6-wayland qt6-translations-l10n python3 python3-pyatspi at-spi2-core dbus-daemon acl attr libcap2-bin"
# What scripts/package needs beside the build: the package tools, lintian and the clones' git.
PACKAGE_PACKAGES="$BUILD_PACKAGES dpkg-dev file lintian git"
# What scripts/debian-package needs to build the Debian source package and its binary package:
# the tools, and debian/control's Build-Depends (among them what dh_auto_test runs).
DEBIAN_PACKAGES="$PACKAGE_PACKAGES debhelper devscripts fakeroot build-essential acl attr \
    appstream desktop-file-utils qt6-translations-l10n"
