#!/usr/bin/env python3
"""Regenerates data/reference/distritos.csv and data/reference/v_bairro.csv
from tools/reference_src/districts_neighbourhoods.txt.

distritos: UF, CODMUNIC, CODDISTRITO, DSCDISTRITO (official spelling).
v_bairro: CODUF, CODMUNIC, DIST (the district's code), SETOR (3 digits,
numbered per municipality in the order of district and name) and BAIRRO
(upper case, as the registration chapter stores neighbourhood names).
"""
import csv
import os
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "reference")

CAPITALS = {"1501402", "2304400", "2507507", "2611606", "2927408", "3106200", "3304557",
            "3550308", "4106902", "4314902", "5208707", "5300108"}


def plain(text):
    return "".join(c for c in unicodedata.normalize("NFD", text)
                   if unicodedata.category(c) != "Mn").casefold()


def main():
    districts, hoods = [], {}
    munic = dist = None
    with open(os.path.join(HERE, "reference_src", "districts_neighbourhoods.txt"),
              encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            tag, rest = line[0], line[2:].strip()
            if tag == "@":
                uf, code, _name = rest.split(" ", 2)
                munic = (uf, code)
                assert munic not in hoods, munic
                hoods[munic] = []
            elif tag == "=":
                dist, name = rest.split(" ", 1)
                assert len(dist) == 2 and dist.isdigit() and len(name) <= 45, line
                districts.append((*munic, dist, name))
            elif tag == ">":
                for name in rest.split(";"):
                    name = name.strip().upper()
                    assert name and len(name) <= 60, line
                    hoods[munic].append((dist, name))
            else:
                raise ValueError(line)
    assert {uf + code for uf, code in hoods} == CAPITALS
    # One name per district and municipality: look-ups go by name.
    for key, items in hoods.items():
        names = [plain(n) for _, n in items]
        assert len(names) == len(set(names)), [n for n in names if names.count(n) > 1]
    sp = [d for d in districts if d[:2] == ("35", "50308")]
    assert len(sp) == 96 and [d[2] for d in sp] == [f"{i:02d}" for i in range(1, 97)]
    assert [plain(d[3]) for d in sp] == sorted(plain(d[3]) for d in sp)

    with open(os.path.join(OUT, "distritos.csv"), "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["UF", "CODMUNIC", "CODDISTRITO", "DSCDISTRITO"])
        w.writerows(sorted(districts))
    count = 0
    with open(os.path.join(OUT, "v_bairro.csv"), "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["CODUF", "CODMUNIC", "DIST", "SETOR", "BAIRRO"])
        for (uf, code), items in sorted(hoods.items()):
            items = sorted(items, key=lambda i: (i[0], plain(i[1])))
            for n, (dist, name) in enumerate(items, 1):
                w.writerow([uf, code, dist, f"{n:03d}", name])
            count += len(items)
    print(f"distritos.csv: {len(districts)} districts; v_bairro.csv: {count} neighbourhoods")


if __name__ == "__main__":
    main()
