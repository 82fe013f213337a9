#!/usr/bin/env python3
"""Times the questionnaire import against the sqlite3 shell.

Generates an import file of N companies (default 10,000) laid out by the
shipped T_DEF_INF table, prepares a fresh data folder with `qov init`, times
`qov import FILE` (log to a file), and times the sqlite3 shell inserting the
same three rows per company, one transaction per company:

  sqlite3 1 file     the three tables in one plain database file
  sqlite3 3 files    one plain file per table, attached to an in-memory main
                     database as the program's table store does
  sqlcipher 3 files  the same with encrypted files (a bench key)

Usage: bench/import_bench.py [--build build] [--companies 10000] [--dir /dev/shm]
       [--baselines "sqlite3 1 file,sqlite3 3 files,sqlcipher 3 files"]
The folder decides what a commit costs: on tmpfs the figures compare the
work of the programs, on a disk they are dominated by the flushes. Elapsed
and CPU time are both shown: on a shared machine the CPU time is the steadier.
"""
import argparse
import csv
import os
import random
import resource
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")

# (UF, municipality, district, neighbourhood, CEP, DDD, street type), all found
# in the shipped reference data.
PLACES = [
    ("SP", "São Paulo", "Moema", "Moema", "04077000", "11", "Rua"),
    ("PE", "Recife", "Recife", "Boa Viagem", "51020000", "81", "Avenida"),
    ("SP", "Campinas", "", "Centro", "13010000", "19", "Rua"),
    ("DF", "Brasília", "Plano Piloto", "Asa Sul", "70000000", "61", "Quadra"),
    ("GO", "Goiânia", "Goiânia", "Setor Bueno", "74000000", "62", "Avenida"),
    ("RO", "Alta Floresta D'Oeste", "", "Centro", "76954000", "69", "Rua"),
    ("MG", "Belo Horizonte", "", "Savassi", "30140000", "31", "Rua"),
    ("BA", "Salvador", "", "Barra", "40140000", "71", "Avenida"),
]


def cnpj_digits(base):
    digits = base
    for n in (12, 13):
        s = sum(int(digits[i]) * ((n - 1 - i) % 8 + 2) for i in range(n))
        digits += str(0 if s % 11 < 2 else 11 - s % 11)
    return digits[12:]


def read_layout():
    with open(os.path.join(ROOT, "data", "reference", "T_DEF_INF.csv"), encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    rows.sort(key=lambda r: int(r["POSICAO"]))
    return rows


def company(i, layout, rnd):
    root = f"{10000000 + i}"
    emp = PLACES[i % len(PLACES)]
    uc = PLACES[(i * 7 + 3) % len(PLACES)]
    text = {
        "EMPRESA": root, "SEDE": "0001", "DVCNPJ": cnpj_digits(root + "0001"),
        "RAZAO": f"EMPRESA {i} SERVIÇOS LTDA", "NFANTEMP": f"FANTASIA {i}",
        "UCALT": "0001", "DVUCALT": cnpj_digits(root + "0001"),
        "NOMLOGEMP": f"das Acácias {i % 97}", "NUMLOGEMP": str(i % 999 + 1),
        "NOMLOGUC": "Principal", "NUMLOGUC": "S/N", "TELEMP": "33334444", "TELUC": "33335555",
        "EMAILEMP": f"contato{i}@empresa.com.br", "EMAILUC": f"resp{i}@empresa.com.br",
        "NRESPUC": "Maria da Silva", "CARGORESPUC": "Contadora", "TELRESPUC": "999998888",
        "SITCAD": "01", "MUDESTR": "00", "SERVICO1": "Desenvolvimento de programas",
        "PERC1": "100", "CNAE": "6201", "DVCNAE": "5", "SIMPLES": str(i % 4 + 1),
        "SITE": "www.empresa.com.br", "MUDLOGEMP": "2", "MUDLOGUC": "2", "MUDRAZAOEMP": "2",
        "MUDATIV": "2", "OUTFORMASLIG": "00", "V0076A1": "Outros",
    }
    for suffix, place in (("EMP", emp), ("UC", uc)):
        uf, mun, dist, bairro, cep, ddd, lograd = place
        text.update({f"SGLUF{suffix}": uf, f"NMUN{suffix}": mun, f"NDISTR{suffix}": dist,
                     f"BAIRRO{suffix}": bairro, f"CEP{suffix}": cep, f"DDD{suffix}": ddd,
                     f"DESC_LOG_{suffix}": lograd})
    text["DDDRESPUC"] = uc[5]
    fields = []
    for r in layout:
        name = r["CAMPO"]
        if name in text:
            fields.append(text[name])
        elif r["TIPO"] == "F":
            fields.append(str(rnd.randrange(0, 100000)) if rnd.random() < 0.7 else "")
        else:
            fields.append("")
    return fields


def rows_for_sql(fields, layout):
    """The three rows the import writes for a company (columns and SQL literals)."""
    cad, emp, reg = {}, {}, {}
    positions_of = {}
    for r, value in zip(layout, fields):
        col = r["CAMPO"]
        p = int(r["POSICAO"])
        table = cad if p <= 70 or p == 297 else reg if 189 <= p <= 296 else emp
        if r["TIPO"] == "F" or col.startswith("PERC"):
            table[col] = value if value else "NULL"
        else:
            table[col] = "'" + value.replace("'", "''") + "'" if value else "NULL"
        positions_of[col] = value
    root = "'" + fields[0] + "'"
    for t in (cad, emp, reg):
        t["ANOPESQ"] = "'2024'"
        t["EMPRESA"] = root
    cad.update({"MARCAERRO": "'E'", "IND_IMPORTADO": "1", "NOMEMAQ": "'bench'",
                "CODUFEMP": "'35'", "CODMUNEMP": "'50308'", "CODDISTREMP": "'53'",
                "CODBAIRROEMP": "'3550308530000'", "CODUFUC": "'26'", "CODMUNUC": "'11606'",
                "CODDISTRUC": "'05'", "CODBAIRROUC": "'261160605011'"})
    for target in ("V0005", "V0010", "V0015", "V0020", "V0028", "V0035", "V0048", "V0055",
                   "V0077", "V0082", "V0087", "V0093", "V0099", "V0231", "V0238"):
        emp[target] = "1"
    for target in ("V0127", "V0155", "V0183", "V0211"):
        reg[target] = "1"
    return cad, emp, reg


def insert(table, row, schema=""):
    cols = ", ".join(row)
    return f"INSERT INTO {schema}{table} ({cols}) VALUES ({', '.join(row.values())});\n"


def create(table, row, schema=""):
    return f"CREATE TABLE {schema}{table} ({', '.join(row)});\n"


def timed(args, stdin=None, stdout=subprocess.DEVNULL):
    """Elapsed and CPU (user + system) seconds of a program run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(args, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, check=True)
    elapsed = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return elapsed, cpu


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--companies", type=int, default=10000)
    ap.add_argument("--dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    ap.add_argument("--baselines", default="sqlite3 1 file,sqlite3 3 files,sqlcipher 3 files",
                    help="comma-separated: which shell runs to time")
    args = ap.parse_args()
    qov = os.path.join(args.build, "qov")
    n = args.companies
    work = tempfile.mkdtemp(prefix="qov-import-bench-", dir=args.dir)
    try:
        layout = read_layout()
        rnd = random.Random(2024)
        companies = [company(i, layout, rnd) for i in range(n)]
        data = os.path.join(work, "empresas.csv")
        with open(data, "wb") as f:
            for c in companies:
                f.write((";".join(c) + "\r\n").encode("cp1252"))
        home = os.path.join(work, "home")
        subprocess.run([qov, "--home", home, "init"], stdout=subprocess.DEVNULL, check=True)
        log_path = os.path.join(work, "import.log")
        with open(log_path, "wb") as log:
            t_qov = timed([qov, "--home", home, "import", data], stdout=log)
        with open(log_path, "rb") as log:
            tail = log.read().decode("utf-8").rstrip("\n").split("\n")[-1].strip()

        rows = [rows_for_sql(c, layout) for c in companies]
        names = ("InfCad", "InfEmp", "InfReg")
        scripts = {}
        one = [create(t, r) for t, r in zip(names, rows[0])]
        for cad, emp, reg in rows:
            one.append("BEGIN;\n" + insert("InfCad", cad) + insert("InfEmp", emp) +
                       insert("InfReg", reg) + "COMMIT;\n")
        scripts["sqlite3 1 file"] = (["sqlite3", os.path.join(work, "one.db")], "".join(one))
        for tool, key in (("sqlite3", None), ("sqlcipher", "bench-key")):
            sql = []
            for t, r in zip(names, rows[0]):
                path = os.path.join(work, f"{tool}-{t}.dat")
                sql.append(f"ATTACH DATABASE '{path}' AS {t.lower()}" +
                           (f" KEY '{key}'" if key else "") + ";\n")
                sql.append(create(t, r, t.lower() + "."))
            for cad, emp, reg in rows:
                sql.append("BEGIN;\n" + insert("InfCad", cad, "infcad.") +
                           insert("InfEmp", emp, "infemp.") + insert("InfReg", reg, "infreg.") +
                           "COMMIT;\n")
            scripts[f"{tool} 3 files"] = ([tool, ":memory:"], "".join(sql))
        baseline = {}
        wanted = [b.strip() for b in args.baselines.split(",") if b.strip()]
        for name, (cmd, sql) in scripts.items():
            if name not in wanted:
                continue
            path = os.path.join(work, name.replace(" ", "_") + ".sql")
            with open(path, "w", encoding="utf-8") as f:
                f.write(sql)
            with open(path, "rb") as f:
                baseline[name] = timed(cmd, stdin=f)

        print(f"folder: {work} ({'tmpfs' if work.startswith('/dev/shm') else 'disk'})")
        print(f"companies: {n}, file {os.path.getsize(data) / 1e6:.1f} MB, "
              f"log {os.path.getsize(log_path) / 1e6:.1f} MB")
        def line(name, t):
            return (f"{name}: {t[0]:.2f} s elapsed ({n / t[0]:.0f} companies/s), "
                    f"{t[1]:.2f} s CPU ({n / t[1]:.0f} companies/s)")

        print(line("qov import", t_qov) + f"  [{tail}]")
        for name, t in baseline.items():
            print(line(name, t) + f"; ratio qov/{name}: {t_qov[0] / t[0]:.2f}x elapsed, "
                  f"{t_qov[1] / t[1]:.2f}x CPU")
    finally:
        if not os.environ.get("QOV_BENCH_KEEP"):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
