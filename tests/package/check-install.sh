#!/usr/bin/env bash
# Installs a build into a scratch root, as a package would, and checks the desktop integration:
# both programs (carrying the product version), the desktop entry, the icon and the project
# file type; then the manual pages and the other documents (check-docs.sh).
#   check-install.sh BUILD_DIR
set -euo pipefail
build="$(realpath "${1:?usage: check-install.sh BUILD_DIR}")"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

fail() {
    echo "check-install: $*" >&2
    exit 1
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
for f in bin/tokobalans bin/tokobalans-cli share/applications/tokobalans.desktop \
    share/icons/hicolor/scalable/apps/tokobalans.svg share/mime/packages/tokobalans.xml; do
    [[ -f "$usr/$f" ]] || fail "missing /usr/$f"
done
[[ -x "$usr/bin/tokobalans" && -x "$usr/bin/tokobalans-cli" ]] || fail "programs are not executable"

# The version is compiled into the programs (project files are tagged with it), and stored in
# their files as well, for tools that read a program's version from outside.
version="$("$usr/bin/tokobalans-cli" --version)"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ && "$version" != 0.0.* ]] || fail "tokobalans-cli version: $version"
readelf -n "$usr/bin/tokobalans" | grep -q Tokobalans || fail "tokobalans carries no product version"

# The programs load the update check's exchange and the report's writer from tokobalans-io in
# their private library folder, beside the note module, and only from the folder fixed when they
# were built: a program installed anywhere else (here, the scratch root) does not look beside
# itself. The installed package runs them for real (check-deb.sh --install).
module="$(find "$usr/lib" -path '*/tokobalans/libtokobalans-io.so' | head -n1)"
[[ -n "$module" ]] || fail "missing the module libtokobalans-io.so in /usr/lib"
[[ -f "$(dirname "$module")/libtokobalans-note.so" ]] || fail "tokobalans-io is not beside tokobalans-note"
folder="${module#"$root"}"
folder="$(dirname "$folder")"
# grep reads to the end: with pipefail, strings stopped by a closed pipe would read as "not found".
strings -e l "$usr/bin/tokobalans-cli" | grep -xF "$folder" >/dev/null || fail "tokobalans-cli does not name its module folder $folder"
for lib in "$module" "$(dirname "$module")/libtokobalans-note.so"; do
    ! readelf -d "$lib" | grep -q SONAME || fail "$(basename "$lib") carries a SONAME: a private module needs none"
done
project="$(dirname "${BASH_SOURCE[0]}")/../project/data/mixed.cnfg"
if [[ "$folder" != /usr/lib/*/tokobalans || ! -f "$folder/libtokobalans-io.so" ]]; then
    ! "$usr/bin/tokobalans-cli" report "$project" "$root/report.xlsx" 2>/dev/null ||
        fail "the scratch-installed tokobalans-cli loaded a module from beside itself"
    [[ ! -e "$root/report.xlsx" ]] || fail "a report was written without the program's own module"
fi

desktop="$usr/share/applications/tokobalans.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
entry() { sed -n "s/^$1=//p" "$desktop"; }
exec_line="$(entry Exec)"
[[ "$exec_line" == "tokobalans %f" ]] || fail "Exec=$exec_line: a double-clicked project must reach the program"
[[ "$(entry Icon)" == tokobalans ]] || fail "Icon is not the installed tokobalans.svg"
[[ "$(entry StartupNotify)" == true ]] || fail "StartupNotify is not true"
[[ -n "$(entry Keywords)" && -n "$(entry 'Keywords\[ru\]')" ]] || fail "the entry lacks English or Russian keywords"

# The entry's types are those the mime package defines, and *.cnfg and *.tbsite files get them.
mime_types="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$usr/share/mime/packages/tokobalans.xml" | paste -sd';')"
[[ -n "$mime_types" ]] || fail "no type in the mime package"
[[ "$(entry MimeType)" == "$mime_types;" ]] || fail "MimeType=$(entry MimeType), package defines $mime_types"
update-mime-database "$usr/share/mime" >/dev/null 2>&1 || fail "update-mime-database refused the mime package"
for glob in application/x-tokobalans-project:cnfg application/x-tokobalans-site:tbsite; do
    grep -q "^[0-9]*:${glob%%:*}:\*\.${glob##*:}$" "$usr/share/mime/globs2" ||
        fail "*.${glob##*:} is not mapped to ${glob%%:*}"
done
if command -v xmllint >/dev/null; then
    xmllint --noout "$usr/share/icons/hicolor/scalable/apps/tokobalans.svg" || fail "the icon is not well-formed SVG"
fi
"$(dirname "${BASH_SOURCE[0]}")/check-docs.sh" "$root" >/dev/null
echo "check-install: ok ($version)"
