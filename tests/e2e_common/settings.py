"""config.txt as the scenarios write it and read it back: CP932 text with CRLF
line ends, in sections of key=value lines."""

DIGITS = ("HH", "HL", "MH", "ML", "SH", "SL")


def encode(lines):
    """The file's bytes: each line ended by CRLF, in CP932."""
    return "".join(line + "\r\n" for line in lines).encode("cp932")


def decode(data):
    """The file's lines, CRLF or LF ended."""
    return data.decode("cp932").replace("\r\n", "\n").split("\n")


def skin_section(index, folder, cells, gauge, background="back.bmp", number=None,
                 region="region.bmp", gauge_picture="gauge.bmp"):
    """[SkinN] of a skin in folder (a Windows-style relative path): cells are
    the six digits' top-left corners (HH HL MH ML SH SL), gauge the gauge's;
    number, when given, is the digit strip's whole path; an empty region or
    background name leaves that key empty."""

    def path(name):
        return f"{folder}\\{name}" if name else ""

    lines = [f"[Skin{index}]", f"BackGroundImage={path(background)}",
             f"NumberImage={number if number is not None else path('number.bmp')}",
             f"RegionImage={path(region)}", f"GaugeImage={path(gauge_picture)}"]
    for name, (x, y) in zip(DIGITS, cells):
        lines += [f"{name}PosX={x}", f"{name}PosY={y}"]
    lines += [f"GaugePosX={gauge[0]}", f"GaugePosY={gauge[1]}"]
    return lines


def display_section(zoom, on_top, opacity):
    return ["[Display]", f"Zoom={zoom}", f"AlwaysOnTop={on_top}", f"Opacity={opacity}"]


def keys_of(data, names, section=None):
    """The lines name=value of the given key names, in the file's order (from
    section on only, when given), each followed by a blank: "X=1 Y=2 "."""
    lines = decode(data)
    if section is not None:
        header = f"[{section}]"
        lines = lines[lines.index(header):] if header in lines else []
    return "".join(line + " " for line in lines if line.partition("=")[0] in names and "=" in line)


def display_choices(data):
    """The saved display choices, sorted: "AlwaysOnTop=0 Opacity=80 Zoom=0 "."""
    found = keys_of(data, ("Zoom", "AlwaysOnTop", "Opacity"), section="Display").split()
    return "".join(line + " " for line in sorted(found))
