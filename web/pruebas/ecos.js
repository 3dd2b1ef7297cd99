// Writes down what the page must show for each case: the native program run
// with --eco (and --desarrollo, for a case that shows the working) on the
// bytes the case's keys give, its standard output and error
// stream together in the order written (<case>.eco). The page runs the same
// program with its echo on and shows both streams, so its session must hold
// these bytes exactly.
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
  } else if (!comprueba) {
    fs.writeFileSync(caso.eco, r.stdout);
    console.log(`wrote ${caso.nombre}`);
  } else if (!fs.existsSync(caso.eco) || fs.readFileSync(caso.eco, 'utf8') !== r.stdout) {
    console.log(`FAIL: ${path.basename(caso.eco)} differs from what --eco writes:`);
    console.log(r.stdout.replace(/^/gm, '  | '));
    fallos++;
  } else {
    console.log(`checked ${caso.nombre}`);
  }
}
process.exitCode = fallos === 0 ? 0 : 1;
