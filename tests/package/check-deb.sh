#!/usr/bin/env bash
# Checks a built Debian package: its fields and dependencies, its files, and with --install
# (root only) that dpkg installs it here, that the installed programs run and that dpkg
# removes it again without a trace.   check-deb.sh PACKAGE.deb [--install]
set -euo pipefail
deb="$(realpath "${1:?usage: check-deb.sh PACKAGE.deb [--install]}")"
install="${2:-}"

fail() {
    echo "check-deb: $*" >&2
    exit 1
}
field() { dpkg-deb -f "$deb" "$1"; }

[[ "$(field Package)" == tokobalans ]] || fail "package name $(field Package)"
[[ "$(field Maintainer)" =~ \<.+@veltan\.example\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends="$(field Depends)"
# What the window needs at run time besides the libraries it links: Qt's Russian button texts
# and the Tahoma face its layout is measured in.
for needed in libqt6widgets6 libqt6network6 libxlsxwriter qt6-translations-l10n fonts-wine; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/bin/tokobalans ./usr/bin/tokobalans-cli ./usr/share/applications/tokobalans.desktop \
    ./usr/share/icons/hicolor/scalable/apps/tokobalans.svg ./usr/share/mime/packages/tokobalans.xml; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/tokobalans.desktop" || fail "the desktop entry does not validate"
# Stripping must keep the product version the programs read from their own files.
readelf -n "$unpacked/usr/bin/tokobalans" | grep -q Tokobalans || fail "tokobalans lost its product version"

if [[ "$install" == --install ]]; then
    [[ $(id -u) -eq 0 ]] || fail "--install needs root"
    ! dpkg -s tokobalans >/dev/null 2>&1 || fail "tokobalans is installed already; remove it first"
    dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
    trap 'dpkg -r tokobalans >/dev/null 2>&1 || true; rm -rf "$unpacked"' EXIT
    [[ "$(/usr/bin/tokobalans-cli --version)" == "$(field Version)" ]] || fail "installed tokobalans-cli reports another version"
    grep -q "application/x-tokobalans-project:\*\.cnfg$" /usr/share/mime/globs2 || fail "the mime database does not know *.cnfg"
    [[ -f /usr/share/applications/tokobalans.desktop ]] || fail "no desktop entry after installing"
    dpkg -r tokobalans >/dev/null || fail "dpkg -r failed"
    trap 'rm -rf "$unpacked"' EXIT
    [[ ! -e /usr/bin/tokobalans && ! -e /usr/share/applications/tokobalans.desktop ]] || fail "files left after removal"
    ! grep -q "tokobalans" /usr/share/mime/globs2 || fail "the mime database still knows the type after removal"
    dpkg -s tokobalans >/dev/null 2>&1 && fail "dpkg still lists tokobalans"
fi
echo "check-deb: ok $(basename "$deb")${install:+ (installed and removed)}"
