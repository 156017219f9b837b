# bash completion for razoziraz-cli
# Commands and flags come from the program's own --help, so they never differ
# from what it accepts; COM ports from the serial adapters found now.

# The COM names of the serial adapters present and of RAZOZIRAZ_COM<n>.
_razoziraz_cli_ports()
{
    local entry name base offset n
    for entry in /sys/class/tty/*; do
        [[ -e $entry/device ]] || continue
        name=${entry##*/}
        case $name in
            ttyS[0-9]*) base=ttyS offset=1 ;;
            ttyUSB[0-9]*) base=ttyUSB offset=33 ;;
            ttyACM[0-9]*) base=ttyACM offset=65 ;;
            ttyAMA[0-9]*) base=ttyAMA offset=97 ;;
            ttyXRUSB[0-9]*) base=ttyXRUSB offset=113 ;;
            *) continue ;;
        esac
        n=${name#"$base"}
        [[ $n =~ ^[0-9]+$ ]] || continue
        if [[ $base == ttyS ]]; then
            # Only UARTs the kernel found hardware for.
            [[ -r $entry/type && $(<"$entry/type") != 0 ]] || continue
        fi
        echo "COM$((offset + n))"
    done
    compgen -v RAZOZIRAZ_COM | sed -n 's/^RAZOZIRAZ_COM\([0-9][0-9]*\)$/COM\1/p'
}

_razoziraz_cli()
{
    local cur prev words cword
    _init_completion || return
    local program=${words[0]}

    if ((cword == 1)); then
        local commands
        commands=$("$program" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\) .*/\1/p')
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local command=${words[1]}

    case $prev in
        --board) COMPREPLY=($(compgen -W "arm 8051" -- "$cur")); return ;;
        --method) COMPREPLY=($(compgen -W "files ftp" -- "$cur")); return ;;
        --port) COMPREPLY=($(compgen -W "$(_razoziraz_cli_ports | sort -u)" -- "$cur")); return ;;
        --drive)
            local board=arm i
            for ((i = 2; i < cword; i++)); do
                [[ ${words[i]} == --board ]] && board=${words[i + 1]}
            done
            if [[ $board == 8051 ]]; then
                COMPREPLY=($(compgen -W "ram flash mmc eeprom" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "dataflash mmc" -- "$cur"))
            fi
            return ;;
        --hex | --ca-file) _filedir; return ;;
        --host | --ftp-port | --login | --password | --disk-size) return ;;
    esac

    case $command in
        config)
            if ((cword == 2)); then COMPREPLY=($(compgen -W "show set ip" -- "$cur")); return; fi ;;
        settings)
            if ((cword == 2)); then COMPREPLY=($(compgen -W "show" -- "$cur")); return; fi ;;
        update)
            if ((cword == 2)); then COMPREPLY=($(compgen -W "check download" -- "$cur")); return; fi ;;
    esac

    if [[ $cur == -* ]]; then
        local flags
        flags=$("$program" "$command" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
        COMPREPLY=($(compgen -W "$flags --help" -- "$cur"))
        return
    fi
    # PROJECT folders, then files of the project named before.
    case $command in
        publish | update-files)
            if ((cword == 2)); then _filedir -d; else _filedir; fi ;;
        config | copy-config | update) _filedir -d ;;
        *) _filedir ;;
    esac
}
complete -F _razoziraz_cli razoziraz-cli
