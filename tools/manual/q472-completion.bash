# bash completion for q472: commands, their words and options, library disks and scripts.
# @TABLES@

# The machine a command line names, or the default one; empty when it does not exist yet
# (completing must never create a machine).
_q472_machine()
{
    local i m=""
    for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
        case "${COMP_WORDS[i]}" in
            --machine) m="${COMP_WORDS[i + 1]}" ;;
            --machine=*) m="${COMP_WORDS[i]#--machine=}" ;;
        esac
    done
    if [[ -z $m ]]; then
        local data="$HOME/.local/share"
        [[ ${XDG_DATA_HOME:-} == /* ]] && data="$XDG_DATA_HOME"
        m="$data/q472/default"
    fi
    m="${m/#\~/$HOME}"
    [[ -f $m/machine.ini ]] && printf '%s\n' "$m"
}

# The library's disks, by ID and by label, from 'q472 disk list'.
_q472_disks()
{
    local cur="$1" m id label drive
    m="$(_q472_machine)" || return
    [[ -n $m ]] || return
    while IFS=$'\t' read -r id label drive; do
        [[ $id == "$cur"* ]] && COMPREPLY+=("$id")
        if [[ -n $label && ${label,,} == "${cur,,}"* ]]; then
            COMPREPLY+=("$(printf '%q' "$label")")
        fi
    done < <("${COMP_WORDS[0]}" --machine "$m" disk list 2>/dev/null)
}

_q472_complete_kind()
{
    local kind="$1" cur="$2"
    case "$kind" in
        file | file...)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        dir)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
        script)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.q472' -- "$cur"; compgen -d -- "$cur")
            ;;
        disk) _q472_disks "$cur" ;;
        words:*)
            local IFS=,
            mapfile -t COMPREPLY < <(compgen -W "${kind#words:}" -- "$cur")
            ;;
        command:*)
            local IFS=$' \t\n,'
            mapfile -t COMPREPLY < <(compgen -W "$_q472_commands ${kind#command:}" -- "$cur")
            ;;
    esac
}

_q472()
{
    local cur="${COMP_WORDS[COMP_CWORD]}"
    local prev=""
    ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
    COMPREPLY=()

    # Find the command word and its sub-command, stepping over the values of options.
    local i w cmd="" sub="" key="" nargs=0 skip=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        w="${COMP_WORDS[i]}"
        if ((skip)); then
            skip=0
            continue
        fi
        if [[ $w == --* ]]; then
            [[ $w == *=* ]] && continue
            if [[ -n ${_q472_optarg[$w]+x} || ( -n $key && -n ${_q472_optarg[$key $w]+x} ) ]]; then
                skip=1
            fi
            continue
        fi
        if [[ -z $cmd ]]; then
            cmd="$w"
            key="$cmd"
        elif [[ -z $sub && -n ${_q472_subs[$cmd]+x} ]]; then
            sub="$w"
            key="$cmd $sub"
        else
            ((nargs++))
        fi
    done
    # After dos, the rest of the line is a DOS command line.
    [[ $cmd == dos && $nargs -gt 0 ]] && return

    # The value of an option.
    if [[ $prev == --* && $prev != *=* ]]; then
        local kind="${_q472_optarg[$key $prev]:-${_q472_optarg[$prev]:-}}"
        if [[ -n $kind ]]; then
            _q472_complete_kind "$kind" "$cur"
            return
        fi
    fi
    if [[ $cur == --*=* ]]; then
        local opt="${cur%%=*}"
        local kind="${_q472_optarg[$key $opt]:-${_q472_optarg[$opt]:-}}"
        if [[ -n $kind ]]; then
            _q472_complete_kind "$kind" "${cur#*=}"
            local j
            for j in "${!COMPREPLY[@]}"; do COMPREPLY[j]="$opt=${COMPREPLY[j]}"; done
        fi
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$_q472_global ${_q472_opts[$key]:-} ${_q472_opts[$cmd]:-}" -- "$cur")
        return
    fi
    if [[ -z $cmd ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$_q472_commands" -- "$cur")
        return
    fi
    if [[ -z $sub && -n ${_q472_subs[$cmd]+x} ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${_q472_subs[$cmd]}" -- "$cur")
        return
    fi
    local -a args
    read -r -a args <<<"${_q472_args[$key]:-}"
    ((${#args[@]})) || return
    local kind="${args[nargs]:-}"
    if [[ -z $kind && ${args[-1]} == *... ]]; then
        kind="${args[-1]}"
    fi
    [[ -n $kind ]] && _q472_complete_kind "$kind" "$cur"
}

complete -F _q472 q472
