#!/usr/bin/env python3
"""Regenerates data/reference/v_cep.csv: CEP ranges of municipalities
(cepini, cepfin as 8 digits, munic = 2-digit state code + 5-digit
municipality code, looked up by name in municipios.csv).

Covers every state capital and a few large municipalities whose ranges are
well established; each range lies inside its state's CEP ranges.
"""
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))
REF = os.path.join(HERE, "..", "data", "reference")

# state code, municipality, ranges of 5-digit CEP prefixes (inclusive)
RANGES = [
    ("11", "Porto Velho", [("76800", "76834")]),
    ("12", "Rio Branco", [("69900", "69923")]),
    ("13", "Manaus", [("69000", "69099")]),
    ("14", "Boa Vista", [("69300", "69339")]),
    ("15", "Belém", [("66000", "66999")]),
    ("16", "Macapá", [("68900", "68914")]),
    ("17", "Palmas", [("77000", "77249")]),
    ("21", "São Luís", [("65000", "65109")]),
    ("22", "Teresina", [("64000", "64099")]),
    ("23", "Fortaleza", [("60000", "61599")]),
    ("24", "Natal", [("59000", "59139")]),
    ("25", "João Pessoa", [("58000", "58099")]),
    ("26", "Recife", [("50000", "52999")]),
    ("27", "Maceió", [("57000", "57099")]),
    ("28", "Aracaju", [("49000", "49099")]),
    ("29", "Salvador", [("40000", "42599")]),
    ("31", "Belo Horizonte", [("30000", "31999")]),
    ("32", "Vitória", [("29000", "29099")]),
    ("33", "Rio de Janeiro", [("20000", "23799")]),
    ("33", "Niterói", [("24000", "24399")]),
    ("33", "São Gonçalo", [("24400", "24799")]),
    ("35", "São Paulo", [("01000", "05999"), ("08000", "08499")]),
    ("35", "Osasco", [("06000", "06299")]),
    ("35", "Guarulhos", [("07000", "07399")]),
    ("35", "Santo André", [("09000", "09299")]),
    ("35", "Mauá", [("09300", "09399")]),
    ("35", "São Caetano do Sul", [("09500", "09599")]),
    ("35", "São Bernardo do Campo", [("09600", "09899")]),
    ("35", "Diadema", [("09900", "09999")]),
    ("35", "Santos", [("11000", "11099")]),
    ("35", "Campinas", [("13000", "13139")]),
    ("41", "Curitiba", [("80000", "82999")]),
    ("42", "Florianópolis", [("88000", "88099")]),
    ("43", "Porto Alegre", [("90000", "91999")]),
    ("50", "Campo Grande", [("79000", "79124")]),
    ("51", "Cuiabá", [("78000", "78109")]),
    ("52", "Goiânia", [("74000", "74899")]),
    ("53", "Brasília", [("70000", "72799"), ("73000", "73699")]),
]


def main():
    with open(os.path.join(REF, "municipios.csv"), encoding="utf-8") as f:
        codes = {(r["UF"], r["DSCMUNIC"]): r["CODMUNIC"] for r in csv.DictReader(f)}
    rows = []
    for uf, name, ranges in RANGES:
        munic = uf + codes[(uf, name)]
        rows += [(lo + "000", hi + "999", munic) for lo, hi in ranges]
    rows.sort()
    for a, b in zip(rows, rows[1:]):
        assert a[1] < b[0], (a, b)
    with open(os.path.join(REF, "v_cep.csv"), "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["cepini", "cepfin", "munic"])
        w.writerows(rows)
    print(f"v_cep.csv: {len(rows)} ranges")


if __name__ == "__main__":
    main()
