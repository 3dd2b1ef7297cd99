// Puts the page together as one file that needs nothing else: the template
// with the terminal's style and code (its licence with it), the three
// programs, the page's own code and the version written into it.
//
//   node empaqueta.js SALIDA VERSION barraje=RUTA aterrizaje=RUTA aislamiento=RUTA
'use strict';

const fs = require('fs');
const path = require('path');

const [salida, version, ...programas] = process.argv.slice(2);
if (salida === undefined || programas.length === 0) {
  console.error('uso: node empaqueta.js SALIDA VERSION PROGRAMA=RUTA...');
  process.exit(2);
}

const aqui = __dirname;
const xterm = path.join(aqui, 'node_modules', '@xterm', 'xterm');
const partes = {
  'xterm.css': path.join(xterm, 'css', 'xterm.css'),
  'xterm.js': path.join(xterm, 'lib', 'xterm.js'),
  'pagina.js': path.join(aqui, 'pagina.js'),
};
for (const par of programas) {
  const [nombre, ruta] = par.split('=');
  partes[nombre + '.js'] = ruta;
}

// Inside a script element only "</script" would end it early; the escaped
// slash means the same in a string, a regular expression or a comment.
function pieza(nombre) {
  if (nombre === 'version') return version;
  let texto = fs
    .readFileSync(partes[nombre], 'utf8')
    .replace(/\n\/\/# sourceMappingURL=.*\n?$/, '\n');
  // The terminal's licence asks to go with every copy of it.
  if (nombre === 'xterm.js') texto = '/*!\n' + licencia_xterm + '*/\n' + texto;
  return nombre.endsWith('.js') ? texto.replace(/<\/script/gi, '<\\/script') : texto;
}

const licencia_xterm = fs.readFileSync(path.join(xterm, 'LICENSE'), 'utf8').replace(/\*\//g, '* /');
partes.version = null;

const faltan = [];
const plantilla = fs.readFileSync(path.join(aqui, 'pagina.html'), 'utf8');
// A piece goes where its name stands: /*@@name@@*/ in style and code,
// <!--@@name@@--> in the text.
const pagina = plantilla.replace(/\/\*@@([a-z.]+)@@\*\/|<!--@@([a-z.]+)@@-->/g, (_, a, b) => {
  const nombre = a || b;
  if (!(nombre in partes)) {
    faltan.push(nombre);
    return '';
  }
  return pieza(nombre);
});
if (faltan.length > 0) {
  console.error('empaqueta: falta ' + faltan.join(', '));
  process.exit(1);
}
fs.writeFileSync(salida, pagina);
