#!/usr/bin/env bash
# A fresh Wine prefix for one run of the tests: no Mono or Gecko to ask for, no window manager's
# part for Wine's windows (without one, Wine waits seconds each time a window hides), no crash
# dialog.
set -euo pipefail
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
wineserver -w
