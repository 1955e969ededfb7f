# bash completion for tokobalans-cli: the commands, their options and the project files.
# Commands and options are read from the program's own --help, so they never drift from it.

_tokobalans_cli_usage()
{
    # One line per command: "NAME USAGE...", taken from the lines "  tokobalans-cli NAME ...".
    "$1" --help 2>/dev/null | sed -n 's/^  tokobalans-cli \([a-z][a-z-]*\)\(.*\)$/\1\2/p'
}

_tokobalans_cli()
{
    local cur prev words cword
    _init_completion || return

    local program=${words[0]} usage
    usage=$(_tokobalans_cli_usage "$program")
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$(cut -d' ' -f1 <<<"$usage") --help --version" -- "$cur"))
        return
    fi

    local line
    line=$(awk -v c="${words[1]}" '$1 == c' <<<"$usage")
    [[ -n $line ]] || return

    # An option followed by a placeholder ("[--choose K]") takes a value: nothing to offer for it.
    local takes_value
    takes_value=$(grep -oE -- '--[a-z-]+ [A-Z][A-Z:]*' <<<"$line" | cut -d' ' -f1)
    if [[ $prev == --* ]] && grep -qxF -- "$prev" <<<"$takes_value"; then
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(grep -oE -- '--[a-z-]+' <<<"$line" | sort -u) --help" -- "$cur"))
        return
    fi

    # The n-th file argument gets the extension its placeholder names (FILE.cnfg, OUT.xlsx).
    local files=() word i
    for word in $line; do
        [[ $word =~ ^[A-Z]+\.([a-z]+)$ ]] && files+=("${BASH_REMATCH[1]}")
    done
    local position=0
    for ((i = 2; i < cword; i++)); do
        word=${words[i]}
        if [[ $word == --* ]]; then
            grep -qxF -- "$word" <<<"$takes_value" && ((i++))
            continue
        fi
        ((position++))
    done
    if ((position < ${#files[@]})); then
        _filedir "${files[position]}"
    fi
} && complete -F _tokobalans_cli tokobalans-cli
