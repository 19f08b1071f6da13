#!/usr/bin/env python3
"""Writes AVISOS.txt, the notices of the libraries that torvalen.exe and desinstalar.exe carry
inside (linked statically), with their licence texts as Debian ships them in the copyright files of the
packages the exe was built with. Fails if a text it needs is not where it should be.

    notices.py OUT VERSION MINGW_COPYRIGHT GCC_COPYRIGHT

MINGW_COPYRIGHT is machine-readable (DEP-5): winpthreads and the mingw-w64 run time.
GCC_COPYRIGHT is free text: libgcc and libstdc++, under the GCC Runtime Library Exception.
"""
import sys


def fail(why):
    sys.exit(f"notices.py: {why}")


def dep5(path):
    """The paragraphs of a DEP-5 file, each a dict of field name to its lines."""
    result = []
    for block in open(path, encoding="utf-8").read().split("\n\n"):
        fields, key = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t") and key:
                fields[key].append(line)
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = [value.strip()]
        if fields:
            result.append(fields)
    return result


def text_of(lines):
    """A field's continuation lines as plain text: one leading space off, "." for an empty line."""
    out = []
    for line in lines[1:]:
        line = line[1:] if line.startswith(" ") else line.strip()
        out.append("" if line.strip() == "." else line)
    return "\n".join(out)


def stanza(paragraphs, files):
    """The Files paragraph whose first pattern is `files`: its copyright, licence name and text."""
    for p in paragraphs:
        if "Files" in p and p["Files"][0].split()[:1] == [files]:
            holders = "\n".join(line.strip() for line in p["Copyright"])
            name = p["License"][0]
            body = text_of(p["License"])
            if not body:
                for q in paragraphs:
                    if "Files" not in q and q.get("License", [""])[0] == name:
                        body = text_of(q["License"])
            if not body:
                fail(f"no text for the licence {name} of {files}")
            return holders, name, body
    fail(f"no paragraph for {files}")


def block(text, first, last):
    """The lines from the one that starts with `first` to the one that ends with `last`."""
    start = text.find("\n" + first)
    end = text.find(last, start)
    if start < 0 or end < 0:
        fail(f"no text from {first!r} to {last!r}")
    return text[start + 1 : end + len(last)]


def main():
    out, version, mingw, gcc = sys.argv[1:5]
    m = dep5(mingw)
    g = open(gcc, encoding="utf-8").read()
    sections = []

    holders, name, body = stanza(m, "mingw-w64-libraries/winpthreads/*")
    lockless = stanza(m, "mingw-w64-libraries/winpthreads/include/pthread.h")
    sections.append(
        "winpthreads, la biblioteca de hilos POSIX del proyecto mingw-w64\n"
        f"Copyright: {holders}\nLicencia: {name}\n\n{body}\n\n"
        f"Sus cabeceras pthread.h y pthread_compat.h:\nCopyright: {lockless[0]}\n"
        f"Licencia: {lockless[1]}\n\n{lockless[2]}")

    holders, name, body = stanza(m, "*")
    sections.append(
        "La biblioteca de ejecución de mingw-w64 (arranque del programa y funciones de C)\n"
        f"Copyright: {holders}\nLicencia: {name}\n\n{body}")

    sections.append(
        "La biblioteca de ejecución de GCC (libgcc) y la biblioteca estándar de C++ (libstdc++)\n"
        "Se distribuyen con la licencia GPL, versión 3, con la excepción de biblioteca de\n"
        "ejecución de GCC, versión 3.1, que permite distribuir el programa compilado con las\n"
        "condiciones que se elijan.\n\n"
        + block(g, "GCC is Copyright", "Free Software Foundation, Inc.") + "\n\n"
        + block(g, "GCC RUNTIME LIBRARY EXCEPTION", "requirements of the license of GCC."))

    head = (
        f"TORVALEN {version}\n"
        "Avisos de terceros\n\n"
        "torvalen.exe, y desinstalar.exe en la instalación, llevan dentro, enlazadas de forma\n"
        "estática, partes de las bibliotecas siguientes, que tienen sus propias licencias.\n"
        "Estas piden que se reproduzcan sus avisos\n"
        "de copyright y sus condiciones, que siguen tal como los recogen los paquetes de Debian\n"
        "con los que se compiló, en su idioma original (inglés). TORVALEN tiene su propia\n"
        "licencia: véase LICENCIA.txt.\n")
    text = head + "".join(f"\n\n{i}. {s}\n" for i, s in enumerate(sections, 1))
    # Windows line ends and a byte-order mark, as LEAME.txt: Notepad reads it right everywhere.
    with open(out, "w", encoding="utf-8-sig", newline="\r\n") as f:
        f.write(text)


main()
