#!/usr/bin/env bash
# Starts Razoziraz from the program folder BIN (what ./run does after building):
#   launch.sh BIN [--no-sim] [PROJECT]
# With no serial adapter (ttyUSB, ttyACM, ttyXRUSB) and no RAZOZIRAZ_COM<n> set,
# simulated boards (tarvisim) run while the program runs: ARM on COM1, 8051 on
# COM2. Without a display the example project is published to both instead.
set -euo pipefail
bin=$(cd "$1" && pwd)
shift

use_sim=1
args=()
for a in "$@"; do
  case "$a" in
    --no-sim) use_sim=0 ;;
    -*) args+=("$a") ;;
    *) args+=("$(realpath -m -- "$a")") ;;  # the program starts in its own folder
  esac
done
[ -n "$(compgen -v RAZOZIRAZ_COM || true)" ] && use_sim=0
if compgen -G '/dev/ttyUSB*' >/dev/null || compgen -G '/dev/ttyACM*' >/dev/null ||
   compgen -G '/dev/ttyXRUSB*' >/dev/null; then
  use_sim=0
fi

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

sim_pids=()
stop_sims() {
  local pid
  for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  sim_pids=()
}
trap stop_sims EXIT
# A closed terminal or a kill ends the simulators too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# start_sim COM BOARD DISK FLASH [tarvisim options...]: starts a simulated board
# keeping its disk and flash in the given files, and names its pty COM<n>.
start_sim() {
  local com=$1 board=$2 disk=$3 flash=$4 out device
  shift 4
  out=$(mktemp)
  "$bin/tarvisim" --board "$board" --flash "$flash" --disk "$disk" "$@" >"$out" &
  sim_pids+=($!)
  for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.05; done
  device=$(head -n 1 "$out"); device=${device#*=}
  rm -f "$out"
  if [ -z "$device" ]; then echo "The simulated $board board did not start." >&2; exit 1; fi
  export "RAZOZIRAZ_COM$com=$device"
}

if [ $use_sim -eq 1 ]; then
  # The simulated boards keep their flash and disk between runs.
  state="${XDG_CACHE_HOME:-$HOME/.cache}/Harkel/Razoziraz/SimBoard"
  mkdir -p "$state"
  if [ ! -f "$state/disk.img" ]; then
    truncate -s 1M "$state/disk.img"
    mkfs.fat -F 12 -n TARVI "$state/disk.img" >/dev/null
  fi
  start_sim 1 arm "$state/disk.img" "$state/flash.bin"
  start_sim 2 tessel2 "$state/disk51.img" "$state/flash51.bin"
  cat <<TEXT
No serial adapter found: two simulated boards run while the program runs.
  COM1 ($RAZOZIRAZ_COM1): ARM board "Tarvi+ (DUOPAK/ARM-E)", disk $state/disk.img
  COM2 ($RAZOZIRAZ_COM2): 8051 board "Tarvi (DUOPAK/51-E)", disk $state/disk51.img
List a disk with: mdir -a -i DISK ::  (the 8051 disk holds a volume once an
image was published to it). Choose the port and its board in the window.
With a real board, plug in its adapter, or name its port with
RAZOZIRAZ_COM<n>=/dev/..., or start with ./run --no-sim.
TEXT
fi

# On first use (no settings yet, no folder named) the example project opens.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Harkel/Razoziraz.conf"
if [ ${#args[@]} -eq 0 ] && [ ! -e "$settings" ] && [ -d "$bin/Examples/Demo" ]; then
  args=("$bin/Examples/Demo")
fi

cd "$bin"
if has_display && [ -x ./razoziraz ]; then
  ./razoziraz "${args[@]}"
  exit $?
fi
if [ $use_sim -eq 1 ]; then
  echo
  echo "No display: publishing the example project to both simulated boards with razoziraz-cli."
  echo
  echo "== COM1, ARM board, file by file =="
  ./razoziraz-cli publish "$bin/Examples/Demo" --board arm --port COM1 --drive dataflash --yes
  mdir -a -i "$state/disk.img" ::
  echo
  echo "== COM2, 8051 board, one disk image (8.3 names only) =="
  short=()
  for f in "$bin/Examples/Demo"/*; do
    n=${f##*/}
    [[ $n =~ ^[^.]{1,8}(\.[^.]{1,3})?$ ]] && short+=("$n")
  done
  ./razoziraz-cli publish "$bin/Examples/Demo" "${short[@]}" --board 8051 --port COM2 --drive ram --yes
  mdir -a -i "$state/disk51.img" ::
  exit 0
fi
exec ./razoziraz-cli --help
