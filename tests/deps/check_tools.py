#!/usr/bin/python3
"""Every command that the project's scripts, tests, build steps and benchmarks call comes from
a package that scripts/deps.sh installs (its list, the extra packages its callers ask for, or
what those depend on) or from Debian's base system (priority "required", or essential).

A machine that has a package from earlier work cannot show that the list lacks it; this check
can. It finds the commands where the files call them (the first word of each shell command,
CMake's COMMAND and find_program, Python's subprocess calls, programs named by their path, the
Python modules imported), and asks dpkg whose each program or module on this machine is.

The tools that other programs start (cmake starts the compilers and ninja, cpack makensis,
Selenium chromedriver) are named where they are needed, with their package: need TOOL PACKAGE
(scripts/need.sh, scripts/need.py). Run right after scripts/deps.sh, this check finds each of
those on the machine and from the package named; any other command that is not on this
machine is left to the test that calls it.

Usage: check_tools.py [--quiet] SOURCE_DIR   (--quiet: only what fails, and the count)
"""
import functools
import importlib.util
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


# Programs named by their path, as Selenium's browser and driver are: "/usr/bin/chromium".
ABSOLUTE = re.compile(r"(?<![\w./$}-])/(?:usr/)?s?bin/([A-Za-z][A-Za-z0-9_.+-]*)")


def absolute_commands(text):
    return {w for w in ABSOLUTE.findall(text) if w != "env"} | ({"env"} if "/usr/bin/env " in text else set())


def need_pairs(text, python):
    # need TOOL PACKAGE [TOOL PACKAGE...] in the shell; need("TOOL", "PACKAGE", ...) and
    # need_modules("MODULE", "PACKAGE", ...) in Python.
    pairs = []
    if python:
        for kind, args in re.findall(r"^\s*need(_modules)?\(([^)]*)\)", text, re.M):
            words = re.findall(r"[\"']([^\"']+)[\"']", args)
            pairs += [("module" if kind else "tool", os.path.basename(t), pkg)
                      for t, pkg in zip(words[::2], words[1::2])]
    else:
        for line in text.splitlines():
            m = re.search(r"(?:^|\|\||&&|;)\s*need\s+([^;|&#]*)", strip_shell_comment(line))
            if m:
                words = m.group(1).split()
                pairs += [("tool", t, pkg) for t, pkg in zip(words[::2], words[1::2])]
    return pairs


def python_modules(text, root):
    # Modules from outside the standard library and outside the project.
    names = set(re.findall(r"^\s*(?:from|import)\s+([A-Za-z_][A-Za-z0-9_]*)", text, re.M))
    own = {os.path.splitext(os.path.basename(f))[0] for f in project_files(root) if f.endswith(".py")}
    return {n for n in names if n not in sys.stdlib_module_names and n not in own and n != "__future__"}


def project_files(root, top=""):
    # The source tree, without build trees, which hold copies and generated files.
    for d, dirs, names in os.walk(os.path.join(root, top)):
        dirs[:] = sorted(x for x in dirs if not x.startswith(("build", ".git", "node_modules")))
        for n in sorted(names):
            yield os.path.relpath(os.path.join(d, n), root)


def called_commands(root):
    files = [f for f in project_files(root)
             if f.endswith((".sh", ".py", ".cmake", "CMakeLists.txt")) or f == ".ci/run"]
    callers, modules, needed = {}, {}, {}
    for f in files:
        text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
        python = f.endswith(".py")
        if python:
            words = python_commands(text)
            for m in python_modules(text, root):
                modules.setdefault(m, set()).add(f)
        elif f.endswith(".cmake") or f.endswith("CMakeLists.txt"):
            words = cmake_commands(text)
        else:
            words = shell_commands(text)
        words |= absolute_commands(text)
        for kind, name, pkg in need_pairs(text, python):
            needed.setdefault((kind, name), set()).add(pkg)
            if kind == "tool":
                words.add(name)
        for w in words:
            callers.setdefault(w, set()).add(f)
    return callers, modules, needed


# --- which packages may bring them ---------------------------------------------------------

def allowed_packages(root):
    listed = set(run("bash", os.path.join(root, "scripts/deps.sh"), "--list").split())
    # What a caller asks deps.sh for besides (check-deep.sh's compiler and valgrind): installed
    # when that caller runs, so not yet on a machine where it has not run.
    extra = set()
    for f in [*project_files(root, "scripts"), *project_files(root, ".ci")]:
        text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
        for m in re.finditer(r'TORVALEN_EXTRA_PACKAGES="([^"$]*)', text):
            extra |= set(m.group(1).split()) - listed
    # A name is there when a package of that name is installed, or an installed package
    # provides it (a Node.js from elsewhere provides npm).
    providers = {}
    for line in run("dpkg-query", "-W", "-f=${db:Status-Abbrev}|${Package}|${Provides}\n").splitlines():
        status, name, provides = (line.split("|") + ["", ""])[:3]
        if status.startswith("ii"):
            providers.setdefault(name, set()).add(name)
            for p in filter(None, (x.strip().split(" ")[0] for x in provides.split(","))):
                providers.setdefault(p, set()).add(name)
    missing = sorted(p for p in listed if p not in providers)
    every = listed | extra
    allowed = closure(set().union(*(providers[p] for p in every if p in providers))) | every
    later = {p for p in extra if p not in providers}
    for line in run("dpkg-query", "-W", "-f=${Package} ${Priority} ${Essential}\n").splitlines():
        name, prio, essential = (line.split() + ["", ""])[:3]
        if prio == "required" or essential == "yes":
            allowed.add(name)
    return allowed, missing, providers, later


@functools.cache
def closure_of(package):
    return closure({package})


def closure(packages):
    # The packages and everything that they depend on, among those installed.
    out = set(packages)
    depends = run("apt-cache", "depends", "--recurse", "--installed", "--no-recommends", "--no-suggests",
                  "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *sorted(packages))
    for line in depends.splitlines():
        if line and not line.startswith((" ", "<")):
            out.add(line.split(":")[0])
    return out


def foreign(packages):
    # Installed packages that Debian's archive has at no version as new: a machine set up by
    # hand may have them from elsewhere (a newer Node.js, say), with other files in them than a
    # fresh machine's package of that name.
    installed = dict(line.split(" ", 1) for line in
                     run("dpkg-query", "-W", "-f=${Package} ${Version}\n", *sorted(packages)).splitlines())
    archive = {}
    for line in run("apt-cache", "madison", *sorted(packages)).splitlines():
        name, version, source = (x.strip() for x in (line.split("|") + ["", ""])[:3])
        if "Packages" in source:
            archive.setdefault(name, []).append(version)
    out = set()
    for name, version in installed.items():
        versions = archive.get(name, [])
        if not any(subprocess.run(["dpkg", "--compare-versions", v, "ge", version]).returncode == 0 for v in versions):
            out.add(name)
    return out


def module_files(names):
    # Where Debian's Python finds each module, or None.
    found = {}
    for n in names:
        module = importlib.util.find_spec(n)
        path = module and (module.origin if module.origin not in (None, "namespace")
                           else next(iter(module.submodule_search_locations or []), None))
        found[n] = path
    return found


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
    quiet = "--quiet" in sys.argv[1:]
    root = os.path.abspath([a for a in sys.argv[1:] if a != "--quiet"][0])
    callers, modules, needed = called_commands(root)
    allowed, missing, providers, later = allowed_packages(root)
    failures = 0

    def fail(text):
        nonlocal failures
        print(f"FAIL: {text}")
        failures += 1

    for p in missing:
        fail(f"scripts/deps.sh names {p}, which is not installed here: run scripts/deps.sh")
    found = {w: shutil.which(w, path=SYSTEM_PATH) for w in sorted(callers)}
    found = {w: p for w, p in found.items() if p}
    module_paths = module_files(sorted(modules))
    owner = owners([*found.values(), *filter(None, module_paths.values())])
    from_elsewhere = foreign({p for p in owner.values() if p})
    needed_tools = {name for kind, name in needed if kind == "tool"}
    for word, path in found.items():
        where = ", ".join(sorted(callers[word])[:3])
        pkg = owner[path]
        if pkg is None:
            fail(f"{word} ({path}), called by {where}, comes from no Debian package")
        elif pkg not in allowed:
            fail(f"{word}, called by {where}, comes from {pkg}, which scripts/deps.sh does not install")
        elif pkg in from_elsewhere and word not in needed_tools:
            fail(f"{word}, called by {where}, comes from {pkg} at a version that is not Debian's, which may not "
                 f"bring it: say which Debian package does where it is called (need {word} PACKAGE)")
        else:
            quiet or print(f"ok: {word} from {pkg}")
    for name, path in module_paths.items():
        where = ", ".join(sorted(modules[name])[:3])
        pkg = path and owner[path]
        if path is None:
            fail(f"the Python module {name}, imported by {where}, is not on this machine")
        elif pkg is None:
            fail(f"the Python module {name} ({path}), imported by {where}, comes from no Debian package")
        elif pkg not in allowed:
            fail(f"the Python module {name}, imported by {where}, comes from {pkg}, which scripts/deps.sh does not install")
        else:
            quiet or print(f"ok: Python module {name} from {pkg}")
    # What a script says it needs must be here, from the package it names.
    for (kind, name), pkgs in sorted(needed.items()):
        path = found.get(name) if kind == "tool" else module_paths.get(name)
        for pkg in sorted(pkgs):
            if pkg not in allowed:
                fail(f"{name} is said to come with {pkg}, which scripts/deps.sh does not install")
            elif path is None and pkg in later:
                quiet or print(f"later: {name}, from {pkg}, which its caller has deps.sh install first")
            elif path is None:
                fail(f"{name} is missing: it comes with the Debian package {pkg}, which scripts/deps.sh installs")
            elif owner[path] not in providers.get(pkg, {pkg}) and owner[path] not in closure_of(pkg):
                fail(f"{name} comes from {owner[path]} here, not from {pkg} as said")
    unknown = sorted(set(callers) - set(found))
    quiet or print(f"not programs on this machine (functions, variables, our own tools): {' '.join(unknown)}")
    print(f"{len(found) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
