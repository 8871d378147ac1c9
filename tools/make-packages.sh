#!/usr/bin/env bash
# Builds the packages of Windows 11's shortcut menu, one per handler, from the
# 64-bit DLL that tools/build.sh built (its version block gives the version)
# and the IDL's command classes, into build/package, and checks each
# (tools/check_package.py: the published schemas, the block map, unpacking).
# The setup carries them: tools/build.sh runs this before tools/package.sh.
#
#     tools/make-packages.sh [--test-certificate]
#
# WYX_SIGN_COMMAND, when set, signs each package ("%1" stands for the file,
# as for the setup; the certificate's subject must be the manifests'
# publisher, CN=WYX).  --test-certificate signs with a throwaway certificate
# made here by openssl (build/package/test-certificate) and checks the
# signature against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
output=$build/package
dll=$build/dll64/wyxExtensions.DLL
[ -f "$dll" ] || { echo "make-packages: $dll is missing (run tools/build.sh)" >&2; exit 1; }
command -v osslsigncode >/dev/null && command -v xmllint >/dev/null || "$root/tools/install-deps.sh"
sign=${WYX_SIGN_COMMAND:-}
check=()
if [ "${1:-}" = --test-certificate ]; then
    certs=$output/test-certificate
    mkdir -p "$certs"
    publisher=$(python3 -c "import sys; sys.path.insert(0, '$root/tools'); import make_package; print(make_package.PUBLISHER)")
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/$publisher" -addext extendedKeyUsage=codeSigning \
        -keyout "$certs/key.pem" -out "$certs/certificate.pem" 2>/dev/null
    sign="osslsigncode sign -certs '$certs/certificate.pem' -key '$certs/key.pem' -h sha256 -in \"%1\" -out \"%1.signed\" >/dev/null && mv \"%1.signed\" \"%1\""
    check=(--ca "$certs/certificate.pem")
fi
rm -f "$output"/*.msix "$output/packages.nsh"
python3 "$root/tools/make_package.py" --idl "$root/src/resources/wyxExtensions.idl" --dll "$dll" \
    --output "$output" --sign-command "$sign" >/dev/null
for package in "$output"/*.msix; do
    name=$(basename "$package"); name=${name%-*}
    python3 "$root/tools/check_package.py" --schemas "$root/third_party/msix-schemas" "${check[@]}" \
        "$package" "$output/$name"
done
