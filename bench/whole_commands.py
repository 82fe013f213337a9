#!/usr/bin/env python3
"""Whole `qov` commands against the floors of this machine, paired in one run.

    bench/whole_commands.py [--build build] [--companies 1000] [--runs 15] [--dir /tmp]
                            [--batch-repeats 3]

A data folder of N companies (generated like bench/import_bench.py, imported
with `qov import`, their pending-error marks cleared with the `sqlcipher`
shell so that every one may be exported). Each round runs, one after the
other:

  floors    `qov get ROOT RAZAO` (a process start, one key derivation and a
            one-row read), a three-line Qt Core program (a bare Qt start) and
            the `sqlcipher` shell opening a table and reading one row
  commands  `qov export ROOT`, `qov backup ROOT`, `qov restore` of that
            backup (answering Yes)

and prints, per command, the medians of elapsed and CPU time and the medians
of the paired ratios to each floor. Then `qov export --all` (and `qov backup
--all` where the program has it) over the N companies: the cost per company
against the median whole `qov export` of one company measured in the same
run; each batch once into an empty folder and then again (--batch-repeats
times, the files replaced). The machine's load is printed first and last: on
a shared machine the CPU figures are the steadier.
"""
import argparse
import importlib.util
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORD = os.environ.get("QOV_DB_PASSWORD", "vurt847362")
ROOT = "10000000"

_loader = importlib.util.spec_from_file_location("import_bench", os.path.join(HERE, "import_bench.py"))
import_bench = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(import_bench)

BARE_CORE = """#include <QCoreApplication>
int main(int argc, char **argv) { QCoreApplication app(argc, argv); return 0; }
"""


def run(args, env=None, stdin_text=None, check=True):
    """(elapsed s, CPU s) of one program run."""
    start = time.perf_counter()
    p = subprocess.Popen(args, env=env, stdin=subprocess.PIPE if stdin_text else subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if stdin_text:
        p.stdin.write(stdin_text.encode())
        p.stdin.close()
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if check and code != 0:
        raise SystemExit(f"{args[0]} {' '.join(args[1:3])} failed ({code}): "
                         f"{err.decode(errors='replace')}")
    return elapsed, usage.ru_utime + usage.ru_stime


def flushes(args, env):
    """fsync and fdatasync calls of one run (None without strace)."""
    if not shutil.which("strace"):
        return None
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as out:
        subprocess.run(["strace", "-f", "-c", "-e", "trace=fsync,fdatasync", "-o", out.name] + args,
                       env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        for line in out.read().splitlines():
            fields = line.split()
            if fields and fields[-1] == "total":
                return int(fields[3])
    return 0


def build_bare_core(work):
    src = os.path.join(work, "bare_core.cpp")
    exe = os.path.join(work, "bare_core")
    with open(src, "w") as f:
        f.write(BARE_CORE)
    flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "Qt6Core"], text=True).split()
    subprocess.check_call(["g++", "-O2", "-fPIC", src, "-o", exe] + flags)
    return exe


def load():
    return open("/proc/loadavg").read().split()[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--companies", type=int, default=1000)
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--dir", default=None)
    ap.add_argument("--batch-repeats", type=int, default=3)
    args = ap.parse_args()
    qov = os.path.abspath(os.path.join(args.build, "qov"))
    work = tempfile.mkdtemp(prefix="qov-whole-", dir=args.dir)
    try:
        print(f"load average at start: {load()}")
        bare = build_bare_core(work)
        home = os.path.join(work, "home")
        out = os.path.join(work, "out")
        batch = os.path.join(work, "batch")
        for d in (out, batch):
            os.makedirs(d)
        env = dict(os.environ, QOV_HOME=home)
        layout = import_bench.read_layout()
        rnd = random.Random(2024)
        data = os.path.join(work, "empresas.csv")
        with open(data, "wb") as f:
            for i in range(args.companies):
                f.write((";".join(import_bench.company(i, layout, rnd)) + "\r\n").encode("cp1252"))
        run([qov, "init"], env=env)
        run([qov, "import", data], env=env)
        # Imported companies must be validated before they may be exported.
        run(["sqlcipher", os.path.join(home, "InfCad.dat")],
            stdin_text=f"PRAGMA key='{PASSWORD}';\nUPDATE InfCad SET MARCAERRO = NULL;\n")
        backup_file = os.path.join(out, f"BkpQov24_{ROOT}.dat")
        shell_sql = (f"PRAGMA key='{PASSWORD}';\n"
                     f"SELECT RAZAO FROM InfCad WHERE EMPRESA = '{ROOT}';\n")
        floors = {
            "qov get": lambda: run([qov, "get", ROOT, "RAZAO"], env=env),
            "bare Qt Core": lambda: run([bare]),
            "sqlcipher shell": lambda: run(["sqlcipher", os.path.join(home, "InfCad.dat")],
                                           stdin_text=shell_sql),
        }
        commands = {
            "qov export": lambda: run([qov, "export", ROOT, "--dir", out, "--yes"], env=env),
            "qov backup": lambda: run([qov, "backup", ROOT, "--dir", out, "--yes"], env=env),
            "qov restore": lambda: run([qov, "restore", backup_file, "--yes"], env=env),
        }
        # A restore marks the company for a new validation: the mark goes
        # again (not timed) so that the next round may export it.
        unmark = lambda: run(["sqlcipher", os.path.join(home, "InfCad.dat")], stdin_text=(
            f"PRAGMA key='{PASSWORD}';\nUPDATE InfCad SET MARCAERRO = NULL WHERE EMPRESA = '{ROOT}';\n"))
        # One warm-up round, not counted.
        for f in list(floors.values()) + list(commands.values()):
            f()
        unmark()
        samples = {name: [] for name in list(floors) + list(commands)}
        for _ in range(args.runs):
            for name, f in list(floors.items()) + list(commands.items()):
                samples[name].append(f())
            unmark()

        def med(name, k):
            return statistics.median(s[k] for s in samples[name]) * 1000

        print(f"{args.companies} companies, {args.runs} paired rounds; medians")
        for name in floors:
            print(f"  floor {name:<16} {med(name, 0):6.1f} ms elapsed, {med(name, 1):6.1f} ms CPU")
        for name in commands:
            ratios = []
            for floor in floors:
                r = statistics.median(c[0] / f[0] for c, f in zip(samples[name], samples[floor]))
                rc = statistics.median(c[1] / max(f[1], 1e-4)
                                       for c, f in zip(samples[name], samples[floor]))
                ratios.append(f"{r:.2f}x {floor} ({rc:.2f}x CPU)")
            print(f"  {name:<22} {med(name, 0):6.1f} ms elapsed, {med(name, 1):6.1f} ms CPU; "
                  + "; ".join(ratios))

        whole = med("qov export", 0)
        whole_cpu = med("qov export", 1)
        listing = subprocess.run([qov, "help"], env=env, capture_output=True, text=True).stdout
        batches = [("qov export --all", [qov, "export", "--all", "--dir", batch, "--yes"], whole,
                    whole_cpu)]
        if "backup --all" in listing:
            batches.append(("qov backup --all", [qov, "backup", "--all", "--dir", batch, "--yes"],
                            med("qov backup", 0), med("qov backup", 1)))
        else:
            print("  qov backup --all: not in this program")
        for name, cmd, single, single_cpu in batches:
            # The first run writes every file anew; the repeats replace them
            # (an office exporting again after corrections).
            first = run(cmd, env=env)
            repeats = [run(cmd, env=env) for _ in range(args.batch_repeats)]
            n = args.companies
            for label, (t, c) in [("first", first),
                                  (f"again, median of {len(repeats)}",
                                   (statistics.median(r[0] for r in repeats),
                                    statistics.median(r[1] for r in repeats)))]:
                print(f"  {name:<22} {label}: {t:.2f} s elapsed ({n / t:.0f} companies/s), "
                      f"{c:.2f} s CPU; per company {t / n * 1000:.1f} ms = "
                      f"{t / n * 1000 / single:.3f}x one whole command "
                      f"({c / n * 1000:.1f} ms CPU = {c / n * 1000 / single_cpu:.3f}x)")
        if shutil.which("strace"):
            print("flushes to disk (fsync + fdatasync) of one run:")
            for name, argv in [("qov get", [qov, "get", ROOT, "RAZAO"]),
                               ("qov export", [qov, "export", ROOT, "--dir", out, "--yes"]),
                               ("qov backup", [qov, "backup", ROOT, "--dir", out, "--yes"]),
                               ("qov restore", [qov, "restore", backup_file, "--yes"])]:
                print(f"  {name:<22} {flushes(argv, env)}")
                unmark()
            for name, cmd, _, _ in batches:
                print(f"  {name:<22} {flushes(cmd, env) / args.companies:.2f} per company")
        print(f"load average at end: {load()}")
    finally:
        if not os.environ.get("QOV_BENCH_KEEP"):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
