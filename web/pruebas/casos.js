// The cases typed into the page, and into the native programs on a real
// terminal to write down what the page must show. Each case is a program and
// the lines typed into it, from an answer file of the examples or given here.
// In a line, "\b" is the Backspace key and "\u0004" Ctrl-D; every line is
// followed by Enter, except one that ends with Ctrl-D. The program ends after
// the last line, with the case's "estado" (0 when not given).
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
      pantalla: path.join(__dirname, caso.nombre + '.pantalla'),
      sesion: path.join(__dirname, caso.nombre + '.sesion'),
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

// What is compared: each row without its trailing spaces, and no empty rows
// at the end.
function normaliza(texto) {
  const lineas = texto.split('\n').map((l) => l.replace(/ +$/, ''));
  while (lineas.length > 0 && lineas[lineas.length - 1] === '') lineas.pop();
  return lineas.map((l) => l + '\n').join('');
}

module.exports = { casos, pulsaciones, normaliza, columnas: 80, filas: 25 };
