"""The package format of Windows: a ZIP archive of deflated entries holding the
payload, AppxBlockMap.xml (the SHA-256 of every 64 KiB block of every payload
file, with the size of the block's compressed data and of the file's local
header) and [Content_Types].xml.  Each block is compressed on its own (a full
flush ends it), so that a block's compressed bytes are known.  Writing and
reading back; the package's checks and the packer share it.
"""
import base64
import hashlib
import struct
import zlib
from xml.sax.saxutils import quoteattr

BLOCK_SIZE = 64 * 1024
BLOCKMAP_NS = "http://schemas.microsoft.com/appx/2010/blockmap"
SHA256_URI = "http://www.w3.org/2001/04/xmlenc#sha256"
CONTENT_TYPES_NS = "http://schemas.openxmlformats.org/package/2006/content-types"
BLOCKMAP = "AppxBlockMap.xml"
CONTENT_TYPES = "[Content_Types].xml"
MANIFEST = "AppxManifest.xml"
# The content type of each kind of payload file, by extension; the two
# package files that have one of their own are named in OVERRIDES.
DEFAULT_TYPES = {"png": "image/png"}
OVERRIDES = {MANIFEST: "application/vnd.ms-appx.manifest+xml",
             BLOCKMAP: "application/vnd.ms-appx.blockmap+xml"}
# 1980-01-01 00:00, the earliest time a ZIP entry can hold: packages of the
# same files are the same bytes.
DOS_TIME, DOS_DATE = 0, (0 << 9) | (1 << 5) | 1
LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")
CENTRAL_HEADER = struct.Struct("<IHHHHHHIIIHHHHHII")
END_RECORD = struct.Struct("<IHHHHIIH")


def compress_blocks(data):
    """The deflated data, and for each 64 KiB block its hash and compressed size."""
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    out, blocks = b"", []
    starts = range(0, len(data), BLOCK_SIZE) if data else [0]
    for start in starts:
        block = data[start:start + BLOCK_SIZE]
        last = start + BLOCK_SIZE >= len(data)
        piece = deflate.compress(block) + deflate.flush(zlib.Z_FINISH if last else zlib.Z_FULL_FLUSH)
        if block:
            blocks.append((base64.b64encode(hashlib.sha256(block).digest()).decode(), len(piece)))
        out += piece
    return out, blocks


def block_hashes(data):
    return [base64.b64encode(hashlib.sha256(data[i:i + BLOCK_SIZE]).digest()).decode()
            for i in range(0, len(data), BLOCK_SIZE)]


def package_name(name):
    """A payload path as the block map writes it (backslashes)."""
    return name.replace("/", "\\")


def content_types(names):
    defaults = sorted({n.rsplit(".", 1)[-1].lower() for n in names if n not in OVERRIDES})
    unknown = [e for e in defaults if e not in DEFAULT_TYPES]
    if unknown:
        raise ValueError("no content type for ." + ", .".join(unknown))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', f'<Types xmlns="{CONTENT_TYPES_NS}">']
    lines += [f'<Default Extension="{e}" ContentType="{DEFAULT_TYPES[e]}"/>' for e in defaults]
    lines += [f'<Override PartName="/{n}" ContentType="{OVERRIDES[n]}"/>' for n in (MANIFEST, BLOCKMAP)]
    return ("\r\n".join(lines) + "\r\n</Types>\r\n").encode()


class _Writer:
    def __init__(self):
        self.data = bytearray()
        self.central = bytearray()
        self.count = 0

    def add(self, name, raw, deflated):
        encoded = name.encode("utf-8")
        flags = 0x800  # the name is UTF-8
        crc = zlib.crc32(raw)
        offset = len(self.data)
        self.data += LOCAL_HEADER.pack(0x04034B50, 20, flags, 8, DOS_TIME, DOS_DATE, crc,
                                       len(deflated), len(raw), len(encoded), 0) + encoded + deflated
        self.central += CENTRAL_HEADER.pack(0x02014B50, 20, 20, flags, 8, DOS_TIME, DOS_DATE, crc,
                                            len(deflated), len(raw), len(encoded), 0, 0, 0, 0, 0,
                                            offset) + encoded
        self.count += 1
        return LOCAL_HEADER.size + len(encoded)

    def finish(self):
        start = len(self.data)
        return bytes(self.data + self.central + END_RECORD.pack(
            0x06054B50, 0, 0, self.count, self.count, len(self.central), start, 0))


def pack(files):
    """The package of files, a list of (path with '/', bytes), the manifest among them."""
    names = [n for n, _ in files]
    if MANIFEST not in names or len(set(names)) != len(names):
        raise ValueError("a package holds its manifest and each file once")
    writer = _Writer()
    entries = []
    for name, raw in files:
        deflated, blocks = compress_blocks(raw)
        lfh = writer.add(name, raw, deflated)
        block_xml = "".join(f'<Block Hash="{h}" Size="{s}"/>' for h, s in blocks)
        entries.append(f'<File Name={quoteattr(package_name(name))} Size="{len(raw)}" LfhSize="{lfh}">'
                       f'{block_xml}</File>')
    blockmap = (f'<?xml version="1.0" encoding="UTF-8"?>\r\n<BlockMap xmlns="{BLOCKMAP_NS}" '
                f'HashMethod="{SHA256_URI}">' + "".join(entries) + "</BlockMap>\r\n").encode()
    for name, raw in ((BLOCKMAP, blockmap), (CONTENT_TYPES, content_types(names + [BLOCKMAP]))):
        writer.add(name, raw, compress_blocks(raw)[0])
    return writer.finish()


def local_entries(package):
    """Each entry of a package as its local header gives it: name, header size,
    compression method, compressed and uncompressed data (the central
    directory names where each starts)."""
    end = package.rfind(b"PK\x05\x06")
    if end < 0:
        raise ValueError("no end of central directory")
    _, _, _, _, count, size, start, _ = END_RECORD.unpack_from(package, end)
    entries, at = [], start
    for _ in range(count):
        fields = CENTRAL_HEADER.unpack_from(package, at)
        name_len, extra_len, comment_len, offset = fields[10], fields[11], fields[12], fields[16]
        at += CENTRAL_HEADER.size + name_len + extra_len + comment_len
        local = LOCAL_HEADER.unpack_from(package, offset)
        method, packed_size, lname, lextra = local[3], local[7], local[9], local[10]
        name = package[offset + LOCAL_HEADER.size:offset + LOCAL_HEADER.size + lname].decode("utf-8")
        data_at = offset + LOCAL_HEADER.size + lname + lextra
        packed = package[data_at:data_at + packed_size]
        raw = zlib.decompress(packed, -15) if method == 8 else packed
        entries.append({"name": name, "lfh": LOCAL_HEADER.size + lname + lextra, "method": method,
                        "packed": packed, "raw": raw})
    return entries
