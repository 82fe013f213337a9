#!/usr/bin/env python3
"""Whole-command timings of `qov` against the standard tools on the same files.

    bench/compare_commands.py BUILD_DIR [RUNS]

pack / unpack of the fifteen files of a delivery against `zip -6` / `unzip`;
archive add / extract of the eighteen members of a backup against `gzip -6` /
`gzip -d`. Runs alternate between the two commands; the ratios reported are the
medians of the paired ratios (qov / tool) of wall time and of CPU time (user +
system of the child), the latter steadier on a busy machine.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TABLES = [("InfCad", 180, 1, 120), ("InfEmp", 300, 1, 240), ("InfReg", 220, 27, 110),
          ("InfJust", 90, 12, 4), ("InfComplem", 120, 1, 60), ("InfReg_Imp", 100, 27, 20)]


def encrypted_pages(kb, seed):
    return random.Random(seed).randbytes(kb * 1024)


def json_dump(table, rows, fields, seed):
    rng = random.Random(seed)
    recs = []
    for _ in range(rows):
        vals = "".join(',"V%04d":"%s"' % (f, rng.randrange(5000000) if rng.randrange(3) else "")
                       for f in range(fields))
        recs.append('{"ANOPESQ":"2024","EMPRESA":"12345678"%s}' % vals)
    return ('{ "%s":[%s] }' % (table, ", ".join(recs))).encode("cp1252")


def index_description(columns):
    text = "format=1\n" + "".join("column=V%04d;float;8\n" % c for c in range(columns))
    return (text + "index=EMPRESA;unique\n").encode()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def make_files(root):
    delivery = os.path.join(root, "delivery")
    backup = os.path.join(root, "backup")
    os.makedirs(delivery)
    os.makedirs(backup)
    names, paths = [], []
    for i, (table, kb, rows, fields) in enumerate(TABLES[:5]):
        g = "G" + table
        write(os.path.join(delivery, g + ".dat"), encrypted_pages(kb, i))
        write(os.path.join(delivery, g + ".idx"), index_description(fields))
        write(os.path.join(delivery, g + ".json"), json_dump(g, rows, fields, i))
        names += [g + ".dat", g + ".idx", g + ".json"]
    for i, (table, kb, rows, fields) in enumerate(TABLES):
        b = os.path.join(backup, "BkpRst" + table)
        write(b + ".dat", encrypted_pages(kb, 100 + i))
        write(b + ".json", json_dump("BkpRst" + table, rows, fields, 100 + i))
        write(b + ".idx", index_description(fields))
        paths += [b + ".dat", b + ".json", b + ".idx"]
    return delivery, names, paths


def timed(cmd, cwd, before=None):
    """(wall seconds, CPU seconds) of one run."""
    if before:
        before()
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit("%s failed with %d" % (cmd[0], proc.returncode))
    return wall, usage.ru_utime + usage.ru_stime


def compare(label, ours, theirs, runs):
    wall, cpu, a, b, ca, cb = [], [], [], [], [], []
    for _ in range(runs):
        wa, xa = ours()
        wb, xb = theirs()
        a.append(wa)
        b.append(wb)
        ca.append(xa)
        cb.append(xb)
        wall.append(wa / wb)
        cpu.append(xa / max(xb, 0.001))
    print("%-36s wall: qov %6.1f ms, tool %6.1f ms, ratio %.2f | cpu: qov %5.1f ms, tool %5.1f ms, ratio %.2f" % (
        label, statistics.median(a) * 1000, statistics.median(b) * 1000, statistics.median(wall),
        statistics.median(ca) * 1000, statistics.median(cb) * 1000, statistics.median(cpu)))


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    qov = os.path.join(build, "qov")
    root = tempfile.mkdtemp(prefix="qovbench")
    os.environ["QOV_HOME"] = os.path.join(root, "home")
    try:
        delivery, names, paths = make_files(root)
        size = sum(os.path.getsize(os.path.join(delivery, n)) for n in names)
        print("delivery: %d files, %d KB; backup: %d files, %d KB" % (
            len(names), size // 1024, len(paths), sum(map(os.path.getsize, paths)) // 1024))
        pck = os.path.join(root, "SPQOVXX2400-12345678000195.pck")
        zipf = os.path.join(root, "same.zip")
        header = []
        for line in ["PESQ=QOVXX", "TIPO=X", "UF=SP", "ANO=24", "VER=1.01", "MODULO=INF",
                     "COUNT=1", "MES001=00", "CNPJ001=12345678000195"]:
            header += ["--header", line]

        def rm(path):
            return lambda: os.path.exists(path) and os.remove(path)

        compare("qov start (help) vs true",
                lambda: timed([qov, "help"], root), lambda: timed(["true"], root), runs)
        compare("pack 15 files vs zip -6",
                lambda: timed([qov, "pack", pck, "--dir", delivery] + header + names, root, rm(pck)),
                lambda: timed(["zip", "-6", "-q", "-X", zipf] + names, delivery, rm(zipf)), runs)
        out_a = os.path.join(root, "unpack_qov")
        out_b = os.path.join(root, "unpack_zip")
        compare("unpack 15 files vs unzip",
                lambda: timed([qov, "unpack", pck, "--dir", out_a], root),
                lambda: timed(["unzip", "-o", "-q", zipf, "-d", out_b], root), runs)

        arc = os.path.join(root, "BkpQov24_12345678.dat")
        gz_dir = os.path.join(root, "gz")
        os.makedirs(gz_dir)
        gz_sources = []
        for p in paths:
            shutil.copy(p, gz_dir)
            gz_sources.append(os.path.join(gz_dir, os.path.basename(p)))
        compare("archive add 18 files vs gzip -6",
                lambda: timed([qov, "archive", "add", arc] + paths, root, rm(arc)),
                lambda: timed(["gzip", "-6", "-k", "-f"] + gz_sources, root), runs)
        ext_dir = os.path.join(root, "extract")
        gz_files = [p + ".gz" for p in gz_sources]
        compare("archive extract 18 files vs gzip -d",
                lambda: timed([qov, "archive", "extract", arc, ext_dir], root),
                lambda: timed(["gzip", "-d", "-k", "-f"] + gz_files, root), runs)
        print("sizes: pck %d, zip %d, archive %d, gz total %d bytes" % (
            os.path.getsize(pck), os.path.getsize(zipf), os.path.getsize(arc),
            sum(map(os.path.getsize, gz_files))))
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
