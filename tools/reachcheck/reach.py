#!/usr/bin/env python3
# Lists every routine a program layer defines that no object of the program, its tests or its
# tools refers to, and fails when there is one: code nothing reaches rots unseen.
# Usage: reach.py [--skip FOLDER]... BUILD_DIR ALLOW_LIST LAYER...
# (the skipped folders and the layers' folders named relative to the build folder)
#
# A routine is a global function (nm type T) of an object under one of the layers' folders. It is
# reached when a relocation of any target object read names it (the same object's own calls count),
# when a loaded module exports it (the loader finds those by name), or when the allow-list names
# it. The constructor and destructor variants a compiler emits count as one routine. Read from
# an unoptimised build only: inlining removes the calls this counts.
import concurrent.futures
import os
import subprocess
import sys


def run(args):
    try:
        return subprocess.run(args, check=True, capture_output=True, text=True).stdout
    except subprocess.CalledProcessError:
        if os.path.exists(args[-1]):
            raise
        return ''  # removed since the folder was read: nothing of it to count


def objects(root, skip):
    # Only the objects of the build's own targets (CMakeFiles/<target>.dir/...): tests that build
    # scratch objects elsewhere in the tree make and remove them while this runs.
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if os.path.join(folder, d) not in skip)
        if os.sep + 'CMakeFiles' + os.sep not in folder + os.sep:
            continue
        for f in sorted(files):
            if f.endswith('.o'):
                yield os.path.join(folder, f)


def defined(path):
    out = []
    for line in run(['nm', '--defined-only', '-P', path]).splitlines():
        f = line.split()
        if len(f) >= 2 and f[1] == 'T':
            out.append(f[0])
    return out


def referenced(path):
    # Relocation lines read "OFFSET TYPE SYMBOL[+-ADDEND]"; section-relative ones name a section.
    names = set()
    for line in run(['objdump', '-r', path]).splitlines():
        f = line.split()
        if len(f) == 3 and f[1].startswith('R_'):
            names.add(f[2].split('+')[0].split('-0x')[0])
    return names


def exported(path):
    return {l.split()[0] for l in run(['nm', '-D', '--defined-only', '-P', path]).splitlines() if l.strip()}


def demangled(names):
    names = sorted(names)
    if not names:
        return {}
    out = subprocess.run(['c++filt'], input='\n'.join(names) + '\n', check=True, capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out))


def main(argv):
    args, skipped = argv[1:], []
    while len(args) >= 2 and args[0] == '--skip':
        skipped.append(args[1])
        args = args[2:]
    if len(args) < 3:
        print('usage: reach.py [--skip FOLDER]... BUILD_DIR ALLOW_LIST LAYER...', file=sys.stderr)
        return 2
    build, allow_path = args[0], args[1]
    layers = [os.path.join(build, layer) for layer in args[2:]]
    skip = {os.path.join(build, folder) for folder in skipped}
    allow = set()
    with open(allow_path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#')[0].strip()
            if line:
                allow.add(line)
    every = list(objects(build, skip))
    own = [p for p in every if any(p.startswith(layer + os.sep) for layer in layers)]
    if not own:
        print('no objects of the layers under ' + build, file=sys.stderr)
        return 2
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        definitions = dict(zip(own, pool.map(defined, own)))
        refs = set().union(*pool.map(referenced, every))
    modules = [os.path.join(folder, f) for folder, _, files in os.walk(build) for f in files
               if f.endswith('.so') and not os.path.islink(os.path.join(folder, f))
               and not any(os.path.join(folder, f).startswith(s + os.sep) for s in skip)]
    for m in modules:
        refs |= exported(m)
    names = demangled({s for syms in definitions.values() for s in syms} | refs)
    reached = {names.get(s, s) for s in refs}
    left = []
    for path, syms in definitions.items():
        for s in syms:
            readable = names.get(s, s)
            if s == 'main' or readable in reached:
                continue
            if readable.split('(')[0] in allow or s in allow:
                continue
            left.append((os.path.relpath(path, build), readable))
    for path, readable in sorted(set(left)):
        print(path + ': ' + readable + ' is reached by nothing')
    print('%d routines of %d objects read against %d objects, %d reached by nothing' %
          (sum(len(v) for v in definitions.values()), len(own), len(every), len(set(left))))
    return 1 if left else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
