#!/usr/bin/env python3
"""Regenerates data/reference/Cnae.csv and data/reference/SrcCNAE.dat.

Sources in tools/reference_src/:
- cnae_classes.txt: the CNAE 2.0 classes with their official descriptions;
- cnae_subclasses_2_3.csv: the IBGE's CNAE 2.3 subclass table (columns
  secao, divisao, grupo, classe, subclasse "9999-9/99", denominacao), a public
  copy of the classification, see README "Reference data";
- cnae_wordings.txt: further descriptions of a class in the words respondents use.

Every subclass must belong to a class of cnae_classes.txt and carry that
class's check digit; the table must hold between 1,300 and 1,400 subclasses.

The check digit of a class d1 d2 d3 d4: r = (5*d1 + 4*d2 + 3*d3 + 2*d4) mod 11,
the digit is the r-th (from 0) of 1 1 0 9 8 7 6 5 4 3 2.

Cnae.csv: UTF-8, columns CNAE, DVCNAE, DSCCNAE (at most 100 characters).
SrcCNAE.dat: Windows-1252 text, CR LF line ends; per line "9999-9", a blank,
the description (at most 122 characters, the width of the search list). A
class's lines follow each other: first its official title, then the titles of
its subclasses, then the everyday wordings; a text already given for the class
(accents, case and blanks aside) is not repeated. A wording that a rule of
tools/reference_src/generic_descriptions.txt covers ("Serviços de informática")
is left out: it would be the best match of the generic description it repeats
and let that description through the activity chapter's check.
"""
import csv
import os
import re
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "reference_src")
OUT = os.path.join(HERE, "..", "data", "reference")

DIGITS = [1, 1, 0, 9, 8, 7, 6, 5, 4, 3, 2]

# Short forms of the official descriptions that do not fit a column
# ("n.e.a.": não especificados anteriormente).
SHORT = {
    "1629": "Fabricação de artefatos de madeira, palha, cortiça, vime e material trançado n.e.a., exceto móveis",
    "1741": "Fabricação de produtos de papel, cartolina, papel-cartão e papelão ondulado p/ comércio e escritório",
    "1749": "Fabricação de produtos de pastas celulósicas, papel, cartolina, papel-cartão e papelão ondulado n.e.",
    "2852": "Fabricação de outras máquinas e equipamentos para uso na extração mineral, exceto de petróleo",
    "3520": "Produção de gás; processamento de gás natural; distrib. de combustíveis gasosos por redes urbanas",
    "4612": "Repres. comerciais e agentes do comércio de combustíveis, minerais, produtos siderúrgicos e químicos",
    "4615": "Repres. comerciais e agentes do comércio de eletrodomésticos, móveis e artigos de uso doméstico",
    "4618": "Repres. comerciais e agentes do comércio especializado em produtos não especificados anteriormente",
    "4623": "Com. atacadista de animais vivos, alimentos p/ animais e matérias-primas agrícolas, exc. café e soja",
    "4645": "Comércio atacadista de instrumentos e materiais p/ uso médico, cirúrgico, ortopédico e odontológico",
    "4649": "Comércio atacadista de equipamentos e artigos de uso pessoal e doméstico não especificados ant.",
    "4662": "Com. atacadista de máquinas, equipamentos p/ terraplenagem, mineração e construção; partes e peças",
    "4664": "Comércio atacadista de máquinas, aparelhos e equip. p/ uso odonto-médico-hospitalar; partes e peças",
    "4669": "Comércio atacadista de máquinas, aparelhos e equipamentos não especificados ant.; partes e peças",
    "4679": "Com. atacadista espec. de materiais de construção n.e.a. e de materiais de construção em geral",
    "4693": "Com. atacadista de mercadorias em geral, sem predominância de alimentos ou de insumos agropecuários",
    "4711": "Com. varejista de mercadorias em geral, predom. de prod. alimentícios - hipermercados, supermercados",
    "4712": "Com. varejista de mercadorias em geral, predom. alimentícios - minimercados, mercearias e armazéns",
    "4729": "Com. varejista de prod. alimentícios em geral ou espec. em alimentícios n.e.a.; produtos do fumo",
    "4757": "Com. varejista de peças e acessórios p/ aparelhos eletroeletrônicos domésticos, exceto informática",
    "4921": "Transp. rodoviário coletivo de passageiros, com itinerário fixo, municipal e em região metropolitana",
    "4922": "Transp. rodov. coletivo passageiros, itinerário fixo, intermunicipal, interestadual e internacional",
    "4929": "Transp. rodov. coletivo de passageiros sob regime de fretamento e outros transp. rodoviários n.e.a.",
    "6629": "Ativ. auxiliares dos seguros, da previdência complementar e dos planos de saúde não espec. ant.",
    "8711": "Assistência a idosos, deficientes físicos, imunodeprimidos e convalescentes em residências coletivas",
    "8720": "Assistência psicossocial e à saúde a portadores de distúrbios psíquicos, def. mental e dep. química",
    "9102": "Ativ. de museus e de exploração, restauração artística e conservação de lugares e prédios históricos",
    "9103": "Ativ. de jardins botânicos, zoológicos, parques nacionais, reservas ecológicas e áreas de proteção",
    "9529": "Reparação e manutenção de objetos e equipamentos pessoais e domésticos não especificados ant.",
}


# Short forms of the subclass titles longer than the search list's 122 characters.
SUB_SHORT = {
    "0729-4/05": "Beneficiamento de minérios de cobre, chumbo, zinco e outros minerais metálicos não ferrosos não especificados ant.",
    "1749-4/00": "Fabricação de produtos de pastas celulósicas, papel, cartolina, papel-cartão e papelão ondulado não especificados ant.",
    "2852-6/00": "Fabricação de outras máquinas e equipamentos para uso na extração mineral, peças e acessórios, exceto extração de petróleo",
    "3250-7/04": "Fabricação de aparelhos e utensílios para correção de defeitos físicos e aparelhos ortopédicos, exceto sob encomenda",
    "4632-0/03": "Comércio atacadista de cereais e leguminosas beneficiados, farinhas, amidos e féculas, com fracionamento e acondicionam.",
    "4649-4/09": "Comércio atacadista de produtos de higiene, limpeza e conservação domiciliar, com fracionamento e acondicionamento",
    "4681-8/01": "Comércio atacadista de álcool carburante, biodiesel, gasolina e derivados de petróleo, exceto lubrificantes, não por TRR",
    "4712-1/00": "Comércio varejista de mercadorias em geral, predominância de produtos alimentícios - minimercados, mercearias e armazéns",
    "4729-6/99": "Comércio varejista de produtos alimentícios em geral ou especializado em produtos alimentícios não especificados ant.",
    "4757-1/00": "Comércio varejista de peças e acessórios para aparelhos eletroeletrônicos domésticos, exceto informática e comunicação",
    "5022-0/02": "Transporte por navegação interior de passageiros em linhas regulares, intermunicipal, interestadual e internacional",
    "8720-4/99": "Assistência psicossocial e à saúde a portadores de distúrbios psíquicos, deficiência mental e dependência química n.e.a.",
}

# Slips of the copy that the official table does not have.
SUB_FIX = [("desing", "design"), ("Desing", "Design")]


def check_digit(code):
    r = sum(int(d) * w for d, w in zip(code, (5, 4, 3, 2))) % 11
    return str(DIGITS[r])


def fit(code, text, width):
    if len(text) > width:
        text = SHORT[code]
    assert len(text) <= width, (width, code, text)
    return text


def read_list(name):
    out = []
    with open(os.path.join(SRC, name), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            code, text = line[:4], line[5:].strip()
            assert re.fullmatch(r"\d{4}", code) and line[4] == " " and text, line
            out.append((code, text))
    return out


def read_subclasses(known):
    """The subclasses as (class, text) pairs, checked against the classes."""
    out = []
    seen = set()
    with open(os.path.join(SRC, "cnae_subclasses_2_3.csv"), encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            sub = row["subclasse"].strip()
            assert re.fullmatch(r"\d{4}-\d/\d{2}", sub), sub
            assert sub not in seen, sub
            seen.add(sub)
            code, dv = sub[:4], sub[5]
            assert code in known, f"{sub}: no class {code}"
            assert dv == check_digit(code), f"{sub}: check digit of {code} is {check_digit(code)}"
            text = " ".join(row["denominacao"].split())
            for wrong, right in SUB_FIX:
                text = text.replace(wrong, right)
            if len(text) > 122:
                text = SUB_SHORT[sub]
            assert text and len(text) <= 122, (sub, text)
            out.append((code, text))
    assert 1300 <= len(out) <= 1400, len(out)
    return out


def text_key(text):
    folded = unicodedata.normalize("NFKD", text.lower())
    folded = "".join(c for c in folded if not unicodedata.combining(c))
    return " ".join(re.sub(r"[^0-9a-z]+", " ", folded).split())


STOP_WORDS = {"a", "e", "o", "c", "c/", "p", "p/", "ao", "os", "ou", "aos", "as", "na", "no",
              "da", "exclusive", "inclusive", "do", "das", "dos", "como", "em", "se", "sem",
              "por", "para", "etc", "que", "quando", "nao"}


def singular(w):
    """The program's singular form of a normalised word (base/normalizer.cpp)."""
    if len(w) < 4 or not re.fullmatch(r"[a-z]+", w):
        return w
    for tail, to in (("oes", "ao"), ("aes", "ao"), ("ais", "al"), ("eis", "el"), ("ois", "ol"),
                     ("uis", "ul")):
        if w.endswith(tail):
            return w[:-3] + to
    if w[-3:] in ("res", "zes", "ses"):
        return w[:-2]
    if w.endswith("ns"):
        return w[:-2] + "m"
    if w.endswith("s") and not w.endswith("ss"):
        w = w[:-1]
    if len(w) >= 4 and w[-2:] in ("re", "ze", "se"):
        w = w[:-1]
    return w


def search_text(text):
    """The program's search form of a description (normalizeText, then singulars)."""
    folded = unicodedata.normalize("NFKD", text.lower())
    folded = "".join(c for c in folded if not unicodedata.combining(c))
    pieces = [p for p in folded.split(" ") if p not in STOP_WORDS]
    words = re.sub(r"[^0-9a-z]", " ", " ".join(pieces)).split()
    return " ".join(singular(w) for w in words)


def generic_rules():
    """The patterns of the rules that call a description too generic (SrcReg)."""
    out = []
    with open(os.path.join(SRC, "generic_descriptions.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            words = []
            for w in line.split(";")[0].split():
                stem = re.match(r"[^*']*", w).group(0)
                words.append(r"\b" + singular(stem) + w[len(stem):].replace("*", r"\w*")
                             .replace("'", r"\w*") + r"\b")
            out.append(re.compile(" ".join(words)))
    return out


def too_generic(text, rules):
    """Whether a rule covers the whole description, as the activity chapter checks it: such
    a wording would be the search's best match and let the generic description through."""
    key = search_text(text)
    for rule in rules:
        m = rule.search(key)
        if m and not key.replace(m.group(0), "", 1).strip():
            return True
    return False


def main():
    classes = read_list("cnae_classes.txt")
    codes = [c for c, _ in classes]
    assert len(codes) == len(set(codes)) and codes == sorted(codes)
    wordings = read_list("cnae_wordings.txt")
    known = set(codes)
    for code, _ in wordings:
        assert code in known, code
    # A wording that is itself too generic ("Serviços de informática") would be accepted
    # as the best match of the generic description it repeats; such wordings are left out.
    rules = generic_rules()
    generic = [(c, t) for c, t in wordings if too_generic(t, rules)]
    for c, t in generic:
        print(f"left out, too generic: {c} {t}")
    wordings = [w for w in wordings if w not in generic]

    with open(os.path.join(OUT, "Cnae.csv"), "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["CNAE", "DVCNAE", "DSCCNAE"])
        for code, text in classes:
            w.writerow([code, check_digit(code), fit(code, text, 100)])

    subclasses = read_subclasses(known)
    lines = []
    counts = {"sub": 0, "wording": 0}
    for code, title in classes:
        given = set()

        def add(text, kind=None):
            key = text_key(text)
            if key in given:
                return
            given.add(key)
            lines.append(f"{code}-{check_digit(code)} {text}")
            if kind:
                counts[kind] += 1

        add(fit(code, title, 122))
        for c, t in subclasses:
            if c == code:
                add(t, "sub")
        for c, t in wordings:
            if c == code:
                assert len(t) <= 122, (c, t)
                add(t, "wording")
    data = "".join(l + "\r\n" for l in lines).encode("cp1252")
    with open(os.path.join(OUT, "SrcCNAE.dat"), "wb") as f:
        f.write(data)
    print(f"Cnae.csv: {len(classes)} classes; {len(subclasses)} subclasses; "
          f"SrcCNAE.dat: {len(lines)} lines ({counts['sub']} subclass titles, "
          f"{counts['wording']} wordings)")


if __name__ == "__main__":
    main()
