#!/usr/bin/env python3
"""Fails on any include that runs up or across the layers of scripts/layers.txt.

Two rules, each printed with the offending include:
- a file includes only its own layer and the layers its layer may include;
- the portable side of a layer (outside its win32/ subfolder) includes no Win32 side, no
  Windows-only layer and no system header of Windows.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# System headers that only Windows has; the portable side never names them.
WINDOWS_HEADERS = {"windows.h", "windowsx.h", "commctrl.h", "shellapi.h", "shlobj.h", "shlwapi.h",
                   "objbase.h", "ole2.h", "gdiplus.h", "uxtheme.h", "dwmapi.h", "mmsystem.h",
                   "winternl.h", "wtsapi32.h", "commdlg.h", "imm.h", "psapi.h", "tlhelp32.h"}


def read_layers(path):
    layers = {}
    for line in path.read_text().splitlines():
        line = line.split("#", 1)[0].split()
        if not line:
            continue
        name, kind, allowed = line[0], line[1], line[2:]
        if kind not in ("portable", "windows"):
            sys.exit(f"{path}: layer {name}: kind must be portable or windows, not {kind}")
        layers[name] = (kind, set(allowed))
    for name, (_, allowed) in layers.items():
        for other in allowed - layers.keys():
            sys.exit(f"{path}: layer {name} may include {other}, which is no layer")
    return layers


def target_of(source, spelled):
    """The file an include names, relative to src/, or None when it is outside src/."""
    for base in (source.parent, SRC):
        candidate = (base / spelled).resolve()
        if candidate.is_file() and SRC in candidate.parents:
            return candidate.relative_to(SRC)
    # The guard's header is reached through its own include folder.
    guard = SRC / "guard" / spelled
    return guard.relative_to(SRC) if guard.is_file() else None


def is_win32_side(relative):
    return "win32" in relative.parts[1:-1]


def problems(layers):
    for source in sorted(SRC.rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        relative = source.relative_to(SRC)
        layer = relative.parts[0]
        if layer not in layers:
            yield f"src/{relative}: folder {layer} is not a layer of scripts/layers.txt"
            continue
        kind, allowed = layers[layer]
        portable_side = kind == "portable" and not is_win32_side(relative)
        text = source.read_text(errors="replace")
        for match in INCLUDE.finditer(text):
            bracket, spelled = match.groups()
            line = text.count("\n", 0, match.start()) + 1
            closing = ">" if bracket == "<" else '"'
            where = f"src/{relative}:{line}: #include {bracket}{spelled}{closing}"
            if bracket == "<":
                if portable_side and spelled.lower() in WINDOWS_HEADERS:
                    yield f"{where}: the portable side of {layer} includes a Windows header"
                continue
            target = target_of(source, spelled)
            if target is None:
                continue
            other = target.parts[0]
            if other != layer and other not in allowed:
                yield f"{where}: {layer} may not include {other} (scripts/layers.txt)"
            elif portable_side and (layers[other][0] == "windows" or is_win32_side(target)):
                yield f"{where}: the portable side of {layer} includes Win32 code"


def main():
    layers = read_layers(ROOT / "scripts" / "layers.txt")
    found = list(problems(layers))
    for problem in found:
        print(problem)
    if found:
        print(f"layering: {len(found)} include(s) break the layers")
        return 1
    print(f"layering: every include in src/ keeps to the {len(layers)} layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
