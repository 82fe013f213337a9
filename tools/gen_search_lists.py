#!/usr/bin/env python3
"""Regenerates the plain data files of the CNAE search and of the
justification check in data/reference/ from their sources in
tools/reference_src/ (UTF-8):

  synonyms.txt              -> SrcSIN.dat    groups of synonymous words, one group a line
                                           (a member of several words joined by "_")
  generic_descriptions.txt  -> SrcReg.dat    rule lines "pattern ; text 1 ; text 2"
  generic_common.txt        -> srcjcomum.dat generic answers refused as justifications
  generic_justifications.txt-> srcjust.dat   generic justifications refused

The program reads these files as Windows-1252 text with CR LF line ends.
Synonym groups and justification lines are written in the normalised form
the program compares against (no accents; lower case words for the
synonyms, upper case for the justifications), so they are plain ASCII.
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "reference_src")
OUT = os.path.join(HERE, "..", "data", "reference")

STOP_WORDS = {"a", "e", "o", "c", "c/", "p", "p/", "ao", "os", "ou", "aos", "as", "na", "no",
              "da", "exclusive", "inclusive", "do", "das", "dos", "como", "em", "se", "sem",
              "por", "para", "etc", "que", "quando", "nao"}


def lines(name):
    with open(os.path.join(SRC, name), encoding="utf-8") as f:
        return [l.rstrip("\n") for l in f if l.strip()]


def write(name, rows):
    data = "".join(r + "\r\n" for r in rows).encode("cp1252")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    print(f"{name}: {len(rows)} lines")


def main():
    groups = lines("synonyms.txt")
    seen = set()
    for g in groups:
        # A member of several words is written with "_" between them
        # ("tecnologia_da_informacao"); the search finds it as those words in order.
        words = g.split(" ")
        assert all(re.fullmatch(r"[a-z0-9]+(_[a-z0-9]+)*", w) and w not in STOP_WORDS
                   for w in words), g
        # The search uses the first line holding a word: a word in two lines is a mistake.
        assert not seen & set(words), (g, seen & set(words))
        seen |= set(words)
    write("SrcSIN.dat", groups)

    rules = lines("generic_descriptions.txt")
    for r in rules:
        if r.startswith("//"):
            continue
        fields = [f.strip() for f in r.split(";")]
        assert len(fields) == 3 and all(fields), r
        words = fields[0].split(" ")
        assert all(re.fullmatch(r"[a-z0-9]+\*?", w) for w in words), r
        assert not any(w.rstrip("*") in STOP_WORDS for w in words), r
    write("SrcReg.dat", rules)

    for src, out in (("generic_common.txt", "srcjcomum.dat"),
                     ("generic_justifications.txt", "srcjust.dat")):
        rows = lines(src)
        assert len(rows) == len(set(rows)), src
        assert all(re.fullmatch(r"[A-Z0-9(),:]+( [A-Z0-9(),:]+)*", r) for r in rows), src
        write(out, rows)


if __name__ == "__main__":
    main()
