#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running and adds the print queue
# the printing test prints on: a cups-pdf queue writing every job as a PDF
# file into one directory. Prints the queue and directory as shell
# assignments for scripts/test.sh; prints nothing (and says why on stderr)
# where no scheduler can be started, and the test then skips, saying so.
set -uo pipefail

QUEUE=VELT_TEST_PDF
# Under the spool directory the cups-pdf security profile lets it write.
OUT=/var/spool/cups-pdf/VELT
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then SUDO="sudo -n"; else
    echo "cups: not root and no sudo: no CUPS queue for the printing test" >&2; exit 0
  fi
fi
if ! command -v cupsd >/dev/null 2>&1 || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  echo "cups: cupsd or the cups-pdf backend is not installed" >&2; exit 0
fi

# Every job of the queue lands in OUT, whoever printed it.
$SUDO mkdir -p "$OUT" && $SUDO chmod 1777 "$OUT"
conf=/etc/cups/cups-pdf.conf
if [ -f "$conf" ] && ! grep -qx "Out $OUT" "$conf"; then
  $SUDO sed -i "s|^#\?Out .*|Out $OUT|" "$conf"
  grep -qx "Out $OUT" "$conf" || echo "Out $OUT" | $SUDO tee -a "$conf" >/dev/null
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  $SUDO cupsd 2>/dev/null || true
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "cups: the scheduler could not be started" >&2; exit 0
fi
if ! lpstat -p "$QUEUE" >/dev/null 2>&1; then
  $SUDO lpadmin -p "$QUEUE" -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null || {
    echo "cups: the queue $QUEUE could not be added" >&2; exit 0; }
fi
# Turned into PostScript by poppler's cairo renderer, the text of a page
# stays text in the PDF cups-pdf writes (the other renderers lose the
# characters' meaning), so the test can read it back.
$SUDO lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo 2>/dev/null || true
echo "export VELT_CUPS_QUEUE=$QUEUE VELT_CUPS_OUT=$OUT"
