#!/usr/bin/env python3
"""Writes the two code-table files, jis2gbk.tbl and jis2gbk-addon.tbl, from Debian's data.

The game stores text in its Japanese double-byte code; the editor shows and takes GBK. Our
users type simplified Chinese, so each common simplified character is given a Japanese kanji
the game can draw (its Japanese or traditional form), and that kanji is shown as the simplified
character. The forward table is kept injective, so that every stored character survives being
shown and committed again, and the reverse table never has to choose between game codes.

The rules, in the order they fill the table:
- JIS X 0208 non-kanji show as the same character, in its GB2312 form where GBK has two.
- Targets are the characters our users type: level 1 of the general standard Chinese
  character list (Unihan kTGH 1..3500) in that order, then the rest of GB2312's hanzi. A
  target that is a JIS X 0208 kanji keeps its own code. Every other target takes a free
  JIS X 0208 kanji among its Japanese and traditional forms, Joyo before Jinmeiyo before the
  rest, level 1 before level 2; only when all targets have had that chance do the looser
  variant forms (kZVariant, kCompatibilityVariant, kSemanticVariant) fill in.
- Every other JIS X 0208 kanji shows as itself.
- The vendor rows show as their own character only where no standard code already shows as
  it, so a typed character lands on a JIS X 0208 code whenever one draws it.
- The user rows go through the private-use values as Windows code pages 932 and 936 do.

Inputs: Unihan from unicode-data, the character dictionaries of opencc (read through
opencc_dict), and Python's own cp932 and gbk code pages. Prints the figures the tests hold.

    make_code_tables.py OUTPUT_FOLDER
"""

import argparse
import bz2
import collections
import os
import subprocess
import sys
import tempfile

UNIHAN_DIR = "/usr/share/unicode"
OPENCC_DIR = "/usr/share/opencc"
HERE = os.path.dirname(os.path.abspath(__file__))

MAIN_ROWS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xF7))
ADDON_ROWS = [0xF0, 0xF1, 0xF2]
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
SPACES = 0x2020

# JIS X 0208 in the Shift_JIS layout: non-kanji rows, then kanji level 1 and level 2.
JIS_ROWS = set(range(0x81, 0x85)) | set(range(0x88, 0xA0)) | set(range(0xE0, 0xEB))
FIRST_KANJI = 0x889F
FIRST_LEVEL2 = 0x989F
# Vendor rows of Windows code page 932 inside the main file's rows: NEC row 13 and the
# NEC-selected IBM extensions.
VENDOR_ROWS = {0x87, 0xED, 0xEE}
USER_ROWS = range(0xF0, 0xF7)

# JIS symbols whose code page 932 form is not the one GB2312 has; the GB2312 form is what a
# Chinese keyboard types.
GB2312_FORMS = {
    "\u30fb": "\u00b7",  # katakana middle dot -> middle dot
    "\u2015": "\u2014",  # horizontal bar -> em dash
    "\u2225": "\u2016",  # parallel to -> double vertical line
}

# Hand choices where the data's answer is wrong. Value None: the character has no faithful
# game form and stays untypable rather than landing on another character.
OVERRIDES = {
    "龙": "龍",  # 竜 is the modern Japanese word form; names are written 龍
    "勋": "勳",  # 勲 likewise; names are written 勳
    "邬": None,  # 鄔 is outside JIS X 0208; 塢 is a different character
    "郄": None,  # a surname of its own; 郤 must stay typable for 郤正
    "搞": None,  # 攪 means to stir
    "唉": None,  # 欸 is another interjection
    "鱿": None,  # 鰌 is a loach, not a squid
    "锾": None,  # 鐶 is a ring, not a weight
}


def read_unihan(name, fields):
    values = {f: {} for f in fields}
    with bz2.open(os.path.join(UNIHAN_DIR, name), "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cp, field, value = line.rstrip("\n").split("\t", 2)
            if field in values:
                values[field][chr(int(cp[2:], 16))] = value
    return values


def unihan_chars(value):
    """The characters named in a variant value such as 'U+9114<kMeyerWempe U+5862'."""
    out = []
    for item in value.split():
        cp = item.split("<")[0]
        if cp.startswith("U+"):
            out.append(chr(int(cp[2:], 16)))
    return out


def read_opencc(names, workdir):
    """A character dictionary: key -> list of values, merged over the named opencc files."""
    table = {}
    for name in names:
        text = os.path.join(workdir, name + ".txt")
        subprocess.run(
            ["opencc_dict", "-i", os.path.join(OPENCC_DIR, name + ".ocd2"), "-o", text,
             "-f", "ocd2", "-t", "text"], check=True, stdout=subprocess.DEVNULL)
        with open(text, encoding="utf-8") as f:
            for line in f:
                key, _, values = line.rstrip("\n").partition("\t")
                if len(key) == 1:
                    table.setdefault(key, []).extend(v for v in values.split(" ") if len(v) == 1)
    return table


def gbk_code(ch):
    try:
        b = ch.encode("gbk")
    except UnicodeEncodeError:
        return None
    return b[0] << 8 | b[1] if len(b) == 2 else None


def is_gb2312(code):
    return 0xA1 <= code >> 8 <= 0xF7 and 0xA1 <= code & 0xFF <= 0xFE


def game_char(code):
    try:
        s = bytes([code >> 8, code & 0xFF]).decode("cp932")
    except UnicodeDecodeError:
        return None
    return s if len(s) == 1 else None


def all_codes(rows):
    return [row << 8 | trail for row in rows for trail in TRAILS]


def user_area_gbk(code):
    """Code page 932's user rows map to U+E000..; code page 936 puts the same values here."""
    index = (code >> 8) * 188 - 0xF0 * 188 + TRAILS.index(code & 0xFF)
    stretches = [((0xAA, 0xAF), (0xA1, 0xFE)), ((0xF8, 0xFE), (0xA1, 0xFE)),
                 ((0xA1, 0xA7), (0x40, 0xA0))]
    for (lead_lo, lead_hi), (trail_lo, trail_hi) in stretches:
        trails = [t for t in range(trail_lo, trail_hi + 1) if t != 0x7F]
        size = (lead_hi - lead_lo + 1) * len(trails)
        if index < size:
            return (lead_lo + index // len(trails)) << 8 | trails[index % len(trails)]
        index -= size
    raise AssertionError("user area overflow")


class Builder:
    def __init__(self, workdir):
        other = read_unihan("Unihan_OtherMappings.txt.bz2",
                            ["kTGH", "kJoyoKanji", "kJinmeiyoKanji"])
        variants = read_unihan("Unihan_Variants.txt.bz2",
                               ["kTraditionalVariant", "kSimplifiedVariant", "kZVariant",
                                "kSemanticVariant"])
        irg = read_unihan("Unihan_IRGSources.txt.bz2", ["kCompatibilityVariant"])
        self.joyo = set(other["kJoyoKanji"])
        self.jinmeiyo = set(other["kJinmeiyoKanji"])
        self.tgh = {}
        for ch, value in other["kTGH"].items():
            for item in value.split():
                year, _, rank = item.partition(":")
                if year == "2013":
                    self.tgh[ch] = int(rank)
        self.traditional = {c: unihan_chars(v) for c, v in variants["kTraditionalVariant"].items()}
        self.simplified_of = {}  # simplified -> the characters that simplify to it
        for c, v in variants["kSimplifiedVariant"].items():
            for s in unihan_chars(v):
                if s != c:
                    self.simplified_of.setdefault(s, []).append(c)
        self.close = {}
        for field in ("kZVariant", "kSemanticVariant"):
            for c, v in variants[field].items():
                self.close.setdefault(c, []).extend(unihan_chars(v))
        for c, v in irg["kCompatibilityVariant"].items():
            for u in unihan_chars(v):
                self.close.setdefault(c, []).append(u)
                self.close.setdefault(u, []).append(c)
        self.s2t = read_opencc(["STCharacters"], workdir)
        self.t2jp = read_opencc(["JPVariants"], workdir)
        t2s = read_opencc(["TSCharacters"], workdir)
        for c, values in sorted(t2s.items()):
            for s in values:
                if s != c and c not in self.simplified_of.get(s, []):
                    self.simplified_of.setdefault(s, []).append(c)

        self.forward = {code: SPACES for code in all_codes(MAIN_ROWS)}
        self.jis_kanji = {}  # character -> game code, JIS X 0208 kanji only
        for code in all_codes(sorted(JIS_ROWS)):
            ch = game_char(code)
            if ch is not None and code >= FIRST_KANJI:
                self.jis_kanji[ch] = code

    def japanese(self, ch):
        return self.t2jp.get(ch, [])

    def forms(self, t):
        """Candidate game characters for the simplified character t, in two tiers."""
        first = list(self.japanese(t))
        for trad in self.s2t.get(t, []):
            first += self.japanese(trad)
        first += self.s2t.get(t, [])
        for trad in self.traditional.get(t, []):
            first += [trad] + self.japanese(trad)
        for trad in self.simplified_of.get(t, []):
            first += [trad] + self.japanese(trad)
        second = [v for base in [t] + first for v in self.close.get(base, [])]
        return [f for f in first if f != t], [f for f in second if f != t]

    def preference(self, ch, forms):
        # Where two forms rank alike, the dictionaries' order decides: 历 is 歷 before 曆.
        code = self.jis_kanji[ch]
        return (ch not in self.joyo, ch not in self.jinmeiyo, code >= FIRST_LEVEL2,
                forms.index(ch), code)

    def targets(self):
        """The characters our users type most, most common first."""
        level1 = sorted((rank, ch) for ch, rank in self.tgh.items() if rank <= 3500)
        order = [ch for _, ch in level1 if gbk_code(ch) is not None]
        seen = set(order)
        for lead in range(0xB0, 0xF8):
            for trail in range(0xA1, 0xFF):
                try:
                    ch = bytes([lead, trail]).decode("gb2312")
                except UnicodeDecodeError:
                    continue
                if ch not in seen:
                    seen.add(ch)
                    order.append(ch)
        return order

    def build(self):
        self.symbols()
        self.kanji()
        self.vendor()
        self.user_area()
        self.check_injective()

    def symbols(self):
        for code in all_codes(range(0x81, 0x85)):
            ch = game_char(code)
            if ch is None:
                continue
            candidates = [c for c in (GB2312_FORMS.get(ch), ch) if c is not None]
            codes = [g for g in map(gbk_code, candidates) if g is not None]
            codes.sort(key=lambda g: not is_gb2312(g))
            if codes:
                self.forward[code] = codes[0]

    def kanji(self):
        targets = self.targets()
        taken = {}  # game code -> the character it shows as
        # A target that the game can draw as itself keeps its own code, whatever comes later.
        for t in targets:
            if t in self.jis_kanji:
                taken[self.jis_kanji[t]] = t
        # Japanese and traditional forms go first for every target; only then do the looser
        # variant forms fill in, so a loose form never takes a code another target's real
        # form needs.
        placed = set(taken.values())
        for tier in (0, 1):
            for t in targets:
                if t in placed:
                    continue
                if t in OVERRIDES:
                    forms = [OVERRIDES[t]] if OVERRIDES[t] and tier == 0 else []
                else:
                    forms = self.forms(t)[tier]
                free = [f for f in dict.fromkeys(forms)
                        if f in self.jis_kanji and self.jis_kanji[f] not in taken]
                if free:
                    best = min(free, key=lambda f: self.preference(f, forms))
                    taken[self.jis_kanji[best]] = t
                    placed.add(t)
        for ch, code in self.jis_kanji.items():
            g = gbk_code(taken.get(code, ch))
            assert g is not None, f"{ch} has no GBK code"
            self.forward[code] = g

    def vendor(self):
        shown = set(self.forward.values())
        for code in all_codes(sorted(VENDOR_ROWS)):
            ch = game_char(code)
            g = gbk_code(ch) if ch is not None else None
            if g is not None and g not in shown:
                self.forward[code] = g
                shown.add(g)

    def user_area(self):
        for code in all_codes(USER_ROWS):
            self.forward[code] = user_area_gbk(code)

    def check_injective(self):
        seen = {}
        for code, g in sorted(self.forward.items()):
            if g != SPACES:
                assert g not in seen, f"{code:04X} and {seen[g]:04X} both show as {g:04X}"
                seen[g] = code

    def write(self, folder):
        for name, rows in (("jis2gbk.tbl", MAIN_ROWS), ("jis2gbk-addon.tbl", ADDON_ROWS)):
            data = bytearray()
            for code in all_codes(rows):
                data += self.forward[code].to_bytes(2, "big")
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)

    def report(self):
        reverse = {g: code for code, g in sorted(self.forward.items()) if g != SPACES}

        def typable(ch):
            g = gbk_code(ch)
            return g is not None and g in reverse

        gb2312 = [bytes([a, b]).decode("gb2312", "ignore") for a in range(0xB0, 0xF8)
                  for b in range(0xA1, 0xFF)]
        gb2312 = [c for c in gb2312 if c]
        level1 = [ch for ch, rank in self.tgh.items() if rank <= 3500]
        with open(os.path.join(HERE, "officer-names.txt"), encoding="utf-8") as f:
            names = [line.strip() for line in f if line.strip()]
        uses = collections.Counter(g for g in self.forward.values() if g != SPACES)
        shared = sum(n for n in uses.values() if n > 1)
        standard = set()
        for code in all_codes(sorted(JIS_ROWS)):
            ch = game_char(code)
            if ch is not None:
                standard |= {gbk_code(ch), gbk_code(GB2312_FORMS.get(ch, ch))}
        misplaced = sum(1 for g, code in reverse.items()
                        if (code >> 8 in VENDOR_ROWS or code >> 8 in USER_ROWS) and g in standard)
        print(f"typable GB2312 hanzi: {sum(map(typable, gb2312))} of {len(gb2312)}")
        print(f"typable kTGH 1-3500: {sum(map(typable, level1))} of {len(level1)}")
        print(f"historical names that round-trip: {sum(all(map(typable, n)) for n in names)}"
              f" of {len(names)}")
        print(f"game codes sharing a GBK code: {shared}")
        print(f"typed characters stored outside JIS X 0208 despite a standard form: {misplaced}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="folder that receives the two .tbl files")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        builder = Builder(workdir)
    builder.build()
    os.makedirs(args.output, exist_ok=True)
    builder.write(args.output)
    builder.report()
    return 0


if __name__ == "__main__":
    sys.exit(main())
