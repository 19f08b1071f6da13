#!/usr/bin/python3
"""Every command that the project's scripts, tests, build steps and benchmarks call comes from
a package that scripts/deps.sh installs (its list, the extra packages its callers ask for, or
what those depend on) or from Debian's base system (priority "required", or essential).

A machine that has a package from earlier work cannot show that the list lacks it; this check
can. It finds the commands where the files call them (the first word of each shell command,
CMake's COMMAND and find_program, Python's subprocess calls), and asks dpkg whose each
program on this machine is. A command that is not on this machine is left to the test that
calls it, which fails naming its package (tests/need.sh).

Usage: check_tools.py SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys

# Debian installs nothing under /usr/local.
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"


def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


# --- where commands are called -------------------------------------------------------------

SHELL_KEYWORDS = {"if", "then", "else", "elif", "fi", "do", "done", "while", "until", "for", "in",
                  "case", "esac", "function", "select", "!", "{", "}", "[[", "]]", "time"}
# Words that run the next word as a command.
SHELL_RUNNERS = {"exec", "command", "env", "xargs", "timeout", "nice", "sudo", "$SUDO", "flock"}
WORD = re.compile(r"^[A-Za-z][A-Za-z0-9_.+-]*$")


def strip_shell_comment(line):
    # A "#" that starts a word starts a comment, outside quotes.
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1] in " \t;"):
            return line[:i]
    return line


def shell_commands(text):
    words = set()
    for line in text.splitlines():
        line = strip_shell_comment(line)
        for part in re.split(r"\|\||&&|[|;`(]|\$\(|\bthen\b|\bdo\b|\belse\b", line):
            tokens = part.split()
            i = 0
            while i < len(tokens):
                t = tokens[i].strip("\"'")
                if t in SHELL_KEYWORDS or re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", t) or t.startswith("-"):
                    i += 1
                elif t in SHELL_RUNNERS:
                    i += 1
                    # timeout's duration, flock's lock file or number
                    while i < len(tokens) and (re.match(r"^[0-9.]+[smh]?$", tokens[i]) or tokens[i].startswith("-")):
                        i += 1
                else:
                    break
            if i < len(tokens):
                t = tokens[i].strip("\"'")
                if WORD.match(t):
                    words.add(t)
    # Commands kept in arrays, as in wine=("$wine_sh" ...) or cmd=(xdotool key ...).
    for m in re.finditer(r"=\(\s*\"?([A-Za-z][A-Za-z0-9_.+-]*)", text):
        words.add(m.group(1))
    return words


def cmake_commands(text):
    text = re.sub(r"#[^\n]*", "", text)
    words = set(re.findall(r"\bCOMMAND\s+\"?([A-Za-z][A-Za-z0-9_.+-]*)", text))
    words |= set(re.findall(r"find_program\(\s*\S+\s+(?:NAMES\s+)?([A-Za-z][A-Za-z0-9_.+-]*)", text))
    return words


def python_commands(text):
    calls = r"(?:run|Popen|call|check_call|check_output)\(\s*\[\s*[\"']([A-Za-z][A-Za-z0-9_.+-]*)[\"']"
    return set(re.findall(calls, text))


def project_files(root, top=""):
    # The source tree, without build trees, which hold copies and generated files.
    for d, dirs, names in os.walk(os.path.join(root, top)):
        dirs[:] = sorted(x for x in dirs if not x.startswith(("build", ".git", "node_modules")))
        for n in sorted(names):
            yield os.path.relpath(os.path.join(d, n), root)


def called_commands(root):
    files = [f for f in project_files(root)
             if f.endswith((".sh", ".py", ".cmake", "CMakeLists.txt")) or f == ".ci/run"]
    callers = {}
    for f in files:
        text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
        if f.endswith(".py"):
            words = python_commands(text)
        elif f.endswith(".cmake") or f.endswith("CMakeLists.txt"):
            words = cmake_commands(text)
        else:
            words = shell_commands(text)
        for w in words:
            callers.setdefault(w, set()).add(f)
    return callers


# --- which packages may bring them ---------------------------------------------------------

def allowed_packages(root):
    listed = set(run("bash", os.path.join(root, "scripts/deps.sh"), "--list").split())
    for f in [*project_files(root, "scripts"), *project_files(root, ".ci")]:
        text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
        for m in re.finditer(r'TORVALEN_EXTRA_PACKAGES="([^"$]*)', text):
            listed |= set(m.group(1).split())
    installed = set()
    for line in run("dpkg-query", "-W", "-f=${Package} ${Status}\n").splitlines():
        name, _, status = line.partition(" ")
        if status.endswith("installed"):
            installed.add(name)
    missing = sorted(listed - installed)
    allowed = set()
    depends = run("apt-cache", "depends", "--recurse", "--installed", "--no-recommends", "--no-suggests",
                  "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *sorted(listed & installed))
    for line in depends.splitlines():
        if line and not line.startswith((" ", "<")):
            allowed.add(line.split(":")[0])
    for line in run("dpkg-query", "-W", "-f=${Package} ${Priority} ${Essential}\n").splitlines():
        name, prio, essential = (line.split() + ["", ""])[:3]
        if prio == "required" or essential == "yes":
            allowed.add(name)
    return allowed, missing


def owners(paths):
    # One dpkg call for all: "pkg[:arch][, pkg2]: /path" per line.
    candidates = {}
    for p in paths:
        forms = {p, os.path.realpath(p)}
        forms |= {f[len("/usr"):] for f in forms if f.startswith("/usr/")}
        candidates[p] = forms
    out = run("dpkg", "-S", *sorted(set().union(*candidates.values())))
    by_path = {}
    for line in out.splitlines():
        if line.startswith("diversion"):
            continue
        pkgs, _, path = line.rpartition(": ")
        by_path[path] = pkgs.split(",")[0].split(":")[0].strip()
    return {p: next((by_path[f] for f in sorted(forms) if f in by_path), None) for p, forms in candidates.items()}


def main():
    root = os.path.abspath(sys.argv[1])
    callers = called_commands(root)
    allowed, missing = allowed_packages(root)
    failures = 0
    for p in missing:
        print(f"FAIL: scripts/deps.sh names {p}, which is not installed here: run scripts/deps.sh")
        failures += 1
    found = {w: shutil.which(w, path=SYSTEM_PATH) for w in sorted(callers)}
    found = {w: p for w, p in found.items() if p}
    owner = owners(found.values())
    for word, path in found.items():
        where = ", ".join(sorted(callers[word])[:3])
        pkg = owner[path]
        if pkg is None:
            print(f"FAIL: {word} ({path}), called by {where}, comes from no Debian package")
            failures += 1
        elif pkg not in allowed:
            print(f"FAIL: {word}, called by {where}, comes from {pkg}, which scripts/deps.sh does not install")
            failures += 1
        else:
            print(f"ok: {word} from {pkg}")
    unknown = sorted(set(callers) - set(found))
    print(f"not programs on this machine (functions, variables, our own tools): {' '.join(unknown)}")
    print(f"{len(found) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
