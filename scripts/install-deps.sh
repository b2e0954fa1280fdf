#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, when missing.
#   scripts/install-deps.sh [extra package...]
set -euo pipefail

packages=(
    # the build
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-svg-dev
    # the class's server: HTTPS (cpp-httplib with OpenSSL), its SQLite store
    # through Qt SQL, a school's PostgreSQL database through Qt SQL, DNS-SD through Avahi
    libcpp-httplib-dev libssl-dev libqt6sql6-sqlite libqt6sql6-psql libavahi-client-dev
    # the tests: Qt's private Gui API turns the accessibility layer on; a PostgreSQL
    # cluster of their own (initdb, pg_ctl)
    qt6-base-private-dev postgresql
    # the statistics chart; Qt Charts' CMake files need Qt OpenGL's
    qt6-charts-dev libqt6opengl6-dev
    # Excel workbooks, and the tests' own reader of them
    libxlsxwriter-dev python3-openpyxl
    # libwmf's pkg-config file links its own dependencies as well
    libwmf-dev libemf2svg-dev libexpat1-dev libjpeg-dev
    # run time: a face for the windows, the fonts libwmf draws metafile text with,
    # Qt's Russian translations of its own dialogs
    fonts-dejavu-core fonts-urw-base35 qt6-translations-l10n
    # the .deb and the check of what gets installed
    dpkg-dev file desktop-file-utils shared-mime-info
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
