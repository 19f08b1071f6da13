"""Letters measured on a screenshot, for the page tests of each browser: what stands out from an
element's ground by WCAG's contrast ratio, and whether an access key's line is drawn under it.

The boxes are in the screenshot's pixels (left, top, right, bottom)."""
import math

# An element's inside, or the box round its text (where a browser puts a backplate behind it).
TEXT_BOX = """const e = document.querySelector(arguments[0]);
    if (e.matches('input, textarea')) {
      const b = e.getBoundingClientRect();
      return [b.left + 2, b.top + 2, b.right - 2, b.bottom - 2];
    }
    const range = document.createRange();
    range.selectNodeContents(e);
    const t = range.getBoundingClientRect();
    return [t.left, t.top, t.right, t.bottom];"""

# Every colour of the picture as its file holds it.
PICTURE_COLOURS = """
    const img = document.querySelector('.picture img');
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const p = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < p.length; i += 4) seen.add(p[i] + ',' + p[i + 1] + ',' + p[i + 2]);
    return [...seen].map(s => s.split(',').map(Number));"""


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    hi, lo = sorted((luminance(a), luminance(b)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


def inside(r):
    return (math.ceil(r[0]), math.ceil(r[1]), math.floor(r[2]), math.floor(r[3]))


def ink(image, r):
    """The ground (the commonest colour) in the box and how many pixels stand out from it by a
    contrast of 4.5 or more (the letters)."""
    colours = image.crop(inside(r)).getcolors(1 << 20)
    ground = max(colours)[1]
    return ground, sum(n for n, c in colours if contrast(c, ground) >= 4.5)


def underlined(image, r, ground):
    """Whether a row in the box of an underlined letter, or just under it, stands out from the
    ground by 4.5 or more all along the letter."""
    left, top, right, bottom = inside(r)
    for y in range(top, bottom + 3):
        if all(contrast(image.getpixel((x, y)), ground) >= 4.5 for x in range(left + 1, right - 1)):
            return True
    return False
