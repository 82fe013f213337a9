#!/usr/bin/env python3
"""`qov dump` of the company table against the `sqlcipher` shell writing CSV.

    bench/dump_scale.py [--build build] [--sizes 1000,10000,50000] [--runs 7] [--dir /tmp]

For each folder size (companies generated like bench/import_bench.py and
imported with `qov import`), rounds that run `qov dump InfCad` and the shell's
`.mode csv` select of the same table one after the other. Printed: medians of
elapsed and CPU time, the cost per row of each (after the cost of a run on an
empty table, the start, is taken off) and the median of the paired ratios.
"""
import argparse
import importlib.util
import os
import random
import shutil
import statistics
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORD = os.environ.get("QOV_DB_PASSWORD", "vurt847362")

_loader = importlib.util.spec_from_file_location("import_bench", os.path.join(HERE, "import_bench.py"))
import_bench = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(import_bench)


# One timed run of a program, as the whole-commands benchmark times it.
_loader = importlib.util.spec_from_file_location("whole_commands", os.path.join(HERE, "whole_commands.py"))
whole_commands = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(whole_commands)
run = whole_commands.run


def folder(qov, work, n):
    home = os.path.join(work, f"home{n}")
    env = dict(os.environ, QOV_HOME=home)
    run([qov, "init"], env=env)
    if n:
        layout = import_bench.read_layout()
        rnd = random.Random(2024)
        data = os.path.join(work, f"empresas{n}.csv")
        with open(data, "wb") as f:
            for i in range(n):
                f.write((";".join(import_bench.company(i, layout, rnd)) + "\r\n").encode("cp1252"))
        run([qov, "import", data], env=env)
        os.remove(data)
    return home, env


def measure(qov, work, home, env, runs):
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    csv_file = os.path.join(out, "InfCad.csv")
    sql = (f"PRAGMA key='{PASSWORD}';\n.mode csv\n.headers on\n.output {csv_file}\n"
           "SELECT * FROM InfCad;\n")
    ours = lambda: run([qov, "dump", "InfCad", "--out", out], env=env)
    shell = lambda: run(["sqlcipher", os.path.join(home, "InfCad.dat")], stdin_text=sql)
    ours()
    shell()
    a, b = [], []
    for _ in range(runs):
        a.append(ours())
        b.append(shell())
    return a, b


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--sizes", default="1000,10000,50000")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--dir", default=None)
    args = ap.parse_args()
    qov = os.path.abspath(os.path.join(args.build, "qov"))
    work = tempfile.mkdtemp(prefix="qov-dump-", dir=args.dir)
    med = lambda xs, k: statistics.median(x[k] for x in xs) * 1000
    try:
        print(f"load average at start: {open('/proc/loadavg').read().split()[0]}")
        home, env = folder(qov, work, 0)
        a0, b0 = measure(qov, work, home, env, args.runs)
        print(f"empty table: qov dump {med(a0, 0):.1f} ms, shell CSV {med(b0, 0):.1f} ms")
        shutil.rmtree(home)
        for n in (int(s) for s in args.sizes.split(",")):
            home, env = folder(qov, work, n)
            a, b = measure(qov, work, home, env, args.runs)
            ratio = statistics.median(x[0] / y[0] for x, y in zip(a, b))
            ratio_cpu = statistics.median(x[1] / max(y[1], 1e-4) for x, y in zip(a, b))
            per_a = (med(a, 0) - med(a0, 0)) / n * 1000
            per_b = (med(b, 0) - med(b0, 0)) / n * 1000
            print(f"{n:>6} rows: qov dump {med(a, 0):7.1f} ms ({med(a, 1):7.1f} CPU), "
                  f"shell CSV {med(b, 0):7.1f} ms ({med(b, 1):7.1f} CPU); "
                  f"per row {per_a:.1f} us vs {per_b:.1f} us; ratio {ratio:.2f}x "
                  f"({ratio_cpu:.2f}x CPU)")
            shutil.rmtree(home)
        print(f"load average at end: {open('/proc/loadavg').read().split()[0]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
