#!/usr/bin/env bash
# Checks a built Debian package: lintian and appstreamcli (any error or warning fails), its
# fields and dependencies, its files and documents, the hardening of its programs, and with
# --install (root only) that dpkg installs it here, that the installed programs run and that
# dpkg removes it again without a trace.   check-deb.sh PACKAGE.deb [--install]
set -euo pipefail
deb="$(realpath "${1:?usage: check-deb.sh PACKAGE.deb [--install]}")"
install="${2:-}"

fail() {
    echo "check-deb: $*" >&2
    exit 1
}
field() { dpkg-deb -f "$deb" "$1"; }

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Lintian's verdict on the whole package; informational tags are shown but pass.
lintian_out="$(lintian --display-info --fail-on error,warning "$deb" 2>&1)" || {
    echo "$lintian_out" >&2
    fail "lintian: errors or warnings"
}
[[ -n "$lintian_out" ]] && echo "$lintian_out"
echo "lintian: no errors, no warnings"

[[ "$(field Package)" == tokobalans ]] || fail "package name $(field Package)"
[[ "$(field Maintainer)" =~ \<.+@veltan\.example\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends="$(field Depends)"
# What the window needs at run time besides the libraries it links: Qt's Russian button texts
# and the Tahoma face its layout is measured in. Qt Network and libxlsxwriter are linked by the
# module tokobalans-io, which the programs load when they need it.
for needed in libqt6widgets6 libqt6network6 libxlsxwriter qt6-translations-l10n fonts-wine; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/bin/tokobalans ./usr/bin/tokobalans-cli ./usr/share/applications/tokobalans.desktop \
    ./usr/share/icons/hicolor/scalable/apps/tokobalans.svg ./usr/share/mime/packages/tokobalans.xml \
    ./usr/share/man/man1/tokobalans.1.gz ./usr/share/man/man1/tokobalans-cli.1.gz \
    ./usr/share/doc/tokobalans/copyright ./usr/share/doc/tokobalans/changelog.gz \
    ./usr/share/metainfo/example.veltan.tokobalans.metainfo.xml \
    ./usr/share/bash-completion/completions/tokobalans-cli; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
for module in tokobalans-note tokobalans-io; do
    grep -qE "^\./usr/lib/([^/]+/)?tokobalans/lib$module\.so$" <<<"$contents" || fail "the package lacks the module $module"
done
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/tokobalans.desktop" || fail "the desktop entry does not validate"
# Stripping must keep the product version the programs read from their own files.
readelf -n "$unpacked/usr/bin/tokobalans" | grep -q Tokobalans || fail "tokobalans lost its product version"
metainfo="$unpacked/usr/share/metainfo/example.veltan.tokobalans.metainfo.xml"
appstream_out="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || {
    echo "$appstream_out" >&2
    fail "appstreamcli: the metadata does not validate"
}
grep -qE '^(E|W):' <<<"$appstream_out" && fail "appstreamcli: $appstream_out"
echo "appstreamcli: $(tail -n1 <<<"$appstream_out" | sed 's/^[^A-Za-z]*//')"
"$here/check-docs.sh" "$unpacked"
# PIE, stack protector, read-only relocations with immediate binding. Fortification is compiled
# in, but it replaces only calls whose buffer size the compiler knows; the programs have none
# left, so hardening-check would call them unprotected. Stack clash and control-flow protection
# are not among this Debian's flags.
for program in tokobalans tokobalans-cli; do
    hardening-check --quiet --nofortify --nocfprotection "$unpacked/usr/bin/$program" ||
        fail "$program lacks a hardening feature"
done

if [[ "$install" == --install ]]; then
    [[ $(id -u) -eq 0 ]] || fail "--install needs root"
    ! dpkg -s tokobalans >/dev/null 2>&1 || fail "tokobalans is installed already; remove it first"
    dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
    trap 'dpkg -r tokobalans >/dev/null 2>&1 || true; rm -rf "$unpacked"' EXIT
    [[ "$(/usr/bin/tokobalans-cli --version)" == "$(field Version)" ]] || fail "installed tokobalans-cli reports another version"
    # The installed programs take their modules from the package's private library folder.
    report="$(mktemp -d)"
    /usr/bin/tokobalans-cli report "$here/../project/data/mixed.cnfg" "$report/r.xlsx" && [[ -s "$report/r.xlsx" ]] ||
        fail "the installed tokobalans-cli could not write a report through tokobalans-io"
    /usr/bin/tokobalans-cli note "$here/../project/data/mixed.cnfg" "$report/n.pdf" && [[ -s "$report/n.pdf" ]] ||
        fail "the installed tokobalans-cli could not write a note through tokobalans-note"
    rm -rf "$report"
    grep -q "application/x-tokobalans-project:\*\.cnfg$" /usr/share/mime/globs2 || fail "the mime database does not know *.cnfg"
    [[ -f /usr/share/applications/tokobalans.desktop ]] || fail "no desktop entry after installing"
    dpkg -r tokobalans >/dev/null || fail "dpkg -r failed"
    trap 'rm -rf "$unpacked"' EXIT
    [[ ! -e /usr/bin/tokobalans && ! -e /usr/share/applications/tokobalans.desktop ]] || fail "files left after removal"
    ! grep -q "tokobalans" /usr/share/mime/globs2 || fail "the mime database still knows the type after removal"
    dpkg -s tokobalans >/dev/null 2>&1 && fail "dpkg still lists tokobalans"
fi
echo "check-deb: ok $(basename "$deb")${install:+ (installed and removed)}"
