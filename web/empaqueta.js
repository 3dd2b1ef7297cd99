// Puts the page together as one file that needs nothing else: the template
// with the three programs, the page's own code, the list of worked examples
// and the version written into it. With --publica it also writes the folder
// to publish on a web server: the same page with its web app manifest, its
// icons and the service worker that keeps them for working offline.
//
//   node empaqueta.js SALIDA VERSION --ejemplos CARPETA TITULOS [--publica CARPETA] \
//     barraje=RUTA aterrizaje=RUTA ...
//
// The examples are the answers files CARPETA/<programa>/<nombre>.entrada,
// each with its title in TITULOS (a JSON object of programs, each of file
// names without .entrada and their titles, in the order the page lists
// them). An example without a title, or a title without its example, stops
// the build.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const uso = 'uso: node empaqueta.js SALIDA VERSION --ejemplos CARPETA TITULOS [--publica CARPETA] PROGRAMA=RUTA...';
const argumentos = process.argv.slice(2);
const [salida, version] = argumentos.splice(0, 2);
let carpeta = null;
let ejemplos = null;
while (argumentos.length > 0 && argumentos[0].startsWith('--')) {
  const opcion = argumentos.shift();
  if (opcion === '--publica') {
    carpeta = argumentos.shift();
  } else if (opcion === '--ejemplos') {
    ejemplos = { carpeta: argumentos.shift(), titulos: argumentos.shift() };
  } else {
    console.error(uso);
    process.exit(2);
  }
}
const programas = argumentos;
if (salida === undefined || programas.length === 0 || ejemplos === null ||
    ejemplos.titulos === undefined || carpeta === undefined) {
  console.error(uso);
  process.exit(2);
}

const aqui = __dirname;

// Inside a script element only "</script" would end it early; the escaped
// slash means the same in a string, a regular expression or a comment.
function como_script(texto) {
  return texto.replace(/\n\/\/# sourceMappingURL=.*\n?$/, '\n').replace(/<\/script/gi, '<\\/script');
}

// The programs go in gzipped, as base64, each unpacked and run by the page
// when first chosen: as text, their machine code (itself base64 within
// them) would make the page twice as large.
let codigo = '';
const nombres = [];
for (const par of programas) {
  const [nombre, ruta] = par.split('=');
  nombres.push(nombre);
  const comprimido = zlib.gzipSync(fs.readFileSync(ruta), { level: 9 }).toString('base64');
  codigo += `<script type="application/gzip" id="programa-${nombre}">\n` +
    comprimido.replace(/.{1,1000}/g, '$&\n') + '</script>\n';
}

function como_texto(texto) {
  return texto.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;');
}

// The worked examples under their programs, each as the link that replays
// its answers: the answers percent-encoded, commas within one too, as the
// page's own links are.
function lista_de_ejemplos() {
  const titulos = JSON.parse(fs.readFileSync(ejemplos.titulos, 'utf8'));
  const faltas = [];
  const archivos = {};
  for (const dir of fs.readdirSync(ejemplos.carpeta, { withFileTypes: true })) {
    if (!dir.isDirectory()) continue;
    const lista = fs.readdirSync(path.join(ejemplos.carpeta, dir.name))
      .filter((a) => a.endsWith('.entrada')).map((a) => a.slice(0, -'.entrada'.length));
    if (lista.length === 0) continue;
    if (!nombres.includes(dir.name)) faltas.push(`${dir.name}/ is no program of the page`);
    archivos[dir.name] = lista;
  }
  for (const programa of new Set([...Object.keys(archivos), ...Object.keys(titulos)])) {
    const suyos = titulos[programa] || {};
    for (const a of archivos[programa] || []) {
      if (typeof suyos[a] !== 'string' || suyos[a].trim() === '') {
        faltas.push(`${programa}/${a}.entrada has no title in ${ejemplos.titulos}`);
      }
    }
    for (const a of Object.keys(suyos)) {
      if (!(archivos[programa] || []).includes(a)) {
        faltas.push(`the title of ${programa}/${a} in ${ejemplos.titulos} has no ${programa}/${a}.entrada`);
      }
    }
  }
  if (faltas.length > 0) {
    console.error('empaqueta: the worked examples and their titles disagree:\n  ' + faltas.join('\n  '));
    process.exit(1);
  }
  const codifica = (r) => encodeURIComponent(r).replace(/,/g, '%2C');
  let marcado = '';
  for (const programa of nombres) {
    if (titulos[programa] === undefined || Object.keys(titulos[programa]).length === 0) continue;
    marcado += `<div class="ejemplos-programa">\n<h2>${como_texto(programa)}</h2>\n<ul>\n`;
    for (const [archivo, titulo] of Object.entries(titulos[programa])) {
      const texto = fs.readFileSync(path.join(ejemplos.carpeta, programa, archivo + '.entrada'), 'utf8');
      const respuestas = texto.replace(/\r\n?/g, '\n').replace(/\n$/, '').split('\n');
      const enlace = '#' + programa + ':' + respuestas.map(codifica).join(',');
      // A number stays on the line of its unit.
      const texto_titulo = como_texto(titulo).replace(/(\d) (?=\S)/g, '$1\u00a0');
      marcado += `<li><a href="${como_texto(enlace)}">${texto_titulo}</a></li>\n`;
    }
    marcado += '</ul>\n</div>\n';
  }
  return marcado;
}

const partes = {
  version,
  programas: codigo,
  ejemplos: lista_de_ejemplos(),
  'pagina.js': como_script(fs.readFileSync(path.join(aqui, 'pagina.js'), 'utf8')),
};

const publicada = [
  '<link rel="manifest" href="manifest.webmanifest">',
  '<link rel="icon" href="icono.svg" type="image/svg+xml">',
  '<link rel="apple-touch-icon" href="icono-192.png">',
  '<meta name="theme-color" content="#0b5d78">',
].join('\n');

const plantilla = fs.readFileSync(path.join(aqui, 'pagina.html'), 'utf8');
// A piece goes where its name stands: /*@@name@@*/ in code, <!--@@name@@-->
// in the markup.
function pagina(piezas) {
  const faltan = [];
  const texto = plantilla.replace(/\/\*@@([a-z.]+)@@\*\/|<!--@@([a-z.]+)@@-->/g, (_, a, b) => {
    const nombre = a || b;
    if (!(nombre in piezas)) {
      faltan.push(nombre);
      return '';
    }
    return piezas[nombre];
  });
  if (faltan.length > 0) {
    console.error('empaqueta: falta ' + faltan.join(', '));
    process.exit(1);
  }
  return texto;
}

fs.writeFileSync(salida, pagina({ ...partes, publicada: '' }));

if (carpeta !== null) {
  fs.mkdirSync(carpeta, { recursive: true });
  const indice = pagina({ ...partes, publicada });
  fs.writeFileSync(path.join(carpeta, 'index.html'), indice);
  const archivos = {
    'manifest.webmanifest': JSON.stringify({
      name: 'Subestaciones eléctricas: calculadoras',
      short_name: 'Subestaciones',
      description: 'Barras rígidas, sistemas de tierra y distancias dieléctricas, paso a paso.',
      lang: 'es',
      start_url: './',
      scope: './',
      display: 'standalone',
      background_color: '#f4f4f1',
      theme_color: '#0b5d78',
      icons: [
        { src: 'icono-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
        { src: 'icono-512.png', sizes: '512x512', type: 'image/png', purpose: 'any maskable' },
        { src: 'icono.svg', sizes: 'any', type: 'image/svg+xml' },
      ],
    }, null, 2) + '\n',
    'icono.svg': icono_svg(),
    'icono-192.png': icono_png(192),
    'icono-512.png': icono_png(512),
  };
  for (const [nombre, contenido] of Object.entries(archivos)) {
    fs.writeFileSync(path.join(carpeta, nombre), contenido);
  }
  // A new page gives a new cache: the worker's own bytes change with it.
  const huella = crypto.createHash('sha256');
  huella.update(indice);
  for (const contenido of Object.values(archivos)) huella.update(contenido);
  const lista = ['./', 'index.html', ...Object.keys(archivos)];
  const trabajador = fs.readFileSync(path.join(aqui, 'sw.js'), 'utf8')
    .replace('@@cache@@', 'subestaciones-' + version + '-' + huella.digest('hex').slice(0, 16))
    .replace('[/*@@archivos@@*/]', JSON.stringify(lista));
  fs.writeFileSync(path.join(carpeta, 'sw.js'), trabajador);
}

// The icon: a lightning bolt on the page's accent colour, drawn from one
// polygon both as SVG and, for the systems that want bitmaps, as PNG.
function rayo(lado) {
  return [[0.56, 0.12], [0.26, 0.56], [0.47, 0.56], [0.40, 0.88], [0.74, 0.42], [0.53, 0.42],
          [0.62, 0.12]].map(([x, y]) => [x * lado, y * lado]);
}

function icono_svg() {
  const puntos = rayo(100).map(([x, y]) => `${x.toFixed(1)},${y.toFixed(1)}`).join(' ');
  return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">' +
    '<rect width="100" height="100" rx="18" fill="#0b5d78"/>' +
    `<polygon points="${puntos}" fill="#ffd23f"/></svg>\n`;
}

function dentro(x, y, poligono) {
  let si = false;
  for (let i = 0, j = poligono.length - 1; i < poligono.length; j = i++) {
    const [xi, yi] = poligono[i];
    const [xj, yj] = poligono[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) si = !si;
  }
  return si;
}

function icono_png(lado) {
  const poligono = rayo(lado);
  const fondo = [0x0b, 0x5d, 0x78];
  const figura = [0xff, 0xd2, 0x3f];
  const filas = Buffer.alloc(lado * (1 + 3 * lado));
  for (let y = 0; y < lado; y++) {
    const fila = y * (1 + 3 * lado);
    for (let x = 0; x < lado; x++) {
      // Four samples a pixel smooth the edges.
      let cubre = 0;
      for (const [dx, dy] of [[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]]) {
        if (dentro(x + dx, y + dy, poligono)) cubre++;
      }
      for (let c = 0; c < 3; c++) {
        filas[fila + 1 + 3 * x + c] = Math.round((fondo[c] * (4 - cubre) + figura[c] * cubre) / 4);
      }
    }
  }
  const trozo = (tipo, datos) => {
    const largo = Buffer.alloc(4);
    largo.writeUInt32BE(datos.length);
    const cuerpo = Buffer.concat([Buffer.from(tipo, 'latin1'), datos]);
    const suma = Buffer.alloc(4);
    suma.writeUInt32BE(crc32(cuerpo));
    return Buffer.concat([largo, cuerpo, suma]);
  };
  const cabecera = Buffer.alloc(13);
  cabecera.writeUInt32BE(lado, 0);
  cabecera.writeUInt32BE(lado, 4);
  cabecera[8] = 8; // bits per channel
  cabecera[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    trozo('IHDR', cabecera),
    trozo('IDAT', zlib.deflateSync(filas, { level: 9 })),
    trozo('IEND', Buffer.alloc(0)),
  ]);
}

function crc32(datos) {
  let c = ~0;
  for (const b of datos) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}
