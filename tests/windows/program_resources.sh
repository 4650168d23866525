#!/usr/bin/env bash
# The Windows program carries what Explorer and Windows read of it: an icon at four sizes and
# their group, a version resource with the project's version, and a manifest with its DPI
# awareness.
# Usage: program_resources.sh PELVARO_EXE VERSION
set -euo pipefail
exe=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The resource directory's first level: each type's number and how many resources it holds.
x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/The .rsrc Resource Directory/,$p' |
    awk '/^0[0-9a-f][0-9a-f]   Entry: ID:/ { type = $4; sub(",", "", type); next }
         type != "" && /Name Table/ { print type, $NF; type = "" }' > "$work/types"
cat "$work/types"
# type number, resources of it, what it is
while read -r type count what; do
    grep -qx "$type $count" "$work/types" || fail "no $what (type $type, $count of it)"
done <<'TABLE'
0x000003 4 icon images at 16, 32, 48 and 256 pixels
0x00000e 1 icon group
0x000010 1 version resource
0x000018 1 manifest
TABLE

x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$exe" "$work/rsrc"
# The version resource's strings are UTF-16.
utf16=$(printf '%s' "$version" | sed 's/./&\\x00/g; s/\./\\./g')
LC_ALL=C grep -aqP "F\\x00i\\x00l\\x00e\\x00V\\x00e\\x00r\\x00s\\x00i\\x00o\\x00n\\x00\\x00\\x00(\\x00\\x00)?$utf16" "$work/rsrc" ||
    fail "no FileVersion $version"
LC_ALL=C grep -aq '<dpiAwareness[^>]*>PerMonitorV2' "$work/rsrc" || fail "no DPI awareness in the manifest"
exit $failed
