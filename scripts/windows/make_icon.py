#!/usr/bin/env python3
"""Makes packaging/windows/orvelin.ico from the program's SVG icon.

The SVG is drawn with librsvg and cairo (both on every Debian desktop) at the sizes Windows
asks for; the .ico holds each as a PNG image, which Windows reads since Vista.
Usage: make_icon.py ICON.svg OUT.ico
"""
import ctypes
import struct
import sys
import tempfile
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 128, 256)


def render_png(svg: Path, size: int, out: Path) -> bytes:
    rsvg = ctypes.CDLL("librsvg-2.so.2")
    cairo = ctypes.CDLL("libcairo.so.2")
    rsvg.rsvg_handle_new_from_file.restype = ctypes.c_void_p
    cairo.cairo_image_surface_create.restype = ctypes.c_void_p
    cairo.cairo_create.restype = ctypes.c_void_p
    error = ctypes.c_void_p()
    handle = rsvg.rsvg_handle_new_from_file(str(svg).encode(), ctypes.byref(error))
    if not handle:
        sys.exit(f"{svg}: librsvg cannot read it")
    surface = cairo.cairo_image_surface_create(0, size, size)  # CAIRO_FORMAT_ARGB32
    cr = cairo.cairo_create(ctypes.c_void_p(surface))
    cairo.cairo_scale(ctypes.c_void_p(cr), ctypes.c_double(size / 128), ctypes.c_double(size / 128))
    rsvg.rsvg_handle_render_cairo(ctypes.c_void_p(handle), ctypes.c_void_p(cr))
    cairo.cairo_surface_write_to_png(ctypes.c_void_p(surface), str(out).encode())
    cairo.cairo_destroy(ctypes.c_void_p(cr))
    cairo.cairo_surface_destroy(ctypes.c_void_p(surface))
    return out.read_bytes()


def main() -> None:
    svg, ico = Path(sys.argv[1]), Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        images = [render_png(svg, s, Path(tmp) / f"{s}.png") for s in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in zip(SIZES, images):
        dim = 0 if size == 256 else size  # 0 stands for 256 in an icon directory
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    ico.write_bytes(header + entries + data)


if __name__ == "__main__":
    main()
