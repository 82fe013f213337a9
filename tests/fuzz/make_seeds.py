#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/<target>/.

The seeds are small, well-formed files of each format plus a few damaged
ones, so that the fuzzer starts from every branch of the readers:
  delivery       delivery files (ZIP, header member, 40-byte trailer)
  archive        backup archives (member blocks, directory, 36-byte trailer)
  import         import files (298 ';'-separated fields per line)
  cnae_search    a selector byte and a search text
  justification  justification texts
Run it from anywhere; it replaces the seed files it writes.
"""
import csv
import hashlib
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CORPUS = os.path.join(HERE, "corpus")

DIGEST_MASK = b"Qv24#pCk!ZnK@Trl7x"[:16]


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Delivery files --------------------------------------------------------------

def masked_md5(data):
    return bytes(a ^ b for a, b in zip(hashlib.md5(data).digest(), DIGEST_MASK))


def delivery(members, header_lines, trailer=True):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for name, data, method in members:
            info = zipfile.ZipInfo(name, date_time=(2025, 4, 30, 12, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
        header = None
        if header_lines is not None:
            header = "".join(line + "\r\n" for line in header_lines).encode("cp1252")
            info = zipfile.ZipInfo("_HDRFL__", date_time=(2025, 4, 30, 12, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, header)
    body = buffer.getvalue()
    if not trailer:
        return body
    return body + b"ZUNK_2.0" + masked_md5(body) + masked_md5(header or b"")


HEADER = ["VERSAO=1.01", "ANO=24", "CNPJ001=11222333000181", "RAZAO=EMPRESA DE TESTE LTDA"]
JSON = b'{"EMPRESA":"11222333","ANOPESQ":"2024","RAZAO":"EMPRESA DE TESTE LTDA"}\r\n'

write("delivery", "two_members.pck", delivery(
    [("InfCad.json", JSON * 4, zipfile.ZIP_DEFLATED), ("InfCad.idx", b"\x01\x02idx", zipfile.ZIP_STORED)],
    HEADER))
write("delivery", "no_header.pck", delivery([("InfEmp.json", JSON, zipfile.ZIP_DEFLATED)], None))
write("delivery", "empty_header.pck", delivery([("InfReg.json", JSON, zipfile.ZIP_STORED)], []))
write("delivery", "no_trailer.zip", delivery([("InfCad.json", JSON, zipfile.ZIP_DEFLATED)], HEADER, False))
write("delivery", "folder_member.pck", delivery([("../InfCad.json", JSON, zipfile.ZIP_STORED)], HEADER))
write("delivery", "short.pck", b"ZUNK_2.0" + bytes(31))


# Backup archives -------------------------------------------------------------

def short_string(text):
    data = text.encode("cp1252")[:255]
    return bytes([len(data)]) + data + bytes(255 - len(data))


def archive(members, compress_directory=True, options=0, paths=False):
    blocks = b""
    entries = b""
    for name, data, folder in members:
        packed = zlib.compress(data, 6)
        stored = len(packed) >= len(data)
        block = data if stored else packed
        entries += short_string(name) + (short_string(folder) if paths else bytes(256))
        entries += struct.pack("<IIII", len(data), len(block), len(blocks), zlib.crc32(data))
        entries += bytes([1 if stored else 0, 0 if stored else 2, 0, 0])
        blocks += block
    directory = zlib.compress(entries, 6) if compress_directory else entries
    body = blocks + directory
    trailer = struct.pack("<IIIII", 0, len(members), 1, len(directory), len(blocks))
    trailer += bytes([1 if compress_directory else 0, options]) + bytes(14)
    body_crc = zlib.crc32(body)
    return body + struct.pack("<I", body_crc) + trailer[4:]


TABLE = b"SQLite format 3\x00" + bytes(48) + b"InfCad" * 20
write("archive", "two_members.dat", archive([("InfCad.dat", TABLE, ""), ("InfCad.idx", b"ab", "")]))
write("archive", "raw_directory.dat", archive([("InfCad.json", JSON, "")], compress_directory=False))
write("archive", "check_crc.dat", archive([("InfEmp.json", JSON * 3, ""), ("vazio", b"", "")], options=1))
write("archive", "with_paths.dat", archive(
    [("InfReg.json", JSON, "/backup/2024/"), ("InfCad.json", JSON, "sub\\pasta\\")], options=3, paths=True))
write("archive", "empty.dat", archive([]))


# Import files ----------------------------------------------------------------

def cnpj_digits(base):
    digits = [int(c) for c in base]
    for n in (12, 13):
        total = sum(d * ((n - 1 - i) % 8 + 2) for i, d in enumerate(digits[:n]))
        digits.append(0 if total % 11 < 2 else 11 - total % 11)
    return "".join(str(d) for d in digits[12:])


with open(os.path.join(ROOT, "data", "reference", "T_DEF_INF.csv"), encoding="utf-8") as f:
    position = {row["CAMPO"]: int(row["POSICAO"]) for row in csv.DictReader(f)}


def import_line(values):
    fields = [""] * 298
    for column, value in values.items():
        fields[position[column] - 1] = value
    return ";".join(fields)


def company(root):
    return {
        "EMPRESA": root, "SEDE": "0001", "DVCNPJ": cnpj_digits(root + "0001"),
        "RAZAO": "Empresa de Teste Ltda", "NFANTEMP": "Teste",
        "SGLUFEMP": "SP", "NMUNEMP": "São Paulo", "NDISTREMP": "Moema",
        "DESC_LOG_EMP": "Rua", "NOMLOGEMP": "das Flores", "NUMLOGEMP": "100",
        "BAIRROEMP": "Moema", "CEPEMP": "04077000", "DDDEMP": "11", "TELEMP": "55551234",
        "UCALT": "0001", "DVUCALT": cnpj_digits(root + "0001"),
        "SGLUFUC": "DF", "NMUNUC": "Brasília", "NDISTRUC": "Taguatinga", "DESC_LOG_UC": "Quadra",
        "NUMLOGUC": "S/N", "CEPUC": "70000000", "DDDUC": "61",
        "SITCAD": "01", "MUDESTR": "00", "DATMES": "05", "DATANO": "2023",
        "SERVICO1": "programas", "PERC1": "100", "PERC2": "null",
        "CNAE": "6201", "DVCNAE": "5", "SIMPLES": "1", "MUDLOGEMP": "2", "MUDATIV": "1",
        "MUDANO": "2023", "OUTFORMASLIG": "00",
        "V0001": "1", "V0002": "2", "V0021": "100", "V0026": "10", "V0083": "5", "V0083A": "7",
        "V0076A1": "Outros serviços", "V0076B1": "9", "V0100": "1", "V0184": "1000",
    }


good = company("11222333")
write("import", "one_company.csv", (import_line(good) + "\r\n").encode("cp1252"))
restricted = dict(company("44555666"), V0022="1234,50", RAZAO="R" * 70, DVCNPJ="00",
                  SGLUFEMP="XX", MUDATIV="3", NUMLOGEMP="12A")
write("import", "two_companies_utf8.csv",
      import_line(good) + "\n" + import_line(restricted) + "\n")
write("import", "short_lines.csv", "1234567;0001;\r\n12345678;0001\r99887766\n;;;\n")
write("import", "empty.csv", b"")


# Search texts ----------------------------------------------------------------

for i, (selector, text) in enumerate([
        (3, "desenvolvimento de programas de computador"),
        (3, "serviços gerais"),
        (8 | 0, "transporte rodoviário de cargas"),
        (8 | 1, "software sob encomenda"),
        (8 | 2, "ção"),
        (4, "6201"),
        (8 | 4, "62 5"),
        (3, "aluguel de carros"),
]):
    write("cnae_search", "search_%d" % i, bytes([selector]) + text.encode("utf-8"))


# Justification texts -----------------------------------------------------------

for i, text in enumerate([
        "ok", "Conforme contabilidade", "  conforme   a contabilidade. ",
        "aaaa", "1111 vendas", "Aumento das vendas no período (2024): 12,5%",
        "ÑÇÃÉ çãé", "Redução do quadro de pessoal em março",
]):
    write("justification", "text_%d" % i, text)
