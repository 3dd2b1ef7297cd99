// Writes down what the page must show for each case: the native programs
// run on a real terminal of 80 columns and 25 rows (tmux), the case's lines
// are typed one by one, each when the program waits for it, and the screen
// is read back at the end: the visible rows (<case>.pantalla) and the whole
// session from its first line (<case>.sesion).
//
//   node pantallas.js BINDIR              writes the files
//   node pantallas.js --comprueba BINDIR  checks that the files still hold
//
// BINDIR holds the native build's programs (build/bin). Needs tmux and
// Linux's /proc. When the programs' texts change, write the files again and
// look at the differences before committing them.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { casos, pulsaciones, normaliza, columnas, filas } = require('./casos');

const argumentos = process.argv.slice(2);
const comprueba = argumentos[0] === '--comprueba';
const bin = argumentos[comprueba ? 1 : 0];
if (bin === undefined) {
  console.error('uso: node pantallas.js [--comprueba] BINDIR');
  process.exit(2);
}

// As a test, a machine without tmux skips it (CTest's code 77).
try {
  execFileSync('tmux', ['-V'], { stdio: 'ignore' });
} catch {
  console.log('skipped: tmux not found (apt-get install tmux)');
  process.exit(comprueba ? 77 : 1);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-pantallas-'));
const socket = path.join(dir, 'socket');
const configuracion = path.join(dir, 'tmux.conf');
// No status line: all the rows are the program's.
fs.writeFileSync(configuracion, 'set -g status off\n');
const entorno = { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' };
delete entorno.TMUX;

function tmux(...argumentos) {
  return execFileSync('tmux', ['-u', '-f', configuracion, '-S', socket, ...argumentos], {
    env: entorno,
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
  });
}

const pausa = (ms) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);

// The program the pane's shell started, while it runs.
function programa(shell) {
  try {
    const hijos = fs.readFileSync(`/proc/${shell}/task/${shell}/children`, 'utf8').trim();
    return hijos === '' ? null : Number(hijos.split(' ')[0]);
  } catch {
    return null;
  }
}

// Reading its standard input: system call 0 (read) on descriptor 0.
function espera_lectura(pid) {
  for (let k = 0; k < 500; k++) {
    let llamada = '';
    try {
      llamada = fs.readFileSync(`/proc/${pid}/syscall`, 'utf8');
    } catch {
      return false;
    }
    if (/^0 0x0 /.test(llamada)) return true;
    pausa(10);
  }
  throw new Error('the program never waited for input');
}

// Once the terminal has drawn all the program wrote: the screen stays put.
function pantalla_quieta() {
  let antes = tmux('capture-pane', '-p', '-t', 'prueba');
  for (let k = 0; k < 100; k++) {
    pausa(30);
    const ahora = tmux('capture-pane', '-p', '-t', 'prueba');
    if (ahora === antes) return;
    antes = ahora;
  }
}

const claves = { Backspace: 'BSpace', Enter: 'Enter', 'Ctrl-D': 'C-d' };
let fallos = 0;

try {
  for (const caso of casos()) {
    const ruta = path.resolve(bin, caso.programa);
    // The shell outlives the program, so the screen stays to be read.
    tmux('new-session', '-d', '-s', 'prueba', '-x', String(columnas), '-y', String(filas),
         `${ruta}; exec sleep 600`);
    const shell = Number(tmux('display-message', '-p', '-t', 'prueba', '#{pane_pid}').trim());
    let pid = null;
    for (let k = 0; k < 200 && pid === null; k++) {
      pid = programa(shell);
      if (pid === null) pausa(10);
    }
    for (const linea of caso.teclas) {
      espera_lectura(pid);
      pantalla_quieta();
      for (const pieza of pulsaciones(linea)) {
        if (pieza.texto !== undefined) tmux('send-keys', '-t', 'prueba', '-l', '--', pieza.texto);
        else tmux('send-keys', '-t', 'prueba', claves[pieza.tecla]);
      }
    }
    for (let k = 0; k < 500 && fs.existsSync(`/proc/${pid}`) && programa(shell) === pid; k++) pausa(10);
    pantalla_quieta();
    const obtenidos = [
      [caso.pantalla, normaliza(tmux('capture-pane', '-p', '-t', 'prueba'))],
      [caso.sesion, normaliza(tmux('capture-pane', '-p', '-J', '-S', '-', '-t', 'prueba'))],
    ];
    tmux('kill-session', '-t', 'prueba');
    for (const [archivo, texto] of obtenidos) {
      if (!comprueba) {
        fs.writeFileSync(archivo, texto);
      } else if (!fs.existsSync(archivo) || fs.readFileSync(archivo, 'utf8') !== texto) {
        console.log(`FAIL: ${path.basename(archivo)} differs from what the terminal shows:`);
        console.log(texto.replace(/^/gm, '  | '));
        fallos++;
      }
    }
    console.log(`${comprueba ? 'checked' : 'wrote'} ${caso.nombre}`);
  }
} finally {
  try {
    tmux('kill-server');
  } catch {}
  fs.rmSync(dir, { recursive: true, force: true });
}
process.exitCode = fallos === 0 ? 0 : 1;
