#!/usr/bin/env python3
"""Builds the packages that give wyxExtensions' commands a place in Windows 11's
own shortcut menu: one package per handler, each with a folder of the install
folder (the setup's pkg, with its copies of the 64-bit DLL and the settings
program) as its external location.

    make_package.py --idl wyxExtensions.idl --dll wyxExtensions.DLL --output DIR
                    [--publisher "CN=WYX"] [--sign-command COMMAND]

For each handler it writes DIR/<name>/ (the package's files as packed) and
DIR/<name>-<version>.msix, where <name> is the package's identity name; and
DIR/packages.nsh, what the setup needs to know of them (their version, the
publisher's identifier in their family names).  The
class identities come from the IDL (the command classes, <Handler>Command),
the version from the DLL's own version block.  --sign-command (as
WYX_SIGN_COMMAND: "%1" stands for the file) signs each package in place.
"""
import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_images  # noqa: E402
import package_format  # noqa: E402

PRODUCT = "wyxExtensions"
PUBLISHER = "CN=WYX"
PUBLISHER_NAME = "WYX"
# Paths relative to the external location, the folder that the setup fills
# with the 64-bit DLL and the settings program for the packages.
SERVER = "wyxExtensions.DLL"
SETTINGS_PROGRAM = "wyxExtensions.exe"
# Windows 11's first build: the shortcut menu of package commands came with it.
MIN_VERSION = "10.0.22000.0"
MAX_VERSION_TESTED = "10.0.22621.0"
# One package per handler: the handler, its command class in the IDL, the
# item types whose menus show it.  De3Dodazi's songs are files of a ProgID
# that the user's player chooses, which the item types cannot name: it is
# offered for every file and its command hides itself for anything else.
HANDLERS = [
    ("ToggleReadonly", "ToggleReadonlyCommand", ["*"]),
    ("RemoveJunk", "RemoveJunkCommand", ["Directory", "Directory\\Background"]),
    ("MakeDir", "MakeDirCommand", ["Directory", "Directory\\Background"]),
    ("De3Dodazi", "DE3DodaziCommand", ["*"]),
]
# The pictures of a package, drawn from the DLL's icon: (path, size).
LOGOS = [("Assets/StoreLogo.png", 50), ("Assets/Square150x150Logo.png", 150),
         ("Assets/Square44x44Logo.png", 44)]

NAMESPACES = [
    ("", "http://schemas.microsoft.com/appx/manifest/foundation/windows10"),
    ("uap", "http://schemas.microsoft.com/appx/manifest/uap/windows10"),
    ("uap10", "http://schemas.microsoft.com/appx/manifest/uap/windows10/10"),
    ("rescap", "http://schemas.microsoft.com/appx/manifest/foundation/windows10/restrictedcapabilities"),
    ("desktop4", "http://schemas.microsoft.com/appx/manifest/desktop/windows10/4"),
    ("desktop5", "http://schemas.microsoft.com/appx/manifest/desktop/windows10/5"),
    ("com", "http://schemas.microsoft.com/appx/manifest/com/windows10"),
]


def read_classes(idl_path):
    """Each coclass of the IDL by name: its class identity."""
    with open(idl_path, encoding="utf-8") as f:
        text = f.read()
    found = re.findall(r"uuid\(([0-9A-Fa-f-]{36})\)[^\]]*\]\s*coclass\s+(\w+)", text)
    return {name: uuid.upper() for uuid, name in found}


def read_version(dll_path):
    """The file version of a module's version block, as a.b.c.d."""
    with open(dll_path, "rb") as f:
        data = f.read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        sys.exit(f"make_package: {dll_path} has no version block")
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def identity_name(handler):
    return f"{PRODUCT}.{handler}"


# The letters of a publisher identifier: Crockford's base 32, in lower case.
PUBLISHER_ID_LETTERS = "0123456789abcdefghjkmnpqrstvwxyz"


def publisher_id(publisher):
    """The 13 letters that stand for the publisher in a package family name
    (name_publisherid): the first 64 bits of the SHA-256 of the publisher in
    UTF-16LE, a zero bit after them, in groups of 5 bits."""
    bits = int.from_bytes(hashlib.sha256(publisher.encode("utf-16-le")).digest()[:8], "big") << 1
    return "".join(PUBLISHER_ID_LETTERS[(bits >> (5 * (12 - i))) & 31] for i in range(13))


def setup_include(version, publisher):
    """What the setup reads of the packages at its build: makensis defines."""
    return (f'; Written by tools/make_package.py: the packages that the setup carries.\r\n'
            f'!define PACKAGE_VERSION "{version}"\r\n'
            f'!define PACKAGE_PUBLISHER_ID "{publisher_id(publisher)}"\r\n').encode("utf-8")


def manifest(handler, clsid, item_types, version, publisher):
    namespaces = " ".join(f'xmlns{":" + p if p else ""}="{uri}"' for p, uri in NAMESPACES)
    ignorable = " ".join(p for p, _ in NAMESPACES if p)
    item_xml = "".join(f"""
            <desktop5:ItemType Type="{t}">
              <desktop5:Verb Id="{handler}" Clsid="{clsid}"/>
            </desktop5:ItemType>""" for t in item_types)
    logo = dict((size, path.replace("/", "\\")) for path, size in LOGOS)
    return f"""<?xml version="1.0" encoding="utf-8"?>
<Package {namespaces} IgnorableNamespaces="{ignorable}">
  <Identity Name="{identity_name(handler)}" Publisher="{publisher}" Version="{version}" ProcessorArchitecture="x64"/>
  <Properties>
    <DisplayName>{PRODUCT} {handler}</DisplayName>
    <PublisherDisplayName>{PUBLISHER_NAME}</PublisherDisplayName>
    <Logo>{logo[50]}</Logo>
    <uap10:AllowExternalContent>true</uap10:AllowExternalContent>
  </Properties>
  <Resources>
    <Resource Language="en-us"/>
  </Resources>
  <Dependencies>
    <TargetDeviceFamily Name="Windows.Desktop" MinVersion="{MIN_VERSION}" MaxVersionTested="{MAX_VERSION_TESTED}"/>
  </Dependencies>
  <Capabilities>
    <rescap:Capability Name="runFullTrust"/>
    <rescap:Capability Name="unvirtualizedResources"/>
  </Capabilities>
  <Applications>
    <Application Id="{handler}" Executable="{SETTINGS_PROGRAM}" uap10:TrustLevel="mediumIL" uap10:RuntimeBehavior="win32App">
      <uap:VisualElements AppListEntry="none" DisplayName="{PRODUCT} {handler}" Description="{PRODUCT}: {handler} in the shortcut menu"
          BackgroundColor="transparent" Square150x150Logo="{logo[150]}" Square44x44Logo="{logo[44]}"/>
      <Extensions>
        <desktop4:Extension Category="windows.fileExplorerContextMenus">
          <desktop4:FileExplorerContextMenus>{item_xml}
          </desktop4:FileExplorerContextMenus>
        </desktop4:Extension>
        <com:Extension Category="windows.comServer">
          <com:ComServer>
            <com:SurrogateServer DisplayName="{PRODUCT} {handler}">
              <com:Class Id="{clsid}" Path="{SERVER}" ThreadingModel="STA"/>
            </com:SurrogateServer>
          </com:ComServer>
        </com:Extension>
      </Extensions>
    </Application>
  </Applications>
</Package>
""".replace("\n", "\r\n").encode("utf-8")


def sign(command, path):
    """Runs a signing command of WYX_SIGN_COMMAND's kind on one file."""
    if '"' in path:
        sys.exit(f"make_package: cannot sign {path}: a quote in its path")
    subprocess.run(["sh", "-c", command.replace("%1", path)], check=True)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--idl", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--publisher", default=PUBLISHER)
    parser.add_argument("--sign-command", default="")
    args = parser.parse_args(argv)

    classes = read_classes(args.idl)
    version = read_version(args.dll)
    icon = os.path.join(os.path.dirname(os.path.abspath(args.idl)), "icons", "wyx32.txt")
    os.makedirs(args.output, exist_ok=True)
    for handler, command_class, item_types in HANDLERS:
        if command_class not in classes:
            sys.exit(f"make_package: {args.idl} has no coclass {command_class}")
        files = [(package_format.MANIFEST, manifest(handler, classes[command_class], item_types, version,
                                                    args.publisher))]
        files += [(path, make_images.png_bytes(icon, size)) for path, size in LOGOS]
        name = identity_name(handler)
        layout = os.path.join(args.output, name)
        shutil.rmtree(layout, ignore_errors=True)
        for path, data in files:
            os.makedirs(os.path.dirname(os.path.join(layout, path)), exist_ok=True)
            with open(os.path.join(layout, path), "wb") as f:
                f.write(data)
        package = os.path.join(args.output, f"{name}-{version}.msix")
        with open(package, "wb") as f:
            f.write(package_format.pack(files))
        if args.sign_command:
            sign(args.sign_command, package)
        print(package)
    with open(os.path.join(args.output, "packages.nsh"), "wb") as f:
        f.write(setup_include(version, args.publisher))


if __name__ == "__main__":
    main(sys.argv[1:])
