#!/usr/bin/env python3
"""Checks that every #include under src/ stays within the floors of the program.

    check_layers.py SRC_DIR LAYERS_FILE

LAYERS_FILE is written by the build from the table QOV_LAYERS in the top
CMakeLists.txt, one library a line: "name: lib lib ...", naming the libraries
below it that it may use. A file src/<folder>/... belongs to the library
<folder>, src/<folder>/ui/... to <folder>_ui, src/cli/... to cli. A file may
include its own library's headers and those of every library its library uses,
directly or through the libraries it names. The table itself must have no
circle. Core libraries may not include Qt's widget or printing modules (nor
Qt Gui, except the reports). Exits 1 and names every offending line.
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+([<"])([^">]+)[">]')
GUI_MODULES = ("QtGui/", "QtWidgets/", "QtPrintSupport/")
WIDGET_MODULES = ("QtWidgets/", "QtPrintSupport/")


def read_layers(path):
    layers = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            name, sep, uses = line.partition(":")
            if not sep:
                sys.exit(f"{path}:{n}: expected 'name: uses...'")
            layers[name.strip()] = uses.split()
    return layers


def closures(layers):
    """The libraries each library may use; exits on an unknown name or a circle."""
    problems = [f"{name} uses {use}, which is not in the table"
                for name, uses in layers.items() for use in uses if use not in layers]
    if problems:
        sys.exit("layers: " + "; ".join(problems))
    done = {}

    def visit(name, path):
        if name in path:
            sys.exit("layers: the table has a circle: " + " -> ".join(path + [name]))
        if name not in done:
            below = set()
            for use in layers[name]:
                below |= {use} | visit(use, path + [name])
            done[name] = below
        return done[name]

    for name in layers:
        visit(name, [])
    return done


def library_of(rel):
    parts = rel.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "cli":
        return "cli"
    if len(parts) > 2 and parts[1] == "ui":
        return parts[0] + "_ui"
    return parts[0]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, layers_file = sys.argv[1], sys.argv[2]
    layers = read_layers(layers_file)
    allowed = closures(layers)
    errors = []
    files = includes = 0
    for folder, _, names in sorted(os.walk(src)):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            own = library_of(rel)
            if own is None:
                continue
            if own not in layers:
                errors.append(f"src/{rel}: its folder is the library {own}, which has no floor in QOV_LAYERS")
                continue
            files += 1
            core = not own.endswith("_ui") and own != "cli"
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == "<":
                        banned = WIDGET_MODULES if own == "reports" else GUI_MODULES
                        if core and target.startswith(banned):
                            errors.append(f"src/{rel}:{n}: the core library {own} includes <{target}>")
                        continue
                    if not os.path.isfile(os.path.join(src, target)):
                        continue  # a generated or third-party header
                    includes += 1
                    lib = library_of(target)
                    if lib != own and lib not in allowed[own]:
                        errors.append(f"src/{rel}:{n}: includes \"{target}\" of the library {lib}, "
                                      f"which {own} may not use")
    for e in errors:
        print(e)
    if errors:
        print(f"layers: {len(errors)} include(s) outside their floors")
        return 1
    print(f"layers: {files} files, {includes} includes, all within their floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
