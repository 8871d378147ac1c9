#!/usr/bin/env python3
"""The packages of Windows 11's shortcut menu: built by tools/make_package.py
from the IDL and the 64-bit DLL, signed with a throwaway certificate whose
subject is the manifest's publisher, and checked by tools/check_package.py;
then packages with one fault each, which the check named must reject.

    package_test.py SOURCE_DIR DLL GENERATED_I_C
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

root, dll, generated = sys.argv[1:4]
sys.path.insert(0, os.path.join(root, "tools"))
import make_package  # noqa: E402
import package_format  # noqa: E402

IDL = os.path.join(root, "src", "resources", "wyxExtensions.idl")
SCHEMAS = os.path.join(root, "third_party", "msix-schemas")
CHECKS = ["schemas", "blocks", "signature", "unpack"]
# The item types each handler's command is offered on.
ITEM_TYPES = {"ToggleReadonly": ["*"], "RemoveJunk": ["Directory", "Directory\\Background"],
              "MakeDir": ["Directory", "Directory\\Background"], "De3Dodazi": ["*"]}
failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL", message)


def certificate(work, name, subject):
    key, cert = os.path.join(work, name + ".key"), os.path.join(work, name + ".pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", subject,
                    "-addext", "extendedKeyUsage=codeSigning", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    return f'osslsigncode sign -certs {cert} -key {key} -h sha256 -in "%1" -out "%1.signed" >/dev/null ' \
           f'&& mv "%1.signed" "%1"', cert


def failed_checks(package, layout, ca):
    run = subprocess.run([sys.executable, os.path.join(root, "tools", "check_package.py"), "--schemas", SCHEMAS,
                          "--ca", ca, package, layout], capture_output=True, text=True)
    print(run.stdout, end="")
    failed = set(re.findall(r"^FAIL (\w+):", run.stdout, re.M))
    expect((run.returncode != 0) == bool(failed), f"{package}: exit {run.returncode} with failures {failed}")
    return failed


def build(out, sign_command):
    subprocess.run([sys.executable, os.path.join(root, "tools", "make_package.py"), "--idl", IDL, "--dll", dll,
                    "--output", out, "--sign-command", sign_command], check=True, stdout=subprocess.DEVNULL)


def rc_version():
    # The one place that holds the version, which every version block takes.
    with open(os.path.join(root, "src", "resources", "version.h"), encoding="utf-8") as f:
        return ".".join(re.search(r"^#define WYX_VERSION\s+(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", f.read(), re.M).groups())


def widl_clsid(name):
    """A class identity as widl wrote it for the DLL's build."""
    with open(generated, encoding="utf-8") as f:
        m = re.search(r"CLSID_%s, 0x(\w+), 0x(\w+), 0x(\w+), ((?:0x\w+,?\s*){8})\)" % name, f.read())
    tail = [int(b, 16) for b in re.findall(r"0x(\w+)", m[4])]
    return (f"{int(m[1], 16):08X}-{int(m[2], 16):04X}-{int(m[3], 16):04X}-"
            + "".join(f"{b:02X}" for b in tail[:2]) + "-" + "".join(f"{b:02X}" for b in tail[2:]))


def check_built(out, ca):
    version = rc_version()
    for handler, command_class, _ in make_package.HANDLERS:
        name = f"wyxExtensions.{handler}"
        package, layout = os.path.join(out, f"{name}-{version}.msix"), os.path.join(out, name)
        expect(os.path.exists(package), f"{package} is built, with the version of the DLL's version block")
        if not os.path.exists(package):
            continue
        expect(failed_checks(package, layout, ca) == set(), f"{name}: every check passes")
        manifest = ET.parse(os.path.join(layout, "AppxManifest.xml")).getroot()
        clsid = widl_clsid(command_class)
        verbs = [(t.get("Type"), v.get("Id"), v.get("Clsid")) for t in manifest.findall(".//{*}ItemType")
                 for v in t.findall("{*}Verb")]
        expect(verbs == [(t, handler, clsid) for t in ITEM_TYPES[handler]], f"{name}: verbs {verbs}")
        classes = [(c.get("Id"), c.get("Path")) for c in manifest.findall(".//{*}Class")]
        expect(classes == [(clsid, "wyxExtensions.DLL")], f"{name}: classes {classes}")


# Each fault: what it does to the package (given the folder of built
# packages and a signing command), and the checks that must reject it.
def wrong_threading_model(out, sign_command):
    original = make_package.manifest
    make_package.manifest = lambda *a: original(*a).replace(b'ThreadingModel="STA"', b'ThreadingModel="Apartment"')
    return pack_in_process(out, sign_command, lambda: make_package.__dict__.__setitem__("manifest", original))


def wrong_block_hash(out, sign_command):
    original = package_format.compress_blocks

    def swapped(data):
        deflated, blocks = original(data)
        return deflated, [(original(data[::-1])[1][0][0], size) for _, size in blocks] if len(data) > 100 else blocks
    package_format.compress_blocks = swapped
    return pack_in_process(out, sign_command, lambda: setattr(package_format, "compress_blocks", original))


def layout_changed(out, sign_command):
    path = os.path.join(out, "wyxExtensions.MakeDir", "Assets", "Square44x44Logo.png")
    with open(path, "r+b") as f:
        f.seek(40)
        byte = f.read(1)
        f.seek(40)
        f.write(bytes([byte[0] ^ 1]))


def signed_by_another(out, _):
    build(out, certificate(out, "other", "/CN=Someone Else")[0])


def damaged_after_signing(out, _):
    package = os.path.join(out, f"wyxExtensions.MakeDir-{rc_version()}.msix")
    with open(package, "r+b") as f:
        data = f.read()
        at = data.find(b"AppxManifest.xml") + len(b"AppxManifest.xml") + 200
        f.seek(at)
        f.write(bytes([data[at] ^ 0x55]))


def pack_in_process(out, sign_command, restore):
    try:
        make_package.main(["--idl", IDL, "--dll", dll, "--output", out, "--sign-command", sign_command])
    finally:
        restore()


FAULTS = [
    ("a class's threading model outside the schema's", wrong_threading_model, {"schemas"}),
    ("block hashes that are not the packed file's", wrong_block_hash, {"blocks"}),
    ("a packed file no longer the one in the package", layout_changed, {"unpack"}),
    ("signed by a certificate that is not the publisher's", signed_by_another, {"signature"}),
    ("a byte of the manifest's data changed after signing", damaged_after_signing,
     {"schemas", "blocks", "signature", "unpack"}),
]

# The publisher's identifier in a family name, as Windows forms it: the one
# that Microsoft's own packages carry, and what the setup names for ours.
expect(make_package.publisher_id("CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US")
       == "8wekyb3d8bbwe", "the publisher identifier of Microsoft's packages")
expect(make_package.publisher_id(make_package.PUBLISHER) == "yeb31m1fhnnk2", "the publisher identifier of CN=WYX")

with tempfile.TemporaryDirectory(dir=os.getcwd()) as work:
    out = os.path.join(work, "packages")
    sign_command, ca = certificate(work, "publisher", "/" + make_package.PUBLISHER)
    build(out, sign_command)
    check_built(out, ca)
    with open(os.path.join(out, "packages.nsh"), encoding="utf-8") as f:
        include = f.read()
    expect(f'!define PACKAGE_VERSION "{rc_version()}"' in include and
           '!define PACKAGE_PUBLISHER_ID "yeb31m1fhnnk2"' in include, f"the setup's packages.nsh: {include}")
    for title, fault, expected in FAULTS:
        print(f"-- {title}")
        faulty = os.path.join(work, "fault")
        build(faulty, sign_command)
        fault(faulty, sign_command)
        package = os.path.join(faulty, f"wyxExtensions.MakeDir-{rc_version()}.msix")
        got = failed_checks(package, os.path.join(faulty, "wyxExtensions.MakeDir"), ca)
        expect(got == expected, f"{title}: failed {sorted(got)}, expected {sorted(expected)}")
        subprocess.run(["rm", "-rf", faulty], check=True)

print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
