#!/usr/bin/env bash
# Checks what an installed tree (a scratch root or an unpacked package) brings beside the
# programs: the manual pages, which must mention every command tokobalans-cli --help lists, the
# copyright file and the changelog, the AppStream metadata, the icons and the bash completion.
#   check-docs.sh ROOT        (ROOT holds usr/)
set -euo pipefail
usr="$(realpath "${1:?usage: check-docs.sh ROOT}")/usr"

fail() {
    echo "check-docs: $*" >&2
    exit 1
}

# Manual pages, gzip-compressed, one per program. help2man writes a hyphen as "\-".
page_text() { gzip -dc "$usr/share/man/man1/$1.1.gz" | sed 's/\\-/-/g'; }
for program in tokobalans tokobalans-cli; do
    [[ -f "$usr/share/man/man1/$program.1.gz" ]] || fail "no manual page for $program"
    page_text "$program" | grep -q "^\.TH \"\?${program^^}\"\? " || fail "the manual page of $program has no title line"
done
mapfile -t commands < <("$usr/bin/tokobalans-cli" --help | sed -n 's/^  tokobalans-cli \([a-z][a-z-]*\).*/\1/p')
((${#commands[@]} >= 1)) || fail "tokobalans-cli --help lists no command"
cli_page="$(page_text tokobalans-cli)"
for command in "${commands[@]}"; do
    grep -qw -- "$command" <<<"$cli_page" || fail "the manual page of tokobalans-cli does not mention \"$command\""
done
version="$("$usr/bin/tokobalans-cli" --version)"
grep -qF "$version" <<<"$cli_page" || fail "the manual page of tokobalans-cli does not give version $version"

doc="$usr/share/doc/tokobalans"
head -n1 "$doc/copyright" | grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "the copyright file is not in the machine-readable format"
gzip -t "$doc/changelog.gz" || fail "changelog.gz is not a gzip file"
gzip -dc "$doc/changelog.gz" | head -n1 | grep -q "^tokobalans ($version) " || fail "the changelog does not start with version $version"

metainfo="$usr/share/metainfo/example.veltan.tokobalans.metainfo.xml"
[[ -f "$metainfo" ]] || fail "no AppStream metadata"
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || fail "appstreamcli rejects $(basename "$metainfo")"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"" "$metainfo" || fail "the metadata's release is not $version"

for size in 16 22 24 32 48 64 128 256; do
    icon="$usr/share/icons/hicolor/${size}x$size/apps/tokobalans.png"
    [[ -f "$icon" ]] || fail "no ${size}x$size icon"
    file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a $size x $size PNG"
done

[[ -f "$usr/share/bash-completion/completions/tokobalans-cli" ]] || fail "no bash completion for tokobalans-cli"
bash -n "$usr/share/bash-completion/completions/tokobalans-cli" || fail "the bash completion does not parse"
echo "check-docs: ok (${#commands[@]} commands in the manual page)"
