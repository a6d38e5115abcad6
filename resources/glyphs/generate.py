#!/usr/bin/env python3
"""Draws the button glyphs, the two Hint pictures and the program icon as small PNG files.

Run it from anywhere; it writes next to itself. Only the standard library is used, so the pictures can be
redrawn on any machine. The PNG files are kept in the repository, so the build never needs Python.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

BLACK = (0, 0, 0, 255)
DARK_GREY = (96, 96, 96, 255)
GREY = (160, 160, 160, 255)
WHITE = (255, 255, 255, 255)
YELLOW = (255, 220, 40, 255)
DARK_YELLOW = (150, 130, 40, 255)
GREEN = (20, 150, 40, 255)
RED = (200, 30, 30, 255)
BLUE = (30, 80, 200, 255)
LIGHT_BLUE = (120, 170, 240, 255)
BROWN = (140, 90, 40, 255)
STEEL = (110, 120, 140, 255)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, colour)
            self.dot(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, colour)
            self.dot(x1, y, colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.dot(x, y, colour)

    def ring(self, cx, cy, radius, colour):
        for y in range(self.height):
            for x in range(self.width):
                distance = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if radius - 1 <= distance <= radius:
                    self.dot(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def paste(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                if other.pixels[y][x][3]:
                    self.dot(left + x, top + y, other.pixels[y][x])

    def greyed(self):
        """The disabled look: every drawn pixel in one grey."""
        copy = Canvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                if self.pixels[y][x][3]:
                    copy.pixels[y][x] = GREY
        return copy

    def save(self, name):
        rows = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(
            b"IEND", b"")
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(png)


def bulb(lit):
    glyph = Canvas(16, 16)
    glass = YELLOW if lit else WHITE
    glyph.disc(8, 6, 5, glass)
    glyph.ring(8, 6, 5.5, DARK_YELLOW if lit else DARK_GREY)
    glyph.rect(6, 11, 10, 14, GREY)
    glyph.line(6, 12, 10, 12, DARK_GREY)
    glyph.line(6, 14, 10, 14, DARK_GREY)
    if lit:
        glyph.line(8, 3, 8, 8, DARK_YELLOW)
    return glyph


def two_glyph_picture(glyph):
    """A button picture: the normal glyph, then its disabled look, side by side."""
    picture = Canvas(32, 16)
    picture.paste(glyph, 0, 0)
    picture.paste(glyph.greyed(), 16, 0)
    return picture


def about():
    glyph = Canvas(16, 16)
    glyph.disc(8, 8, 7, BLUE)
    glyph.rect(7, 3, 8, 4, WHITE)
    glyph.rect(7, 6, 8, 12, WHITE)
    glyph.line(6, 6, 6, 6, WHITE)
    glyph.line(6, 12, 9, 12, WHITE)
    return glyph


def list_sheet(marks):
    glyph = Canvas(16, 16)
    glyph.rect(2, 1, 12, 14, WHITE)
    glyph.frame(2, 1, 12, 14, DARK_GREY)
    for y in (4, 7, 10):
        glyph.line(4, y, 10, y, LIGHT_BLUE)
    # One mark for the Main list, two for the Second list.
    for i, colour in enumerate((GREEN, BLUE)[:marks]):
        glyph.rect(11, 9 - i * 5, 14, 12 - i * 5, colour)
    return glyph


def add():
    glyph = Canvas(16, 16)
    glyph.rect(6, 2, 9, 13, GREEN)
    glyph.rect(2, 6, 13, 9, GREEN)
    return glyph


def remove():
    glyph = Canvas(16, 16)
    for offset in range(-1, 2):
        glyph.line(3 + offset, 3, 12 + offset, 12, RED)
        glyph.line(12 + offset, 3, 3 + offset, 12, RED)
    return glyph


def backup():
    glyph = Canvas(16, 16)
    glyph.rect(2, 9, 13, 14, STEEL)
    glyph.frame(2, 9, 13, 14, BLACK)
    glyph.rect(10, 11, 11, 12, GREEN)
    glyph.rect(6, 1, 9, 4, BLUE)
    for row in range(4):
        glyph.line(4 + row, 5 + row, 11 - row, 5 + row, BLUE)
    return glyph


def close():
    glyph = Canvas(16, 16)
    glyph.rect(3, 1, 12, 14, BROWN)
    glyph.frame(3, 1, 12, 14, BLACK)
    glyph.rect(9, 7, 10, 8, YELLOW)
    return glyph


def program_icon():
    icon = Canvas(32, 32)
    icon.rect(3, 5, 28, 28, STEEL)
    icon.frame(3, 5, 28, 28, BLACK)
    icon.disc(16, 16.5, 8, WHITE)
    icon.ring(16, 16.5, 8, BLACK)
    icon.disc(16, 16.5, 2, BLACK)
    for angle in range(0, 360, 60):
        radians = math.radians(angle)
        icon.line(16, 16, round(16 + 6 * math.cos(radians)), round(16 + 6 * math.sin(radians)), DARK_GREY)
    icon.rect(25, 12, 27, 20, DARK_GREY)
    return icon


def main():
    two_glyph_picture(bulb(True)).save("hint_on.png")
    two_glyph_picture(bulb(False)).save("hint_off.png")
    about().save("about.png")
    list_sheet(1).save("main.png")
    list_sheet(2).save("second.png")
    add().save("add.png")
    remove().save("remove.png")
    backup().save("backup.png")
    close().save("close.png")
    program_icon().save("vaultwick.png")


if __name__ == "__main__":
    main()
