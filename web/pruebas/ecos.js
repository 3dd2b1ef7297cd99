// Writes down what the page must show for each case: the native program run
// with --eco (and --desarrollo, for a case that shows the working) on the
// bytes the case's keys give, its standard output and error
// stream together in the order written (<case>.eco). The page runs the same
// program with its echo on and shows both streams, so its session must hold
// these bytes exactly. For a case marked "memoria", also the calculation
// report that --memoria=- writes for the same bytes (<case>.memoria.html),
// which the page's report must be byte for byte.
//
//   node ecos.js BINDIR              writes the files
//   node ecos.js --comprueba BINDIR  checks that the files still hold
//
// BINDIR holds the native build's programs (build/bin). When the programs'
// texts change, write the files again and look at the differences before
// committing them.
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { casos, entrada } = require('./casos');

const argumentos = process.argv.slice(2);
const comprueba = argumentos[0] === '--comprueba';
const bin = argumentos[comprueba ? 1 : 0];
if (bin === undefined) {
  console.error('uso: node ecos.js [--comprueba] BINDIR');
  process.exit(2);
}

let fallos = 0;
// Writes the file, or checks that it still holds what the program wrote.
function anota(caso, archivo, texto) {
  if (!comprueba) {
    fs.writeFileSync(archivo, texto);
    console.log(`wrote ${path.basename(archivo)}`);
  } else if (!fs.existsSync(archivo) || fs.readFileSync(archivo, 'utf8') !== texto) {
    console.log(`FAIL: ${path.basename(archivo)} differs from what the program writes:`);
    console.log(texto.replace(/^/gm, '  | '));
    fallos++;
  } else {
    console.log(`checked ${path.basename(archivo)}`);
  }
}
for (const caso of casos()) {
  // Both streams into one pipe, as the page receives them.
  const opciones = caso.desarrollo ? '--eco --desarrollo' : '--eco';
  const r = spawnSync('sh', ['-c', `"$0" ${opciones} 2>&1`, path.resolve(bin, caso.programa)], {
    input: entrada(caso.teclas),
    encoding: 'utf8',
  });
  if (r.status !== caso.estado) {
    console.log(`FAIL: ${caso.nombre} ended with status ${r.status}, not ${caso.estado}`);
    fallos++;
    continue;
  }
  anota(caso, caso.eco, r.stdout);
  if (caso.memoria) {
    const m = spawnSync(path.resolve(bin, caso.programa), ['--memoria=-'], { input: entrada(caso.teclas),
                                                                          encoding: 'utf8' });
    if (m.status !== caso.estado) {
      console.log(`FAIL: ${caso.nombre} --memoria=- ended with status ${m.status}, not ${caso.estado}`);
      fallos++;
    } else {
      anota(caso, caso.memoria, m.stdout);
    }
  }
}
process.exitCode = fallos === 0 ? 0 : 1;
