#!/usr/bin/env bash
# Checks a built DLL as a loader sees it: the machine it is for, its module
# name, exactly the four exports with their ordinals, and imports from system
# DLLs only, none of them newer than the oldest Windows of its platform:
#
#     check_binary.sh DLL 32    Windows 2000 (i386)
#     check_binary.sh DLL 64    64-bit Windows XP and Server 2003 (x86-64)
#
# A program (a name ending in .exe, the settings program) is checked for its
# machine and its imports only; it may import the common dialogs and the
# version functions too.
set -euo pipefail
dll=$1
bits=$2
case $bits in
    32) cpu=i686 format=pei-i386 oldest="Windows 2000" ;;
    64) cpu=x86_64 format=pei-x86-64 oldest="64-bit Windows XP" ;;
    *) echo "usage: check_binary.sh DLL 32|64" >&2; exit 2 ;;
esac
objdump=${OBJDUMP:-$cpu-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")
status=0

if ! grep -q "file format $format\$" <<<"$dump"; then
    echo "not a $format module:"; grep 'file format' <<<"$dump"; status=1
fi
program=false
[[ $dll == *.exe ]] && program=true
if ! $program && ! grep -Eq '^Name[[:space:]]+[0-9a-f]+ wyxExtensions\.DLL$' <<<"$dump"; then
    echo "the module name is not wyxExtensions.DLL:"; grep -E '^Name[[:space:]]' <<<"$dump" || true; status=1
fi

exports=$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[[:space:]]*\[/ {print $NF} on && !/^[[:space:]]*\[/ {on=0}')
expected=$'DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer'
if ! $program && [ "$exports" != "$expected" ]; then
    echo "exports differ:"; printf '%s\n' "$exports"; status=1
fi
ordinals=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *\([0-9]*\)\].*/\1/p')
if ! $program && [ "$ordinals" != $'1\n2\n3\n4' ]; then
    echo "ordinals differ:"; printf '%s\n' "$ordinals"; status=1
fi
if ! $program && ! grep -q 'Ordinal Base[[:space:]]*1$' <<<"$dump"; then
    echo "ordinal base is not 1"; status=1
fi

# System DLLs that every Windows of the platform has; never a MinGW runtime DLL.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt|comctl32)\.dll$'
$program && allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt|comctl32|comdlg32|version)\.dll$'
while read -r name; do
    if ! [[ $(tr 'A-Z' 'a-z' <<<"$name") =~ $allowed ]]; then
        echo "imports from $name"; status=1
    fi
done < <(printf '%s\n' "$dump" | awk '/DLL Name:/ {print $3}')

# Functions that the posix thread model or newer runtimes would pull in.
# Windows Vista and later only: neither platform's oldest Windows has them.
newer=(GetTickCount64 InitializeCriticalSectionEx InitializeSRWLock AcquireSRWLockExclusive
    InitOnceExecuteOnce InitializeConditionVariable SleepConditionVariableCS GetSystemTimePreciseAsFileTime
    RegDeleteTreeA RegDeleteTreeW CreateSymbolicLinkW GetFinalPathNameByHandleW
    LocaleNameToLCID LCMapStringEx CompareStringEx GetLocaleInfoEx)
if [ "$bits" = 32 ]; then
    # Windows XP and Server 2003 and later: Windows 2000 lacks them (the
    # x86-64 runtime's unwinding, which 64-bit XP has, among them).
    newer+=(AddVectoredExceptionHandler FlsAlloc GetModuleHandleExA GetModuleHandleExW IsWow64Process
        RtlCaptureContext RtlVirtualUnwind RtlLookupFunctionEntry RtlUnwindEx)
fi
for function in "${newer[@]}"; do
    if grep -Eq "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$function\$" <<<"$dump"; then
        echo "imports $function, which $oldest does not have"; status=1
    fi
done
[ $status -eq 0 ] && echo "$bits-bit module; $($program && echo imports || echo "exports and imports") as expected"
exit $status
