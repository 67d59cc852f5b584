#!/usr/bin/env python3
"""Writes a large valid structured master for the conversion benchmarks.

    make_master.py <megabytes> <output.sgm> [--seed N] [--mix NAME] [--reflow long|random] [--crlf]

Several sections, each with its header, approval date and the three PARTs;
titled paragraphs with nested subparagraphs, spec notes, options, fill-ins,
superscripts, character entities and standard designations, in English and
French.  Valid against kvt.dtd (beside it); the same seed writes the same
bytes.

--mix chooses what the paragraphs hold (default "standard", the mix above,
without tables or lists):
  paragraphs   long paragraphs of several hundred words over many lines
  short        many short texts: one to four words a subparagraph, short notes
  tables       a CALS table in every paragraph (title, widths, head, body)
  lists        ordered, unordered and definition lists (OL, UOL, DL, VARL)
  references   standard designations, standard, section and term references
  entities     French-heavy text, a character entity in most words
  mixed        all of the above, paragraph by paragraph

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
MIXES = ("standard", "paragraphs", "short", "tables", "lists", "references", "entities", "mixed")
BODIES = ("ASTM", "CSA", "ULC", "CGSB", "ANSI", "NFPA")
ENTITY_WORDS = ("&eacute;l&eacute;ment", "&agrave;", "pr&eacute;vu", "fen&ecirc;tre", "fa&ccedil;ade", "o&ugrave;",
                "tr&egrave;s", "&Eacute;TANCH&Eacute;IT&Eacute;", "ma&icirc;tre", "na&iuml;f", "20&deg;C",
                "&frac12;", "m&sup2;", "10&nbsp;mm", "&laquo;", "&raquo;", "c&oelig;ur", "No&euml;l")


def upper(text):
    """Upper case outside character entity references (their names are case-sensitive)."""
    return re.sub(r"(&[A-Za-z0-9]+;)|([^&]+)", lambda m: m.group(1) or m.group(2).upper(), text)


class Writer:
    def __init__(self, rng, mix="standard"):
        self.rng = rng
        self.mix = mix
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

    # ---------------------------------------------------------------- other mixes

    def reflowed(self, text):
        """Breaks a long text into lines of about 72 characters, as editors write them."""
        out, line = [], ""
        for word in text.split(" "):
            if line and len(line) + len(word) > 72:
                out.append(line)
                line = word
            else:
                line = line + " " + word if line else word
        out.append(line)
        return "\n".join(out)

    def long_subpara(self):
        r = self.rng
        eng = " ".join(self.english() for _ in range(r.randint(8, 20)))
        fr = " ".join(self.french() for _ in range(r.randint(8, 20)))
        self.put("<SubPara>\n<text><eng>" + self.reflowed(eng) + "</eng>\n<fr>" + self.reflowed(fr) +
                 "</fr></text>\n</SubPara>\n")

    def short_subpara(self):
        r = self.rng
        self.put("<SubPara><text><eng>" + self.words(ENGLISH_WORDS, r.randint(1, 4)).capitalize() + ".</eng><fr>" +
                 self.words(FRENCH_WORDS, r.randint(1, 4)).capitalize() + ".</fr></text></SubPara>\n")

    def short_note(self):
        r = self.rng
        self.put("<SpecNote><text><eng>" + self.words(ENGLISH_WORDS, r.randint(2, 5)).capitalize() +
                 ".</eng><fr>" + self.words(FRENCH_WORDS, r.randint(2, 5)).capitalize() + ".</fr></text></SpecNote>\n")

    def cell(self, pool, low, high):
        return self.words(pool, self.rng.randint(low, high))

    def table(self):
        r = self.rng
        cols = r.randint(2, 4)
        self.put("<table><tblttl><eng>" + self.cell(ENGLISH_WORDS, 1, 3).title() + "</eng><fr>" +
                 self.cell(FRENCH_WORDS, 1, 3).capitalize() + "</fr></tblttl>\n")
        self.put('<tgroup cols="%d">\n' % cols)
        widths = [r.choice((72, 96, 120, 144, 180, 216)) for _ in range(cols)]
        for c, w in enumerate(widths):
            self.put('<colspec colname="c%d" colwidth="%dpt">\n' % (c + 1, w))
        self.put("<thead><row>" + "".join("<entry><eng>" + self.cell(ENGLISH_WORDS, 1, 2).title() + "</eng><fr>" +
                                          self.cell(FRENCH_WORDS, 1, 2).capitalize() + "</fr></entry>"
                                          for _ in range(cols)) + "</row></thead>\n<tbody>\n")
        for _ in range(r.randint(3, 10)):
            cells = []
            for c in range(cols):
                eng = self.cell(ENGLISH_WORDS, 1, 6)
                if r.random() < 0.15:
                    eng += " to " + r.choice(STANDARDS)
                cells.append("<entry><eng>" + eng + "</eng><fr>" + self.cell(FRENCH_WORDS, 1, 6) + "</fr></entry>")
            self.put("<row>" + "".join(cells) + "</row>\n")
        self.put("</tbody></tgroup></table>\n")

    def item_text(self, low, high):
        return ("<eng>" + self.cell(ENGLISH_WORDS, low, high).capitalize() + ".</eng><fr>" +
                self.cell(FRENCH_WORDS, low, high).capitalize() + ".</fr>")

    def list_block(self):
        r = self.rng
        kind = r.choice(("OL", "OL", "UOL", "DL", "DL", "VARL"))
        self.put("<%s>\n" % kind)
        for _ in range(r.randint(2, 6)):
            if kind in ("OL", "UOL"):
                self.put("<LI>" + self.item_text(3, 25))
                if kind == "OL" and r.random() < 0.2:
                    self.put("<OL>" + "".join("<LI>" + self.item_text(2, 10) + "</LI>" for _ in range(2)) + "</OL>")
                self.put("</LI>\n")
            else:
                term = "VAR" if kind == "VARL" else "DT"
                self.put("<%s>%s</%s><DD>%s</DD>\n" % (term, self.item_text(1, 2), term, self.item_text(4, 30)))
        self.put("</%s>\n" % kind)

    def list_subpara(self):
        self.put("<SubPara>\n")
        self.text()
        self.list_block()
        self.put("</SubPara>\n")

    def reference_text(self, words):
        r = self.rng
        parts = []
        for _ in range(r.randint(2, 5)):
            parts.append(self.words(words, r.randint(2, 6)))
            pick = r.random()
            if pick < 0.45:
                parts.append(r.choice(STANDARDS))
            elif pick < 0.7:
                parts.append('<standref idref="%s">%s %d</standref>' % (r.choice(BODIES), r.choice(BODIES),
                                                                        r.randint(10, 9999)))
            elif pick < 0.9:
                number = "%02d %02d %02d" % (r.randint(1, 48), r.randint(0, 99), r.randint(10, 99))
                parts.append('<sectref rid="S%s">%s</sectref>' % (number.replace(" ", ""), number))
            else:
                parts.append('<termref rid="T%d">%s</termref>' % (r.randint(1, 999), r.choice(words)))
        return " ".join(parts).capitalize() + "."

    def reference_subpara(self):
        self.put("<SubPara>\n<text><eng>" + self.reference_text(ENGLISH_WORDS) + "</eng>\n<fr>" +
                 self.reference_text(FRENCH_WORDS) + "</fr></text>\n</SubPara>\n")

    def entity_subpara(self):
        r = self.rng
        fr = " ".join(r.choice(ENTITY_WORDS) if r.random() < 0.6 else r.choice(FRENCH_WORDS)
                      for _ in range(r.randint(10, 40)))
        eng = self.words(ENGLISH_WORDS, r.randint(5, 15)) + " at 20&deg;C, &frac12; &times; 10&nbsp;mm"
        self.put("<SubPara>\n<text><eng>" + eng.capitalize() + ".</eng>\n<fr>" + self.reflowed(fr.capitalize()) +
                 ".</fr></text>\n</SubPara>\n")

    def mixed_para(self, kind):
        r = self.rng
        title = self.words(ENGLISH_WORDS, r.randint(1, 3)).upper()
        self.put("<para>\n<title><eng>" + title + "</eng><fr>" + upper(self.words(FRENCH_WORDS, 2)) +
                 "</fr></title>\n")
        if kind == "mixed":
            kind = r.choice(MIXES[:-1])
        if kind == "standard":
            for _ in range(r.randint(2, 5)):
                self.subpara(1)
        elif kind == "paragraphs":
            for _ in range(r.randint(1, 3)):
                self.long_subpara()
        elif kind == "short":
            for _ in range(r.randint(5, 15)):
                if r.random() < 0.2:
                    self.short_note()
                self.short_subpara()
        elif kind == "tables":
            self.subpara(3)
            self.table()
        elif kind == "lists":
            for _ in range(r.randint(1, 3)):
                self.list_subpara()
        elif kind == "references":
            for _ in range(r.randint(2, 5)):
                self.reference_subpara()
        elif kind == "entities":
            for _ in range(r.randint(2, 5)):
                self.entity_subpara()
        self.put("</para>\n")

    def para(self, number):
        r = self.rng
        if self.mix != "standard":
            self.mixed_para(self.mix)
            return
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
    mix = argv[argv.index("--mix") + 1] if "--mix" in argv else "standard"
    if mix not in MIXES:
        sys.stderr.write("unknown mix %s (one of %s)\n" % (mix, ", ".join(MIXES)))
        return 2
    w = Writer(random.Random(seed), mix)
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
