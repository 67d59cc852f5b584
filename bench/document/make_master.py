#!/usr/bin/env python3
"""Writes a large valid structured master for the conversion benchmarks.

    make_master.py <megabytes> <output.sgm> [--seed N] [--reflow long|random] [--crlf]

Several sections, each with its header, approval date and the three PARTs;
titled paragraphs with nested subparagraphs, spec notes, options, fill-ins,
superscripts, character entities and standard designations, in English and
French.  Valid against kvt.dtd (beside it); the same seed writes the same
bytes.  No tables or lists.

For reader tests the same text can be laid out otherwise: --reflow long
joins most lines into lines of several kilobytes, --reflow random breaks
lines at random places (inside tags and words too, so the text is then no
longer the same document), --crlf ends lines with CR LF.
"""
import random
import re
import sys

ENGLISH_WORDS = ("provide install gypsum board steel studs framing fasteners joint compound tape "
                 "sealant acoustic insulation corner bead trim accessories to the requirements of "
                 "manufacturer written instructions and as indicated on drawings in accordance with "
                 "approved submittals at locations shown with tolerances not exceeding").split()
FRENCH_WORDS = ("fournir installer plaques de pl&acirc;tre montants en acier ossature fixations "
                "compos&eacute; &agrave; joints ruban produit d'&eacute;tanch&eacute;it&eacute; "
                "isolant acoustique baguette d'angle selon les exigences du fabricant et les "
                "instructions &eacute;crites aux endroits indiqu&eacute;s sur les dessins").split()
STANDARDS = ("ASTM C1396", "ASTM C840", "CAN/CSA-A23.1-04", "CSA G40.21", "CAN/ULC-S102",
             "ASTM C 90", "CAN/CGSB-51.34", "ASTM A653/A653M")
PARTS = ("general", "products", "execution")


def upper(text):
    """Upper case outside character entity references (their names are case-sensitive)."""
    return re.sub(r"(&[A-Za-z0-9]+;)|([^&]+)", lambda m: m.group(1) or m.group(2).upper(), text)


class Writer:
    def __init__(self, rng):
        self.rng = rng
        self.out = []
        self.size = 0

    def put(self, text):
        self.out.append(text)
        self.size += len(text)

    def words(self, pool, count):
        return " ".join(self.rng.choice(pool) for _ in range(count))

    def english(self):
        r = self.rng
        s = self.words(ENGLISH_WORDS, r.randint(8, 30)).capitalize()
        if r.random() < 0.5:
            s += " to " + r.choice(STANDARDS)
        if r.random() < 0.3:
            s += " in thickness of <options>12.7 mm</options> <options>15.9 mm</options>"
        if r.random() < 0.2:
            s += ", installed at 20<sup>o</sup>C"
        if r.random() < 0.2:
            s += " and as scheduled <empty>"
        return s + "."

    def french(self):
        r = self.rng
        s = self.words(FRENCH_WORDS, r.randint(8, 30)).capitalize()
        if r.random() < 0.5:
            s += " conformes &agrave; la norme " + r.choice(STANDARDS)
        if r.random() < 0.3:
            s += ", d'&eacute;paisseur <options>12,7 mm</options>"
        return s + "."

    def text(self):
        # Long runs go over several lines, as editors write them.
        eng = self.english()
        if self.rng.random() < 0.3:
            eng += "\n" + self.english()
        self.put("<text><eng>" + eng + "</eng>\n<fr>" + self.french() + "</fr></text>\n")

    def subpara(self, depth):
        r = self.rng
        self.put('<SubPara privpub="private">\n' if r.random() < 0.1 else "<SubPara>\n")
        self.text()
        if depth < 3 and r.random() < 0.3:
            for _ in range(r.randint(1, 3)):
                self.subpara(depth + 1)
        self.put("</SubPara>\n")

    def note(self):
        self.put("<SpecNote>\n<text><eng>" + self.english() + "</eng><fr>" + self.french() + "</fr></text>\n"
                 "</SpecNote>\n")

    def para(self, number):
        r = self.rng
        title = self.words(ENGLISH_WORDS, r.randint(1, 3)).upper()
        self.put("<para>\n<title><eng>" + title + "</eng><fr>" + upper(self.words(FRENCH_WORDS, 2)) +
                 "</fr></title>\n")
        if r.random() < 0.25:
            self.note()
        for _ in range(r.randint(2, 5)):
            self.subpara(1)
        if r.random() < 0.15:
            self.note()
        self.put("</para>\n")

    def section(self, index):
        r = self.rng
        number = "%02d %02d %02d" % (1 + index // 100 % 48, index % 100, r.randint(10, 99))
        ident = "S" + number.replace(" ", "")
        year = r.randint(2000, 2007)
        self.put('<sect id="%s">\n<header>\n<no>%s</no>\n<title><eng>%s</eng><fr>%s</fr></title>\n</header>\n'
                 "<sectcon>\n<aprvldt>%d-%02d-%02d</aprvldt>\n"
                 % (ident, number, self.words(ENGLISH_WORDS, 3).title(), self.words(FRENCH_WORDS, 3).capitalize(),
                    year, r.randint(1, 12), r.randint(1, 28)))
        if r.random() < 0.5:
            self.note()
        for part in PARTS:
            self.put("<%s>\n" % part)
            for p in range(r.randint(2, 4)):
                self.para(p)
            self.put("</%s>\n" % part)
        self.put("</sectcon>\n</sect>\n")


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    target = int(float(argv[1]) * 1024 * 1024)
    seed = int(argv[argv.index("--seed") + 1]) if "--seed" in argv else 1
    w = Writer(random.Random(seed))
    w.put('<!DOCTYPE kvt SYSTEM "kvt.dtd">\n<kvt>\n')
    index = 0
    while w.size < target:
        w.section(index)
        index += 1
    w.put("</kvt>\n")
    text = "".join(w.out)
    reflow = argv[argv.index("--reflow") + 1] if "--reflow" in argv else None
    rng = random.Random(seed + 1000)
    if reflow == "long":
        lines = text.split("\n")
        text = "".join(l + ("\n" if rng.random() < 0.02 else " ") for l in lines)
    elif reflow == "random":
        pieces, at = [], 0
        while at < len(text):
            step = rng.randint(1, 400)
            pieces.append(text[at:at + step])
            at += step
        text = "\n".join(pieces)
    if "--crlf" in argv:
        text = text.replace("\n", "\r\n")
    with open(argv[2], "w", encoding="ascii", newline="") as f:
        f.write(text)
    sys.stderr.write("%s: %d bytes, %d sections\n" % (argv[2], w.size, index))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
