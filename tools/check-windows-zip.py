#!/usr/bin/env python3
"""Checks the Windows portable zip: one folder holding the program, config.txt
naming the default skins' pictures with alpha, every picture of the default
skins (their mask versions too, which earlier settings name), the licence and
a read-me that Notepad shows right.

Usage: tools/check-windows-zip.py ZIP   (prints each fault; status 1)
"""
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
