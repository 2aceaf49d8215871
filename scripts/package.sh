#!/usr/bin/env bash
# Builds the Debian package build/velt_<version>_amd64.deb from the build in
# build/ (scripts/build.sh first).
#
# With --check (scripts/test.sh runs it so): also installs the package with
# apt-get, validates its desktop entry, starts the installed program the way
# the desktop entry does, headless, on a new user's home and waits for it to
# make its tables in the per-user data directory, checks the launcher and the
# demo maker's refusals, and runs lintian (its errors fail the check, the
# rest is printed). Installing needs root or sudo; without them the check
# says so and is skipped.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here/build"
rm -f velt_*.deb
cpack -G DEB >/dev/null
deb=$(ls velt_*_amd64.deb)
echo "package: build/$deb"
[ "${1:-}" = "--check" ] || exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then SUDO="sudo -n"; else
    echo "package: not root and no sudo: the package is not installed and checked" >&2; exit 0
  fi
fi
fail() { echo "package: FAILED: $*" >&2; exit 1; }

DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q -o DPkg::Lock::Timeout=120 \
  --reinstall "./$deb" >/dev/null || fail "apt-get could not install $deb"
desktop=/usr/share/applications/velt.desktop
desktop-file-validate "$desktop" || fail "$desktop is not a valid desktop entry"

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The desktop entry's command, started as a new user would start it: no data
# directory yet, no VELT_DATA.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
# Every step execs the next, so $pid ends up being the program itself.
(cd / && exec env -u VELT_DATA -u XDG_DATA_HOME HOME="$work/home" QT_QPA_PLATFORM=offscreen \
   sh -c "exec $exec_line" >"$work/velt.log" 2>&1) &
pid=$!
data="$work/home/.local/share/velt"
want=(VELT.CFG ARTICOLI.DBF CODNEG.NTX DESCRIZ.NTX CODFOR.NTX FORNITOR.DBF CARICO.DBF SCARICO.DBF
      ETICHETT.DBF VARIE.DBF VARIE.DBT TIPI1.DBF TIPI6.DBF)
for _ in $(seq 1 150); do
  missing=0
  for f in "${want[@]}"; do [ -f "$data/$f" ] || missing=1; done
  [ $missing -eq 0 ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/velt.log" >&2; fail "the installed program ended before making its tables"; }
  sleep 0.2
done
[ "$missing" -eq 0 ] || { ls -la "$data" >&2 || true; fail "no tables in $data after 30 seconds"; }
# Still running: it opened its window on them.
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$work/velt.log" >&2; fail "the installed program ended after making its tables"; }
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
echo "package: the installed program made its tables in a new per-user directory"

# A shared data directory that is not there is never made. Without a
# display: with one, the launcher's message window would wait for a click.
if env -u DISPLAY -u WAYLAND_DISPLAY VELT_DATA="$work/share/velt" velt_avvio >/dev/null 2>&1; then
  fail "velt_avvio started on a missing VELT_DATA"
fi
[ ! -e "$work/share" ] || fail "velt_avvio made the missing VELT_DATA directory"
# The demo maker takes no option for a directory.
(cd "$work" && { velt_demodata --help 2>/dev/null; [ $? -eq 2 ]; } && [ ! -e "$work/--help" ]) ||
  fail "velt_demodata --help did not refuse"

if command -v lintian >/dev/null 2>&1; then
  report=$(lintian --allow-root -I "$deb" 2>&1 || true)
  [ -z "$report" ] || echo "$report" | sed 's/^/lintian: /'
  if echo "$report" | grep -q '^E:'; then fail "lintian reports errors"; fi
else
  echo "package: lintian is not installed: not run" >&2
fi
echo "package: checked"
