"""Pixels of the private X server's screen, read as a screenshot tool reads them (XGetImage on
the root window), to compare what two starts of the program draw."""

import ctypes
import ctypes.util
import hashlib

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the bytes of a row.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.POINTER(_XImage)
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_ALL_PLANES = 0xFFFFFFFF
_Z_PIXMAP = 2


class Screen:
    def __init__(self, display):
        self.display = _x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open the display %s" % display)
        self.root = _x11.XDefaultRootWindow(self.display)

    def digest(self, rect):
        """A hash of the pixels of rect (x, y, width, height), or None when it is off screen."""
        x, y, w, h = rect
        if w <= 0 or h <= 0 or x < 0 or y < 0:
            return None
        image = _x11.XGetImage(self.display, self.root, x, y, w, h, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        try:
            row = w * image.contents.bits_per_pixel // 8
            stride = image.contents.bytes_per_line
            raw = ctypes.string_at(image.contents.data, stride * h)
            digest = hashlib.sha256()
            for line in range(h):
                digest.update(raw[line * stride:line * stride + row])
            return digest.hexdigest()[:16]
        finally:
            _x11.XFree(image.contents.data)
            _x11.XFree(image)

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
            self.display = None
