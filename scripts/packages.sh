# The Debian packages each command needs; sourced by the scripts.
BUILD_PACKAGES="g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libwayland-dev \
    fonts-liberation2"
TEST_PACKAGES="$BUILD_PACKAGES xvfb xauth xdotool x11-utils desktop-file-utils appstream weston \
    qt6-wayland qt6-translations-l10n python3 python3-pyatspi at-spi2-core dbus-daemon acl attr libcap2-bin"
