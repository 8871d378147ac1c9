#!/usr/bin/env bash
# Builds the setup, build/installer/wyxExtensions-<version>-setup.exe, from
# the two DLLs that tools/build.sh built (build/dll and build/dll64), the
# settings program of each bitness beside them (wyxExtensions.exe) and the
# setup's helper of each (wyxRegistration.exe) and the packages of Windows
# 11's shortcut menu that tools/make-packages.sh built (build/package), with
# NSIS's makensis; the version is the DLLs' own version block's.
#
#     tools/package.sh [--output DIR] [--claim-version VERSION]
#
# --claim-version makes a setup that installs the same DLLs under another
# version number (the tests' older and newer setups).  WYX_SIGN_COMMAND, when
# set, signs the uninstaller and then the setup as makensis writes them: a
# command in which "%1" stands for the file, e.g.
#     WYX_SIGN_COMMAND='osslsigncode sign -pkcs12 cert.pfx -readpass pass.txt -h sha256 -t http://timestamp.example -in "%1" -out "%1.signed" && mv "%1.signed" "%1"'
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
output=$build/installer
defines=()
while [ $# -gt 0 ]; do
    case $1 in
        --output) output=$2; shift 2 ;;
        --claim-version) defines+=("-DSETUP_VERSION=$2"); shift 2 ;;
        *) echo "package: unknown argument $1" >&2; exit 2 ;;
    esac
done
command -v makensis >/dev/null || "$root/tools/install-deps.sh"
for dll in "$build"/dll{,64}/{wyxExtensions.DLL,wyxExtensions.exe,wyxRegistration.exe}; do
    [ -f "$dll" ] || { echo "package: $dll is missing (run tools/build.sh)" >&2; exit 1; }
done
packages=$build/package
[ -f "$packages/packages.nsh" ] && ls "$packages"/*.msix >/dev/null 2>&1 ||
    { echo "package: the packages in $packages are missing (run tools/build.sh)" >&2; exit 1; }
[ -z "${WYX_SIGN_COMMAND:-}" ] || defines+=("-DSIGN_COMMAND=$WYX_SIGN_COMMAND")
mkdir -p "$output"
rm -f "$output"/wyxExtensions-*-setup.exe  # one setup here, of the version built
makensis -V2 -NOCD \
    "-DDLL32=$build/dll/wyxExtensions.DLL" "-DDLL64=$build/dll64/wyxExtensions.DLL" \
    "-DHELPER32=$build/dll/wyxRegistration.exe" "-DHELPER64=$build/dll64/wyxRegistration.exe" \
    "-DSETTINGS32=$build/dll/wyxExtensions.exe" "-DSETTINGS64=$build/dll64/wyxExtensions.exe" "-DPACKAGES=$packages" "-DOUTDIR=$output" \
    "${defines[@]}" "$root/installer/wyxExtensions.nsi"
ls "$output"/wyxExtensions-*-setup.exe
