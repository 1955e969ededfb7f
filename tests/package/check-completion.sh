#!/usr/bin/env bash
# Drives the bash completion of tokobalans-cli as bash-completion does and checks what it offers:
# the commands, a command's options, nothing after an option that takes a value, and the project
# or report files by their extension.   check-completion.sh COMPLETION_FILE CLI_PROGRAM
set -uo pipefail
completion="$(realpath "${1:?usage: check-completion.sh COMPLETION_FILE CLI_PROGRAM}")"
cli="$(realpath "${2:?usage: check-completion.sh COMPLETION_FILE CLI_PROGRAM}")"
failures=0

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || { echo "check-completion: bash-completion is not installed" >&2; exit 1; }
# shellcheck disable=SC1090
source "$completion"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.cnfg" "$work/b.cnfg" "$work/c.xlsx" "$work/notes.txt"
cd "$work" || exit 1

# offers "WORDS TYPED SO FAR" "EXPECTED, sorted and space-separated": the last word is completed.
offers() {
    local line="$1" expected="$2"
    read -r -a COMP_WORDS <<<"$line"
    [[ "$line" == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]="$cli"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$cli ${line#* }"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _tokobalans_cli
    local got
    got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | xargs)"
    if [[ "$got" != "$expected" ]]; then
        echo "check-completion: \"$line\" offers \"$got\", expected \"$expected\"" >&2
        failures=$((failures + 1))
    fi
}

commands="$("$cli" --help | sed -n 's/^  tokobalans-cli \([a-z][a-z-]*\).*/\1/p' | sort | xargs)"
[[ -n "$commands" ]] || { echo "check-completion: no commands in --help" >&2; exit 1; }
offers "tokobalans-cli " "--help --version $commands"
offers "tokobalans-cli re" "$(tr ' ' '\n' <<<"$commands" | grep '^re' | xargs)"
offers "tokobalans-cli budget --" "--choose --help --json --service-life --temperature"
offers "tokobalans-cli check-update --" "--help --no-proxy --proxy --url"
offers "tokobalans-cli budget --choose " ""
offers "tokobalans-cli budget " "a.cnfg b.cnfg sub"
offers "tokobalans-cli budget --temperature 3 " "a.cnfg b.cnfg sub"
offers "tokobalans-cli report a.cnfg " "c.xlsx sub"
offers "tokobalans-cli resave a.cnfg " "a.cnfg b.cnfg sub"
offers "tokobalans-cli budget a.cnfg " ""

((failures == 0)) || exit 1
echo "check-completion: ok"
