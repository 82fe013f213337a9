#!/usr/bin/env python3
"""Regenerates data/reference/T_DEF_INF.csv, the layout of the questionnaire
import file: one row per position of a line (298), in field order.

TIPO "S" for a text column, "F" for a number; TAMANHO is the text column's
size, read from src/data/schema.cpp (0 for numbers); IND_SONUMEROS 1 for
texts made of digits only; IND_VALIDACAO the content check of the import.
"""
import csv
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")


def v(n, suffix=""):
    return f"V{n:04d}{suffix}"


def vrange(a, b):
    return [v(n) for n in range(a, b + 1)]


# (first position, fields) in file order.
GROUPS = [
    (1, ["EMPRESA", "SEDE", "DVCNPJ"]),
    (4, ["RAZAO", "NFANTEMP"]),
    (6, ["SGLUFEMP", "NMUNEMP", "NDISTREMP", "DESC_LOG_EMP", "NOMLOGEMP", "NUMLOGEMP",
         "COMPLEMP", "BAIRROEMP", "CEPEMP", "DDDEMP", "TELEMP", "RAMALEMP", "EMAILEMP"]),
    (19, ["UCALT", "DVUCALT"]),
    (21, ["SGLUFUC", "NMUNUC", "NDISTRUC", "DESC_LOG_UC", "NOMLOGUC", "NUMLOGUC", "COMPLUC",
          "BAIRROUC", "CEPUC", "DDDUC", "TELUC", "RAMALUC", "NRESPUC", "CARGORESPUC",
          "DDDRESPUC", "TELRESPUC", "RAMALRESPUC", "EMAILUC"]),
    (39, ["SITCAD", "MUDESTR", "DATMES", "DATANO", "RAIZLIG", "SUFLIG", "DVLIG"]),
    (46, ["SERVICO1", "PERC1", "SERVICO2", "PERC2", "SERVICO3", "PERC3"]),
    (52, ["CNAE", "DVCNAE", "SIMPLES", "SITE", "MUDLOGEMP", "MUDLOGUC"]),
    (58, ["RAZAO_ANT", "DATIVEMP_ANT", "MUDRAZAOEMP", "DRAZAO_ANT"]),
    (62, ["RAIZLIG1", "SUFLIG1", "DVLIG1", "RAIZLIG2", "SUFLIG2", "DVLIG2"]),
    (68, ["MUDATIV", "MUDANO", "DESCATIV"]),
    (71, vrange(1, 4) + vrange(6, 9) + vrange(11, 14) + vrange(16, 19)),
    (87, ["V0021", "V0021A"] + vrange(22, 27)),
    (95, vrange(29, 34) + ["V035A"] + vrange(36, 38)),
    (105, vrange(39, 47) + ["V0047A"]),
    (115, ["V0049", "V0049A"] + vrange(50, 54) + ["V0054A"]),
    (123, ["V0056", "V0056A"] + vrange(57, 74) + ["V0074A", "V0074B", "V0075", "V0075B", "V0076"]),
    (148, ["V0076A1", "V0076B1", "V0076A2", "V0076B2", "V0076A3", "V0076B3"]),
    (154, ["V0078", "V0079", "V0080", "V0080A", "V0081"]),
    (159, vrange(83, 86)),
    (163, ["V0088", "V0089", "V0090", "V0090A", "V0091", "V0092"]),
    (169, ["V0094", "V0095", "V0096", "V0096A", "V0097", "V0098"]),
    (175, ["V0212", "V0213"]),
    (177, vrange(227, 230)),
    (181, vrange(232, 237)),
    (187, ["V0239", "V0240"]),
    (189, vrange(100, 126)),
    (216, vrange(128, 154)),
    (243, vrange(156, 182)),
    (270, vrange(184, 210)),
    (297, ["OUTFORMASLIG"]),
    (298, ["V0083A"]),
]

DIGITS_ONLY = {
    "EMPRESA", "SEDE", "DVCNPJ", "CEPEMP", "DDDEMP", "TELEMP", "RAMALEMP", "UCALT",
    "DVUCALT", "CEPUC", "DDDUC", "TELUC", "RAMALUC", "DDDRESPUC", "TELRESPUC",
    "RAMALRESPUC", "SITCAD", "MUDESTR", "DATMES", "DATANO", "RAIZLIG", "SUFLIG", "DVLIG",
    "CNAE", "DVCNAE", "SIMPLES", "MUDLOGEMP", "MUDLOGUC", "MUDRAZAOEMP", "RAIZLIG1",
    "SUFLIG1", "DVLIG1", "RAIZLIG2", "SUFLIG2", "DVLIG2", "MUDATIV", "MUDANO",
    "OUTFORMASLIG",
}

CHECKS = {
    "SEDE": "SUFIXO", "UCALT": "SUFIXO",
    "DVCNPJ": "DVCNPJ", "DVUCALT": "DVCNPJ",
    "SGLUFEMP": "SIGLAUF", "SGLUFUC": "SIGLAUF",
    "NMUNEMP": "MUNICIPIO", "NMUNUC": "MUNICIPIO",
    "NDISTREMP": "DISTRITO", "NDISTRUC": "DISTRITO",
    "DESC_LOG_EMP": "LOGRADOURO", "DESC_LOG_UC": "LOGRADOURO",
    "CEPEMP": "CEP", "CEPUC": "CEP",
    "DDDEMP": "DDD", "DDDUC": "DDD", "DDDRESPUC": "DDDGERAL",
    "SITCAD": "SITCAD", "MUDESTR": "MUDESTR", "OUTFORMASLIG": "OUTFORMLIG",
    "DATMES": "DATMES", "DATANO": "DATANO", "MUDANO": "DATANO",
    "CNAE": "CNAE", "DVCNAE": "DVCNAE", "SIMPLES": "SIMPLES",
    "MUDLOGEMP": "FAIXA_1-3", "MUDLOGUC": "FAIXA_1-3",
    "MUDRAZAOEMP": "FAIXA_1-2", "MUDATIV": "FAIXA_1-2",
}


def text_sizes():
    with open(os.path.join(ROOT, "src", "data", "schema.cpp"), encoding="utf-8") as f:
        src = f.read()
    return {m.group(1): int(m.group(2)) for m in re.finditer(r'text\("(\w+)",\s*(\d+)', src)}


def main():
    sizes = text_sizes()
    rows = []
    for first, fields in GROUPS:
        assert first == len(rows) + 1, (first, len(rows))
        for name in fields:
            is_text = name in sizes
            rows.append([len(rows) + 1, "S" if is_text else "F", sizes.get(name, 0), name,
                         1 if name in DIGITS_ONLY else 0, CHECKS.get(name, "")])
            assert is_text or name.startswith("V") or name.startswith("PERC"), name
    assert len(rows) == 298
    assert DIGITS_ONLY <= {r[3] for r in rows} and set(CHECKS) <= {r[3] for r in rows}
    out = os.path.join(ROOT, "data", "reference", "T_DEF_INF.csv")
    with open(out, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["POSICAO", "TIPO", "TAMANHO", "CAMPO", "IND_SONUMEROS", "IND_VALIDACAO"])
        w.writerows(rows)
    print(f"{out}: {len(rows)} positions")


if __name__ == "__main__":
    main()
