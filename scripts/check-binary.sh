#!/bin/bash
# Checks a shipped Windows binary: its machine, that it imports only Windows
# system DLLs (the runtimes are linked in), and for programs the GUI subsystem
# and, on i686, large-address awareness.
#
#   check-binary.sh <file> <i386|x86-64> [gui] [laa]
set -euo pipefail
file=$1 machine=$2; shift 2
dump=$(objdump -p "$file")
fail() { echo "check-binary: $file: $*" >&2; exit 1; }

format=$(objdump -f "$file" | sed -n 's/.*file format //p')
case $machine in
  i386) [ "$format" = pei-i386 ] || fail "format $format, expected pei-i386" ;;
  x86-64) [ "$format" = pei-x86-64 ] || fail "format $format, expected pei-x86-64" ;;
esac

system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comctl32|comdlg32|gdiplus|msimg32|imm32|psapi|version|winmm|uxtheme|ws2_32|msvcrt|uuid|urlmon|crypt32|api-ms-win-.*)\.dll$'
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort -u)
for dll in $imports; do
  [[ $dll =~ $system_dlls ]] || fail "imports $dll, which is not a Windows system DLL"
done
echo "$file imports: $(echo $imports)"

for want in "$@"; do
  case $want in
    gui) grep -q 'Subsystem.*(Windows GUI)' <<<"$dump" || fail "not a GUI-subsystem program" ;;
    laa) grep -qi 'large address aware' <<<"$dump" || fail "not large-address-aware" ;;
  esac
done
