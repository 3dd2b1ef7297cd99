#!/usr/bin/env python3
"""Every report the programs write parses as HTML with no error, and keeps to
what the document promises: Spanish, UTF-8, no script, nothing from outside
itself. The expected reports, each program's report of a batch of its
generated answers, one with a title, and some of the random sessions' of
the report's test.

    html5.py BINDIR GENERA RANDOM_TEST EXPECTED_FILE...

BINDIR holds the programs, GENERA is bench/genera.sh, RANDOM_TEST the
binary of the report's test (run with MEMORIAS_ALEATORIAS set). Exits 77,
a skip, without python3-html5lib."""
import os
import re
import subprocess
import sys
import tempfile

try:
    import html5lib
except ImportError:
    print("python3-html5lib is missing: the reports are not parsed")
    sys.exit(77)

bindir, genera, aleatorias, *esperadas = sys.argv[1:]
fallos = 0
vistos = 0

# What would reach outside the document: a script, a source or a link, a
# style's url().
de_fuera = re.compile(rb"<script|<link|<iframe|<img|\ssrc=|\shref=|url\(", re.I)


def revisa(origen, documento):
    global fallos, vistos
    vistos += 1
    analizador = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        analizador.parse(documento)
    except html5lib.html5parser.ParseError as e:
        (linea, columna), codigo, _ = analizador.errors[0]
        print(f"FAIL: {origen}: line {linea}, column {columna}: {codigo} ({e})")
        fallos += 1
        return
    cabeza = documento[:300]
    if not cabeza.startswith(b'<!DOCTYPE html>\n<html lang="es">') or b'<meta charset="utf-8">' not in cabeza:
        print(f"FAIL: {origen}: no Spanish UTF-8 document head")
        fallos += 1
    if de_fuera.search(documento):
        print(f"FAIL: {origen}: {de_fuera.search(documento).group(0)!r}: reaches outside itself")
        fallos += 1


for ruta in esperadas:
    with open(ruta, "rb") as f:
        revisa(ruta, f.read())

for programa in ("barraje", "aterrizaje", "aislamiento"):
    respuestas = subprocess.run(["bash", genera, programa, "200"], check=True,
                                capture_output=True).stdout
    r = subprocess.run([os.path.join(bindir, programa), "--memoria=-",
                        "--titulo=Subestación <Norte> & \"Sur\""], input=respuestas,
                       capture_output=True, check=False)
    if r.returncode != 0:
        print(f"FAIL: {programa} on its generated answers ended with status {r.returncode}")
        fallos += 1
    revisa(f"{programa} on its generated answers", r.stdout)

with tempfile.TemporaryDirectory() as trabajo:
    ruta = os.path.join(trabajo, "aleatorias")
    r = subprocess.run([aleatorias, "--gtest_filter=*TheReportIsTheRecordAndTheWorking*"],
                       env=dict(os.environ, MEMORIAS_ALEATORIAS=ruta), capture_output=True,
                       check=False)
    if r.returncode != 0:
        print(f"FAIL: the random sessions' test failed:\n{r.stdout.decode()[-2000:]}")
        fallos += 1
    with open(ruta, "rb") as f:
        for n, documento in enumerate(f.read().split(b"\0")[:-1]):
            revisa(f"random session report {n}", documento)

print(f"{vistos} reports parsed, {fallos} failing")
sys.exit(1 if fallos or vistos == 0 else 0)
