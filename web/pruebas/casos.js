// The cases typed into the page, and given to the native programs with
// --eco to write down what the page must show. Each case is a program and
// the lines typed into it, from an answer file of the examples or given here.
// In a line, "\b" is the Backspace key and "\u0004" Ctrl-D; every line is
// followed by Enter, except one that ends with Ctrl-D. The program ends after
// the last line, with the case's "estado" (0 when not given). A case marked
// "ejemplo" is its program's worked example, typed on every screen size; one
// marked "desarrollo" runs with the working shown; one marked "memoria" has
// its calculation report written down too.
'use strict';

const fs = require('fs');
const path = require('path');

const raiz = path.resolve(__dirname, '..', '..');

function casos() {
  const lista = JSON.parse(fs.readFileSync(path.join(__dirname, 'casos.json'), 'utf8'));
  return lista.map((caso) => {
    const teclas =
      caso.teclas ||
      fs.readFileSync(path.join(raiz, caso.entrada), 'utf8').replace(/\n$/, '').split('\n');
    return {
      estado: 0,
      ...caso,
      teclas,
      eco: path.join(__dirname, caso.nombre + '.eco'),
      memoria: caso.memoria ? path.join(__dirname, caso.nombre + '.memoria.html') : undefined,
    };
  });
}

// A line of keys as the pieces to type: text, 'Backspace', 'Ctrl-D', 'Enter'.
function pulsaciones(linea) {
  const piezas = [];
  let texto = '';
  for (const c of linea) {
    if (c === '\b' || c === '\u0004') {
      if (texto !== '') piezas.push({ texto });
      texto = '';
      piezas.push({ tecla: c === '\b' ? 'Backspace' : 'Ctrl-D' });
    } else {
      texto += c;
    }
  }
  if (texto !== '') piezas.push({ texto });
  if (!linea.endsWith('\u0004')) piezas.push({ tecla: 'Enter' });
  return piezas;
}

// The bytes the program reads from those keys, as a console's driver hands
// them over: Backspace erases, Enter ends the line, Ctrl-D sends what is
// typed without a line break, or on an empty line ends the input.
function entrada(teclas) {
  let bytes = '';
  for (const linea of teclas) {
    let escrito = '';
    for (const pieza of pulsaciones(linea)) {
      if (pieza.texto !== undefined) escrito += pieza.texto;
      else if (pieza.tecla === 'Backspace') escrito = [...escrito].slice(0, -1).join('');
      else if (pieza.tecla === 'Enter') bytes += escrito + '\n';
      else if (escrito !== '') bytes += escrito;
      else return bytes;
      if (pieza.tecla === 'Enter' || pieza.tecla === 'Ctrl-D') escrito = '';
    }
  }
  return bytes;
}

module.exports = { casos, pulsaciones, entrada };
