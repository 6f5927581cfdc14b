#!/usr/bin/env python3
"""Checks the Windows portable zip: one folder holding the program, config.txt
naming the default skins' pictures with alpha, every picture of the default
skins (their mask versions too, which earlier settings name), the licence and
a read-me that Notepad shows right; and the program's icon resource, with
every size Windows asks for.

Usage: tools/check-windows-zip.py ZIP   (prints each fault; status 1)
"""
import struct
import sys
import zipfile

# The default skins' pictures: each with an alpha channel too, each at 1x, 2x and 3x.
DEFAULT_SKINS = ("day", "night")
SKIN_PICTURES = ("back.jpg", "number.bmp", "region.bmp", "gauge.bmp",
                 "back.png", "number.png", "gauge.png")
# What config.txt names for each default skin: the pictures with alpha, no mask.
SETTINGS_PICTURES = {"BackGroundImage": "back.png", "NumberImage": "number.png",
                     "RegionImage": None, "GaugeImage": "gauge.png"}


def settings_faults(data, inside):
    """config.txt (Shift-JIS, CRLF): each default skin's section names its
    pictures with alpha and an empty RegionImage, files that are in the zip."""
    faults = []
    sections = {}
    section = None
    for line in data.decode("cp932").split("\r\n"):
        if line.startswith("[") and line.endswith("]"):
            section = sections.setdefault(line[1:-1], {})
        elif section is not None and "=" in line:
            key, value = line.split("=", 1)
            section[key] = value
    for index, skin in enumerate(DEFAULT_SKINS):
        keys = sections.get(f"Skin{index}", {})
        for key, picture in SETTINGS_PICTURES.items():
            value = keys.get(key)
            expected = f"skins\\{skin}\\{picture}" if picture else ""
            if value != expected:
                faults.append(f"config.txt: Skin{index}/{key} is {value!r}, not {expected!r}")
            elif value and value.replace("\\", "/") not in inside:
                faults.append(f"config.txt: Skin{index}/{key}: {value} is not in the zip")
    return faults


# The program's icon (kAppIconId): the 256-colour 16 and 32 pixel images, the
# other sizes of 100 to 300 % and Explorer's largest view with alpha, as
# (size, bits per pixel).
APP_ICON_ID = 1
ICON_SIZES = ((16, 8), (20, 32), (24, 32), (32, 8), (40, 32), (48, 32), (64, 32), (256, 32))
RT_ICON, RT_GROUP_ICON = 3, 14


def pe_resources(exe):
    """The resources of a PE file as {(type, id): bytes}, for types and
    names given by number. Raises ValueError on a malformed file."""
    def u16(at):
        return struct.unpack_from("<H", exe, at)[0]

    def u32(at):
        return struct.unpack_from("<I", exe, at)[0]

    try:
        pe = u32(0x3C)
        if exe[:2] != b"MZ" or exe[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = u16(pe + 6), u16(pe + 20)
        optional = pe + 24
        magic = u16(optional)
        directories = optional + (112 if magic == 0x20B else 96)
        rsrc_rva = u32(directories + 2 * 8)
        table = optional + optional_size
        base = None
        for i in range(sections):
            at = table + 40 * i
            size, rva, raw = max(u32(at + 8), u32(at + 16)), u32(at + 12), u32(at + 20)
            if rva <= rsrc_rva < rva + size:
                base, delta = raw + (rsrc_rva - rva), raw - rva
        if base is None:
            raise ValueError("no resource section")

        def entries(directory):
            count = u16(base + directory + 12) + u16(base + directory + 14)
            for i in range(count):
                at = base + directory + 16 + 8 * i
                yield u32(at), u32(at + 4)

        out = {}
        for type_id, type_dir in entries(0):
            if not type_dir & 0x80000000 or type_id & 0x80000000:
                continue
            for name_id, name_dir in entries(type_dir & 0x7FFFFFFF):
                if not name_dir & 0x80000000 or name_id & 0x80000000:
                    continue
                for _, data in entries(name_dir & 0x7FFFFFFF):
                    rva, size = u32(base + data), u32(base + data + 4)
                    start = rva + delta
                    if start + size > len(exe):
                        raise ValueError(f"resource {type_id}/{name_id} runs past the end")
                    out[(type_id, name_id)] = exe[start:start + size]
                    break  # the first language
        return out
    except struct.error:
        raise ValueError("truncated") from None


def icon_faults(exe):
    """The icon group APP_ICON_ID: each size of ICON_SIZES once, and each of
    its images there with the size and bit count its directory entry gives."""
    try:
        resources = pe_resources(exe)
    except ValueError as error:
        return [f"horolune-lite.exe: {error}"]
    group = resources.get((RT_GROUP_ICON, APP_ICON_ID))
    if group is None:
        return [f"horolune-lite.exe has no icon {APP_ICON_ID}"]
    faults = []
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if reserved != 0 or kind != 1 or len(group) != 6 + 14 * count:
        return [f"icon {APP_ICON_ID}: a bad group directory"]
    found = []
    for i in range(count):
        width, height, colours, _, planes, bits, size, image_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        pixels = width or 256
        found.append((pixels, bits))
        image = resources.get((RT_ICON, image_id))
        what = f"icon {APP_ICON_ID}, {pixels}x{pixels} ({bits}-bit)"
        if width != height or colours != 0 or planes != 1:
            faults.append(f"{what}: entry {width}x{height}, {colours} colours, {planes} planes")
        if image is None or len(image) != size:
            faults.append(f"{what}: image {image_id} missing or not {size} bytes")
        elif image[:8] == b"\x89PNG\r\n\x1a\n":
            if pixels != 256 or struct.unpack_from(">II", image, 16) != (256, 256):
                faults.append(f"{what}: a PNG that is not 256x256")
        elif struct.unpack_from("<IiiHH", image, 0) != (40, pixels, 2 * pixels, 1, bits):
            faults.append(f"{what}: its bitmap header does not match")
    if tuple(found) != ICON_SIZES:
        faults.append(f"icon {APP_ICON_ID} has {found}, not {list(ICON_SIZES)}")
    return faults


def main(path):
    faults = []
    with zipfile.ZipFile(path) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
        tops = {n.split("/", 1)[0] for n in archive.namelist()}
        if len(tops) != 1:
            faults.append(f"unpacks into {len(tops)} folders, not one: {sorted(tops)}")
        top = sorted(tops)[0]
        inside = {n[len(top) + 1:] for n in names if n.startswith(top + "/")}
        for needed in ("horolune-lite.exe", "config.txt", "LICENSE.txt", "README.txt"):
            if needed not in inside:
                faults.append(f"{needed} is missing")
        for skin in DEFAULT_SKINS:
            for picture in SKIN_PICTURES:
                stem, ext = picture.rsplit(".", 1)
                for suffix in ("", "@2x", "@3x"):
                    name = f"skins/{skin}/{stem}{suffix}.{ext}"
                    if name not in inside:
                        faults.append(f"{name} is missing")
        if "horolune-lite.exe" in inside:
            faults += icon_faults(archive.read(f"{top}/horolune-lite.exe"))
        if "config.txt" in inside:
            faults += settings_faults(archive.read(f"{top}/config.txt"), inside)
        if "README.txt" in inside:
            readme = archive.read(f"{top}/README.txt")
            if not readme.startswith(b"\xef\xbb\xbf"):
                faults.append("README.txt has no UTF-8 byte-order mark")
            try:
                text = readme.decode("utf-8-sig")
                if "\n" in text.replace("\r\n", ""):
                    faults.append("README.txt has a line end without CR")
            except UnicodeDecodeError as error:
                faults.append(f"README.txt is not UTF-8: {error}")
        if "LICENSE.txt" in inside:
            licence = archive.read(f"{top}/LICENSE.txt").decode("utf-8", "replace")
            if "MIT License" not in licence or "\n" in licence.replace("\r\n", ""):
                faults.append("LICENSE.txt is not the MIT licence with Windows line ends")
    for fault in faults:
        print(f"{path}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
