#!/usr/bin/env bash
# Checks the built DLL as a loader sees it: exactly the four exports with
# their ordinals, and imports from system DLLs of Windows 2000 only.
set -euo pipefail
dll=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")
status=0

exports=$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[[:space:]]*\[/ {print $NF} on && !/^[[:space:]]*\[/ {on=0}')
expected=$'DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer'
if [ "$exports" != "$expected" ]; then
    echo "exports differ:"; printf '%s\n' "$exports"; status=1
fi
ordinals=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *\([0-9]*\)\].*/\1/p')
if [ "$ordinals" != $'1\n2\n3\n4' ]; then
    echo "ordinals differ:"; printf '%s\n' "$ordinals"; status=1
fi
if ! grep -q 'Ordinal Base[[:space:]]*1$' <<<"$dump"; then
    echo "ordinal base is not 1"; status=1
fi

# System DLLs that Windows 2000 has; never a MinGW runtime DLL.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt|comctl32)\.dll$'
while read -r name; do
    if ! [[ $(tr 'A-Z' 'a-z' <<<"$name") =~ $allowed ]]; then
        echo "imports from $name"; status=1
    fi
done < <(printf '%s\n' "$dump" | awk '/DLL Name:/ {print $3}')

# Functions that the posix thread model or newer runtimes would pull in, and
# that Windows 2000 lacks.
for newer in GetTickCount64 AddVectoredExceptionHandler InitializeCriticalSectionEx \
        InitializeSRWLock InitOnceExecuteOnce GetSystemTimePreciseAsFileTime \
        InitializeConditionVariable FlsAlloc GetModuleHandleExA GetModuleHandleExW; do
    if grep -Eq "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$newer\$" <<<"$dump"; then
        echo "imports $newer, which Windows 2000 does not have"; status=1
    fi
done
[ $status -eq 0 ] && echo "exports and imports are as expected"
exit $status
