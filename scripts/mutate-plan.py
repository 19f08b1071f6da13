#!/usr/bin/env python3
"""Plants simple faults in runtime/plan.cpp, one at a time, and counts how many the core tests
catch: a mutation score for the window plan's rules. Too slow for ctest; run it by hand after
the Linux build (scripts/build.sh, or cmake -S . -B build -G Ninja) when plan.cpp or its tests
change.

Usage: scripts/mutate-plan.py [--count N] [--seed S] [--build DIR] [--label L]

Each mutant changes one operator or constant on a line of code (never in a comment or a string):
< <=, > >=, == !=, && ||, + 1 - 1, true false, a "!" deleted, 0 1. The sites are shuffled with
the seed (1 by default), so a seed and a count always give the same mutants. For each, it builds
only the tests labelled L ("core") and runs them with ctest: a failing test catches the mutant,
a mutant that does not build is not valid and is skipped, until N (40) valid mutants have run.
It prints every survivor's line and change, then caught / valid. plan.cpp is put back however
the script ends.
"""
import argparse
import os
import random
import re
import signal
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "runtime", "plan.cpp")

# (what, replacement); the spaces keep templates, shifts and -> out of reach.
MUTATIONS = [
    (r" < ", " <= "), (r" <= ", " < "), (r" > ", " >= "), (r" >= ", " > "),
    (r" == ", " != "), (r" != ", " == "), (r" && ", " || "), (r" \|\| ", " && "),
    (r"\+ 1\b", "- 1"), (r"- 1\b", "+ 1"), (r"\btrue\b", "false"), (r"\bfalse\b", "true"),
    (r"!(?!=)", ""), (r"\b0\b", "1"), (r"\b1\b", "0"),
]


def code_mask(lines):
    """For each line, which characters are code: not a comment, a string, a character literal
    or a preprocessor line."""
    masks = []
    in_block = False
    for line in lines:
        mask = [False] * len(line)
        if line.lstrip().startswith("#"):
            masks.append(mask)
            continue
        i, quote = 0, None
        while i < len(line):
            c = line[i]
            if in_block:
                if line.startswith("*/", i):
                    in_block = False
                    i += 1
            elif quote:
                if c == "\\":
                    i += 1
                elif c == quote:
                    quote = None
            elif line.startswith("//", i):
                break
            elif line.startswith("/*", i):
                in_block = True
                i += 1
            elif c in "\"'":
                quote = c
            else:
                mask[i] = True
            i += 1
        masks.append(mask)
    return masks


def sites(text):
    """Every (line index, column, length, replacement) a mutation applies to."""
    lines = text.split("\n")
    found = []
    for n, (line, mask) in enumerate(zip(lines, code_mask(lines))):
        for pattern, replacement in MUTATIONS:
            for m in re.finditer(pattern, line):
                if all(mask[m.start():m.end()]):
                    found.append((n, m.start(), m.end() - m.start(), replacement))
    return lines, found


def run(command):
    return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--count", type=int, default=40)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--label", default="core")
    args = parser.parse_args()

    listing = subprocess.run(["ctest", "--test-dir", args.build, "-N", "-L", args.label],
                             capture_output=True, text=True, check=True).stdout
    targets = re.findall(r"Test\s+#\d+: (\S+)", listing)
    if not targets:
        sys.exit(f"no test labelled {args.label} in {args.build}")
    build = ["cmake", "--build", args.build, "-j2", "--target", *targets]
    test = ["ctest", "--test-dir", args.build, "-L", args.label, "--timeout", "60"]

    with open(SOURCE, encoding="utf-8") as f:
        original = f.read()

    def restore(signum=None, _frame=None):
        with open(SOURCE, "w", encoding="utf-8") as f:
            f.write(original)
        if signum:
            sys.exit(1)

    # Ctrl+C raises KeyboardInterrupt; the other ways to be stopped end the same way.
    for s in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, restore)
    try:
        if not (run(build) and run(test)):
            sys.exit("the tests fail without any mutant")
        lines, found = sites(original)
        random.Random(args.seed).shuffle(found)
        caught, survivors, valid = 0, [], 0
        for n, col, length, replacement in found:
            if valid == args.count:
                break
            line = lines[n]
            mutated = line[:col] + replacement + line[col + length:]
            with open(SOURCE, "w", encoding="utf-8") as f:
                f.write("\n".join(lines[:n] + [mutated] + lines[n + 1:]))
            change = f"plan.cpp:{n + 1}: {line[col:col + length].strip()} -> {replacement.strip() or '(deleted)'}"
            if not run(build):
                print(f"{change}: does not build, skipped", flush=True)
                continue
            valid += 1
            if run(test):
                survivors.append((change, mutated.strip()))
                print(f"{change}: SURVIVED", flush=True)
            else:
                caught += 1
                print(f"{change}: caught", flush=True)
    finally:
        restore()
    run(build)  # no mutant left in the test programs

    print(f"\nseed {args.seed}, {len(found)} sites")
    for change, code in survivors:
        print(f"survivor {change}\n    {code}")
    if valid:
        print(f"score: {caught}/{valid} caught ({100 * caught // valid}%)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
