#!/usr/bin/python3
# What the X screen shows, for the scripts of both builds: one screenshot, and an answer a line for each question.
#
# usage: screen.py [--window ID] [--crop X,Y,W,H] [--pictures DIR] [--save FILE.png] QUERY...
# The shot is of the root window or of window ID, cut to the rectangle given (places then count from its corner);
# DIR holds the game's pictures as NAME.bmp. Each QUERY is one argument of words:
#   pic NAME X Y            1 where an exact copy of picture NAME stands at (X, Y), else 0
#   count RRGGBB X Y W H    the pixels of exactly that colour in a rectangle
#   count RRGGBB NAME       the same in picture NAME, as the screen must show it
#   box RRGGBB              the smallest rectangle that holds every pixel of that colour, WxH+X+Y, or none
#   dark X Y W H            the black-ish pixels of a rectangle; `ink` is 1 when there is any
#   sum X Y W H             a checksum of a rectangle's pixels, equal for equal pixels
#   colour X Y              the pixel's colour, RRGGBB
import array
import os
import struct
import subprocess
import sys
import zlib


class Image:
    """Pixels as 0xBBGGRR numbers, a row after another."""

    def __init__(self, width, height, rgb):
        self.width, self.height = width, height
        # Three bytes a pixel made four, so that a row is a slice of numbers that C code compares and counts.
        padded = bytearray(width * height * 4)
        for channel in range(3):
            padded[channel::4] = rgb[channel::3]
        self.pixels = array.array("I")
        self.pixels.frombytes(bytes(padded))
        self.rgb = rgb

    def row(self, x, y, width):
        if x < 0 or y < 0 or x + width > self.width or y >= self.height:
            raise ValueError(f"{width} pixels at ({x}, {y}) lie outside the {self.width} x {self.height} shot")
        start = y * self.width + x
        return self.pixels[start:start + width].tolist()

    def rows(self, x, y, width, height):
        return (self.row(x, y + dy, width) for dy in range(height))


def colour(word):
    r, g, b = bytes.fromhex(word)
    return r | g << 8 | b << 16


def is_dark(pixel):
    return (pixel & 0xFF) < 100 and (pixel >> 8 & 0xFF) < 100 and (pixel >> 16) < 100


def ppm(data):
    """A binary PPM of 8-bit channels, as ImageMagick writes one."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, data[at + 1:at + 1 + width * height * 3])


def bmp(path):
    """A 24-bit BMP as the game's pictures are: rows bottom up, blue first, each padded to four bytes."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise ValueError(f"{path}: {bits} bits a pixel, not 24")
    stride = (width * 3 + 3) & ~3
    rgb = bytearray()
    for y in reversed(range(abs(height))) if height > 0 else range(-height):
        row = data[offset + y * stride:offset + y * stride + width * 3]
        rgb += bytes(b for i in range(0, len(row), 3) for b in (row[i + 2], row[i + 1], row[i]))
    return Image(width, abs(height), bytes(rgb))


def png(image, path):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + image.rgb[y * image.width * 3:(y + 1) * image.width * 3] for y in range(image.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def answer(shot, pictures, words):
    what = words[0]
    # The numbers after the name of a picture or a colour.
    numbers = [int(w) for w in words[2 if what in ("pic", "count") else 1:] if w.lstrip("-").isdigit()]
    if what == "pic":
        picture = pictures(words[1])
        x, y = numbers
        if x < 0 or y < 0 or x + picture.width > shot.width or y + picture.height > shot.height:
            return "0"
        same = all(shot.row(x, y + dy, picture.width) == picture.row(0, dy, picture.width)
                   for dy in range(picture.height))
        return "1" if same else "0"
    if what == "count" and len(words) == 3:
        picture = pictures(words[2])
        wanted = colour(words[1])
        return str(sum(row.count(wanted) for row in picture.rows(0, 0, picture.width, picture.height)))
    if what == "count":
        wanted = colour(words[1])
        return str(sum(row.count(wanted) for row in shot.rows(*numbers)))
    if what == "box":
        wanted = colour(words[1])
        ys = [y for y in range(shot.height) if wanted in shot.row(0, y, shot.width)]
        if not ys:
            return "none"
        xs = [x for y in ys for x, pixel in enumerate(shot.row(0, y, shot.width)) if pixel == wanted]
        return f"{max(xs) - min(xs) + 1}x{ys[-1] - ys[0] + 1}+{min(xs)}+{ys[0]}"
    if what in ("dark", "ink"):
        dark = sum(sum(map(is_dark, row)) for row in shot.rows(*numbers))
        return str(int(dark > 0) if what == "ink" else dark)
    if what == "sum":
        return str(zlib.crc32(array.array("I", [p for row in shot.rows(*numbers) for p in row]).tobytes()))
    if what == "colour":
        pixel = shot.row(numbers[0], numbers[1], 1)[0]
        return f"{pixel & 0xFF:02X}{pixel >> 8 & 0xFF:02X}{pixel >> 16:02X}"
    raise ValueError("no such question")


def main(argv):
    window, crop, folder, save = "root", None, None, None
    while argv and argv[0].startswith("--"):
        option, _, value = argv.pop(0).partition("=")
        if option == "--window":
            window = value
        elif option == "--crop":
            crop = value.split(",")
        elif option == "--pictures":
            folder = value
        elif option == "--save":
            save = value
        else:
            sys.exit(f"screen.py: no option {option}")
    args = ["import", "-window", window]
    if crop:
        x, y, w, h = crop
        args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    shot = subprocess.run(args + ["-depth", "8", "ppm:-"], capture_output=True)
    if shot.returncode:
        sys.exit(f"screen.py: no screenshot: {shot.stderr.decode(errors='replace')}")
    image = ppm(shot.stdout)
    if save:
        png(image, save)
    loaded = {}

    def pictures(name):
        if name not in loaded:
            loaded[name] = bmp(os.path.join(folder, name + ".bmp"))
        return loaded[name]

    for query in argv:
        try:
            print(answer(image, pictures, query.split()))
        except (ValueError, TypeError, OSError) as error:
            sys.exit(f"screen.py: '{query}': {error}")


if __name__ == "__main__":
    main(sys.argv[1:])
