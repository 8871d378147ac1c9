#!/usr/bin/env python3
"""Checks a package that tools/make_package.py built:

    check_package.py --schemas DIR [--ca CERT.pem] PACKAGE.msix LAYOUT

- schemas: the manifest, the block map and [Content_Types].xml validate
  (xmllint) against the published schemas in DIR;
- blocks: the block map names every payload file once, with its size, the size
  of its local header, the SHA-256 of each 64 KiB block and the size of each
  block's compressed data, as the package holds them;
- signature: with --ca, osslsigncode verifies the package's signature against
  that certificate, whose subject is the manifest's publisher;
- unpack: unzip gives back every file of LAYOUT (the folder that was packed)
  byte for byte, and nothing else but the package's own files.

Prints one line per check and exits with 1 when any fails.
"""
import argparse
import filecmp
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import package_format as fmt  # noqa: E402

SIGNATURE = "AppxSignature.p7x"
PACKAGE_FILES = {fmt.BLOCKMAP, fmt.CONTENT_TYPES, SIGNATURE}
XSD = "{http://www.w3.org/2001/XMLSchema}"


class Failure(Exception):
    pass


def xsd_pattern(pattern):
    """A pattern of the published schemas (.NET's dialect) in the dialect of XSD 1.0."""
    if "(?!" in pattern:
        return ".*"  # a lookahead: XSD has none, the pattern is loosened
    pattern = pattern.replace("\\x01-\\x1f", "\\p{Cc}")
    pattern = re.sub(r"\\x([0-9A-Fa-f]{2})", r"&#x\1;", pattern)
    return pattern.replace("\\b", "").replace("\\/", "/").replace("\\$", "$")


def manifest_schema(schemas, manifest, work):
    """A schema that imports, translated into work, every manifest schema that
    the manifest's namespaces need (each schema imports others by namespace only)."""
    files = {}
    for folder, _, names in os.walk(os.path.join(schemas, "Manifest")):
        for name in names:
            path = os.path.join(folder, name)
            target = ET.parse(path).getroot().get("targetNamespace")
            files[target] = path
    wanted = [uri for uri in re.findall(r'xmlns(?::\w+)?="([^"]+)"', manifest)]
    chosen, pending = {}, list(wanted)
    while pending:
        uri = pending.pop()
        if uri in chosen:
            continue
        if uri not in files:
            raise Failure(f"no schema for the namespace {uri}")
        chosen[uri] = files[uri]
        pending += [i.get("namespace") for i in ET.parse(files[uri]).getroot().iter(XSD + "import")]
    imports = []
    for number, (uri, path) in enumerate(sorted(chosen.items())):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r'(<xs:pattern value=")([^"]*)(")', lambda m: m[1] + xsd_pattern(m[2]) + m[3], text)
        copy = os.path.join(work, f"schema{number}.xsd")
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text)
        imports.append(f'<xs:import namespace="{uri}" schemaLocation="{copy}"/>')
    wrapper = os.path.join(work, "manifest.xsd")
    with open(wrapper, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?><xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                'targetNamespace="urn:wyx:manifest">' + "".join(imports) + "</xs:schema>\n")
    return wrapper


def validate(schema, document, data, work):
    path = os.path.join(work, document.replace("[", "").replace("]", ""))
    with open(path, "wb") as f:
        f.write(data)
    run = subprocess.run(["xmllint", "--noout", "--schema", schema, path], capture_output=True, text=True)
    if run.returncode != 0:
        raise Failure(f"{document}: " + " ".join(run.stderr.split()[-40:]))


def check_schemas(entries, schemas, work):
    files = {e["name"]: e["raw"] for e in entries}
    for name in (fmt.MANIFEST, fmt.BLOCKMAP, fmt.CONTENT_TYPES):
        if name not in files:
            raise Failure(f"{name} is missing")
    manifest = files[fmt.MANIFEST].decode("utf-8")
    validate(manifest_schema(schemas, manifest, work), fmt.MANIFEST, files[fmt.MANIFEST], work)
    validate(os.path.join(schemas, "BlockMap", "schema", "BlockMapSchema.xsd"), fmt.BLOCKMAP,
             files[fmt.BLOCKMAP], work)
    validate(os.path.join(schemas, "[Content_Types]", "opc-contentTypes.xsd"), fmt.CONTENT_TYPES,
             files[fmt.CONTENT_TYPES], work)


def check_blocks(entries):
    by_name = {e["name"]: e for e in entries}
    if fmt.BLOCKMAP not in by_name:
        raise Failure(f"{fmt.BLOCKMAP} is missing")
    root = ET.fromstring(by_name[fmt.BLOCKMAP]["raw"])
    if root.get("HashMethod") != fmt.SHA256_URI:
        raise Failure(f"hash method {root.get('HashMethod')}")
    listed = set()
    for node in root.iter(f"{{{fmt.BLOCKMAP_NS}}}File"):
        name = node.get("Name").replace("\\", "/")
        if name in listed or name not in by_name:
            raise Failure(f"{name}: listed twice or not in the package")
        listed.add(name)
        entry = by_name[name]
        if int(node.get("Size")) != len(entry["raw"]) or int(node.get("LfhSize")) != entry["lfh"]:
            raise Failure(f"{name}: size {node.get('Size')}, local header {node.get('LfhSize')}; "
                          f"the package holds {len(entry['raw'])} and {entry['lfh']}")
        blocks = list(node.iter(f"{{{fmt.BLOCKMAP_NS}}}Block"))
        if [b.get("Hash") for b in blocks] != fmt.block_hashes(entry["raw"]):
            raise Failure(f"{name}: the block hashes differ from the packed file's")
        sizes = [b.get("Size") for b in blocks]
        if entry["method"] == 8 and (None in sizes or sum(map(int, sizes)) != len(entry["packed"])):
            raise Failure(f"{name}: the blocks' compressed sizes do not add up to {len(entry['packed'])}")
    unlisted = set(by_name) - listed - PACKAGE_FILES
    if unlisted:
        raise Failure("not in the block map: " + ", ".join(sorted(unlisted)))


def check_signature(package, ca, entries):
    run = subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-in", package], capture_output=True, text=True)
    if run.returncode != 0 or "Signature verification: ok" not in run.stdout:
        raise Failure(" ".join((run.stdout + run.stderr).split()[-40:]))
    # The signer must be the manifest's publisher: "CN=A, O=B" is printed "/CN=A/O=B".
    manifest = {e["name"]: e["raw"] for e in entries or []}.get(fmt.MANIFEST, b"")
    identity = ET.fromstring(manifest).find("{*}Identity") if manifest else None
    publisher = identity.get("Publisher") if identity is not None else ""
    subject = "/" + "/".join(part.strip() for part in publisher.split(","))
    signers = re.findall(r"Subject: (.*)", run.stdout)
    if not signers or signers[0].strip() != subject:
        raise Failure(f"signed by {signers[:1]}, the manifest's publisher is {publisher!r}")


def check_unpack(package, layout, work):
    out = os.path.join(work, "unpacked")
    run = subprocess.run(["unzip", "-q", "-d", out, package], capture_output=True, text=True)
    if run.returncode != 0:
        raise Failure("unzip: " + run.stderr.strip())

    def files(root):
        return {os.path.relpath(os.path.join(d, n), root) for d, _, names in os.walk(root) for n in names}

    packed, unpacked = files(layout), files(out)
    missing, extra = packed - unpacked, unpacked - packed - PACKAGE_FILES
    if missing or extra:
        raise Failure(f"missing {sorted(missing)}, more {sorted(extra)}")
    differ = [n for n in sorted(packed) if not filecmp.cmp(os.path.join(layout, n), os.path.join(out, n), False)]
    if differ:
        raise Failure("not the same bytes: " + ", ".join(differ))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--schemas", required=True)
    parser.add_argument("--ca")
    parser.add_argument("package")
    parser.add_argument("layout")
    args = parser.parse_args(argv)
    with open(args.package, "rb") as f:
        data = f.read()
    failed = False
    with tempfile.TemporaryDirectory() as work:
        try:
            entries = fmt.local_entries(data)
        except Exception as error:  # a damaged archive fails every check that reads it
            entries, reason = None, f"cannot read the archive: {error}"
        checks = [("schemas", lambda: check_schemas(entries, args.schemas, work)),
                  ("blocks", lambda: check_blocks(entries))]
        if args.ca:
            checks.append(("signature", lambda: check_signature(args.package, args.ca, entries)))
        checks.append(("unpack", lambda: check_unpack(args.package, args.layout, work)))
        for name, check in checks:
            try:
                if entries is None and name in ("schemas", "blocks"):
                    raise Failure(reason)
                check()
                print(f"ok {name}: {os.path.basename(args.package)}")
            except Failure as failure:
                failed = True
                print(f"FAIL {name}: {os.path.basename(args.package)}: {failure}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
