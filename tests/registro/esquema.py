#!/usr/bin/env python3
"""Every record the programs write holds to the schema: those of the worked
examples and other transcripts, a batch of each program's generated answers,
and those of the random sessions of the working's test.

    esquema.py SCHEMA BINDIR GENERA RANDOM_TEST EXPECTED_FILE...

BINDIR holds the programs, GENERA is bench/genera.sh, RANDOM_TEST the
binary of the random sessions (run with REGISTROS_ALEATORIOS set). Exits 77,
a skip, without python3-jsonschema."""
import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is missing: the records' schema is not checked")
    sys.exit(77)

esquema_ruta, bindir, genera, aleatorias, *esperados = sys.argv[1:]
with open(esquema_ruta, encoding="utf-8") as f:
    esquema = json.load(f)
jsonschema.Draft202012Validator.check_schema(esquema)
validador = jsonschema.Draft202012Validator(esquema)

fallos = 0
vistos = 0


def revisa(origen, texto, salto=1):
    """Checks the records of `texto`, or one in every `salto` of them: a few
    thousand random sessions' records reach every form, and each takes the
    validator a millisecond."""
    global fallos, vistos
    for n, linea in enumerate(texto.splitlines()[::salto], 1):
        vistos += 1
        try:
            registro = json.loads(linea)
        except json.JSONDecodeError as e:
            print(f"FAIL: {origen}, line {n}: no JSON: {e}")
            fallos += 1
            continue
        errores = sorted(validador.iter_errors(registro), key=lambda e: list(e.path))
        for e in errores[:3]:
            print(f"FAIL: {origen}, line {n}: {'/'.join(map(str, e.path))}: {e.message}")
        fallos += len(errores) > 0


for ruta in esperados:
    with open(ruta, encoding="utf-8") as f:
        revisa(ruta, f.read())

for programa in ("barraje", "aterrizaje", "aislamiento"):
    respuestas = subprocess.run(["bash", genera, programa, "300"], check=True,
                                capture_output=True).stdout
    r = subprocess.run([os.path.join(bindir, programa), "--json=-"], input=respuestas,
                       capture_output=True, check=False)
    if r.returncode != 0:
        print(f"FAIL: {programa} on its generated answers ended with status {r.returncode}")
        fallos += 1
    revisa(f"{programa} on its generated answers", r.stdout.decode("utf-8"))

with tempfile.TemporaryDirectory() as trabajo:
    ruta = os.path.join(trabajo, "aleatorios.jsonl")
    r = subprocess.run([aleatorias, "--gtest_filter=*TheRecordsAreTheSessionsCalculations*"],
                       env=dict(os.environ, REGISTROS_ALEATORIOS=ruta), capture_output=True,
                       check=False)
    if r.returncode != 0:
        print(f"FAIL: the random sessions' test failed:\n{r.stdout.decode()[-2000:]}")
        fallos += 1
    with open(ruta, encoding="utf-8") as f:
        revisa("the random sessions", f.read(), 4)

print(f"{vistos} records checked against the schema, {fallos} failing")
sys.exit(1 if fallos or vistos == 0 else 0)
