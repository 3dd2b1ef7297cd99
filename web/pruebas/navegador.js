// The page in real browsers, in the three engines students have: Chromium,
// Firefox and WebKit (motores.js) each open subestaciones.html from disk,
// and the folder to publish from a web server on 127.0.0.1, and a person's
// use of it is played on the keyboard, the clipboard and the mouse. The
// session's text must be what the native programs write with --eco for the
// same answers (the .eco files, written by ecos.js), on every screen size
// and however the answers arrive; the question that waits and its field
// must stay in view; axe-core must find nothing against WCAG 2.1 A and AA;
// and the page must ask for nothing but its own files. One table of cases
// runs in each engine; what an engine's automation cannot do is in one
// table too, `fuera`, and shows in the run as skipped, with its reason.
// Screenshots go to the given folder, named after engine, case and screen.
//
//   node navegador.js PAGINA PUBLICAR CAPTURAS
//
// The browsers are the system's: chromium, firefox-esr and WebKitWebDriver
// (webkit2gtk-driver) with its MiniBrowser on an X server of the test's own
// (Xvfb, from xvfb); CHROMIUM, FIREFOX, WEBKITWEBDRIVER and XVFB name
// others, and MOTORES=chromium,webkit runs some engines only. The printed
// page is read back with pdftotext (poppler-utils).
'use strict';

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { casos, pulsaciones } = require('./casos');
const motores = require('./motores');

const [pagina, publicar, capturas] = process.argv.slice(2);
if (pagina === undefined || publicar === undefined || capturas === undefined) {
  console.error('uso: node navegador.js PAGINA PUBLICAR CAPTURAS');
  process.exit(2);
}
fs.mkdirSync(capturas, { recursive: true });
const raiz = path.resolve(__dirname, '..', '..');
const axe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const todos = casos();
const eco = (caso) => fs.readFileSync(caso.eco, 'utf8');
const caso_de = (nombre) => todos.find((c) => c.nombre === nombre);
const elegidos = (process.env.MOTORES || motores.nombres.join(',')).split(',');

// What an engine's automation cannot do, check by check: each is left out
// for the engines named here, for the reason given, and runs in the others.
const fuera = {
  'Tab past the last control leaves the page and comes back': {
    firefox: "Firefox's driver keys cannot leave the browser's own toolbar once Tab has taken the focus there",
    webkit: 'MiniBrowser under its driver takes Tab past the last control straight back to the first: ' +
            'the focus is never outside the page to be seen leaving it',
  },
  'a reload asks before answers are thrown away': {
    webkit: 'WebKitWebDriver shows no leave-page prompt, not even for a bare page',
  },
  'Ctrl+V and Ctrl+C from the keyboard': {
    firefox: "Firefox's driver keys do not reach its clipboard commands: a paste runs the same command by " +
             "name (document.execCommand('paste'), which a preference allows), and the copy of a selection, " +
             "which would need a person's click around it, is left out",
  },
  'touch screens': {
    webkit: 'WebKitWebDriver emulates no touch screen, so the buttons of a coarse pointer never show',
  },
  printing: { webkit: 'WebKitWebDriver has no Print command' },
  'installable as an app': {
    firefox: 'Firefox installs no web apps, and tells nothing of what a manifest lacks',
    webkit: 'WebKitGTK installs no web apps, and its driver cannot ask what a manifest lacks',
  },
  "no request but the page's own files": {
    webkit: "WebKitWebDriver shows no requests: only the server's own log of them is checked",
  },
  'script errors while the page loads': {
    webkit: 'WebKitWebDriver reports no script errors: those after the load are caught in the page itself',
  },
};
const consultados = new Set();
function razon(m, que) {
  assert.ok(que in fuera, `«${que}» is not in the table of what is left out`);
  consultados.add(que);
  return fuera[que][m.nombre];
}
// A part of a case that an engine may leave out: a subtest, skipped with
// its reason there.
function parte(t, m, que, prueba) {
  return t.test(que, { skip: razon(m, que) }, prueba);
}

let servidor;
let origen;
// The server stops answering, as when the network is gone.
let sin_red = false;
// Every request the server saw, and every one a page made elsewhere.
const servidas = [];
const externas = [];
let trabajo;
// The engine running, to be closed if the run is stopped.
let en_marcha = null;

// Stopped (Ctrl-C, or ctest's time limit), the run closes its browsers,
// their drivers and X server, and removes its folders.
for (const senal of ['SIGINT', 'SIGTERM']) {
  process.once(senal, () => {
    const fin = en_marcha ? en_marcha.cierra().catch(() => {}) : Promise.resolve();
    fin.finally(() => {
      if (trabajo) fs.rmSync(trabajo, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      process.exit(130);
    });
  });
}

before(async () => {
  trabajo = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-navegador-'));
  const tipos = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                  '.svg': 'image/svg+xml' };
  servidor = http.createServer((pedido, respuesta) => {
    if (sin_red) {
      pedido.socket.destroy();
      return;
    }
    const ruta = decodeURIComponent(new URL(pedido.url, 'http://x').pathname);
    servidas.push(ruta);
    const archivo = path.join(path.resolve(publicar), ruta.endsWith('/') ? ruta + 'index.html' : ruta);
    if (!archivo.startsWith(path.resolve(publicar)) || !fs.existsSync(archivo)) {
      respuesta.writeHead(404).end();
      return;
    }
    respuesta.writeHead(200, { 'Content-Type': tipos[path.extname(archivo)] || 'text/plain' });
    respuesta.end(fs.readFileSync(archivo));
  });
  await new Promise((listo) => servidor.listen(0, '127.0.0.1', listo));
  origen = `http://127.0.0.1:${servidor.address().port}`;
});

after(async () => {
  if (servidor) {
    servidor.closeAllConnections();
    await new Promise((r) => servidor.close(r));
  }
  // A browser's last processes may still write to their folders as they go.
  if (trabajo) fs.rmSync(trabajo, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  const propias = ['/index.html', '/manifest.webmanifest', '/sw.js', '/', '/icono.svg',
                   '/icono-192.png', '/icono-512.png'];
  assert.deepStrictEqual(servidas.filter((r) => !propias.includes(r)), [],
                         'the server was asked for files that are not the page\'s');
  if (elegidos.length === motores.nombres.length) {
    assert.deepStrictEqual(Object.keys(fuera).filter((q) => !consultados.has(q)), [],
                           'left out in the table, and asked by no case');
  }
});

const pantallas = {
  '1280x800': { width: 1280, height: 800 },
  '1366x657': { width: 1366, height: 657 },
  '1280x600': { width: 1280, height: 600 },
  telefono: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  '320x568': { width: 320, height: 568, isMobile: true, hasTouch: true },
  // 200 % zoom on 1280×800: half the CSS pixels, each two device pixels.
  '1280x800-zoom-200': { width: 640, height: 400, deviceScaleFactor: 2 },
};

// Where the page keeps the choice to show the working.
const clave_desarrollo = 'subestaciones.desarrollo';

// A page of its own, from disk (with every other request refused, where
// the engine shows them) or from the server; it waits for the first
// question. `archivo` is another page to open from disk. The pages of an
// engine share their storage: each opens with the working's choice
// forgotten, as on a first visit, and shown again without it if an earlier
// page had left it on.
async function abre(m, { pantalla = '1280x800', servida = false, direccion = '', esquema = 'light',
                         aparte = false, archivo = pagina } = {}) {
  const vista = await abre_como_estaba(m, { pantalla, servida, direccion, esquema, aparte, archivo });
  const recordado = await vista.evaluate((clave) => {
    const habia = localStorage.getItem(clave) === 'si';
    localStorage.removeItem(clave);
    return habia && !/^#[a-z]+\+desarrollo/.test(location.hash);
  }, clave_desarrollo);
  if (recordado) {
    await vista.reload({ waitUntil: 'load' });
    await espera(vista);
  }
  return vista;
}

async function abre_como_estaba(m, { pantalla, servida, direccion, esquema, aparte, archivo }) {
  const vista = await m.pagina({ pantalla: pantallas[pantalla], esquema, aparte });
  const direccion_completa = servida ? `${origen}/index.html${direccion}` :
    pathToFileURL(path.resolve(archivo)).href + direccion;
  if (m.nombre === 'webkit') {
    razon(m, "no request but the page's own files");
    razon(m, 'script errors while the page loads');
    vista.errores_en_la_pagina = true;
    await vista.goto(direccion_completa);
    await vista.evaluate(() => {
      globalThis.errores_de_prueba = [];
      const guarda = (texto) => globalThis.errores_de_prueba.push(texto);
      window.addEventListener('error', (e) => guarda(String(e.message)));
      window.addEventListener('unhandledrejection', (e) => guarda(String(e.reason)));
    });
  } else {
    vista.on('pageerror', (error) => externas.push(`${m.nombre}: page error: ${error.message}`));
    if (servida) {
      vista.on('request', (pedido) => {
        if (!/^(data|blob):/.test(pedido.url()) && !pedido.url().startsWith(origen + '/')) {
          externas.push(pedido.url());
        }
      });
    } else {
      await vista.setRequestInterception(true);
      vista.on('request', (pedido) => {
        if (/^(file|data|blob):/.test(pedido.url())) {
          pedido.continue();
        } else {
          externas.push(pedido.url());
          pedido.abort();
        }
      });
    }
    await vista.goto(direccion_completa, { waitUntil: 'load' });
  }
  await espera(vista);
  return vista;
}

async function cierra(vista) {
  if (vista.errores_en_la_pagina) {
    const errores = await vista.evaluate(() => globalThis.errores_de_prueba || []);
    externas.push(...errores.map((e) => 'webkit: page error: ' + e));
  }
  await vista.close();
  assert.deepStrictEqual(externas, [], 'requests other than the page\'s own files, or script errors');
}

const estado = (vista) => vista.evaluate(() => globalThis.subestaciones.estado());
const sesion = (vista) => vista.evaluate(() => globalThis.subestaciones.sesion());
const aviso = (vista) => vista.$eval('#aviso', (e) => e.textContent);
const con_desarrollo = (vista) => vista.$eval('#desarrollo', (c) => c.checked);
const pausa = (ms) => new Promise((r) => setTimeout(r, ms));

// Until the program waits for input again, or has ended; also after a
// reload, when the page's code may not have run yet. On two cores, with a
// browser that reloads from its service worker, that has taken over 15 s:
// the bound is for a page that never gets there, not a slow one.
async function espera(vista, antes = 0) {
  await vista.waitForFunction(
    (n) => globalThis.subestaciones !== undefined &&
           ['espera', 'terminado'].includes(globalThis.subestaciones.estado()) &&
           !globalThis.subestaciones.al_paso() &&
           (globalThis.subestaciones.esperas > n || globalThis.subestaciones.estado() === 'terminado'),
    { timeout: 60000 }, antes);
}

async function ctrl(vista, tecla) {
  await vista.keyboard.down('Control');
  await vista.keyboard.press(tecla);
  await vista.keyboard.up('Control');
}

async function con_mayusculas(vista, tecla) {
  await vista.keyboard.down('Shift');
  await vista.keyboard.press(tecla);
  await vista.keyboard.up('Shift');
}

// One line of keys into the field, then until the program has read it.
async function responde(vista, linea) {
  const antes = await vista.evaluate(() => globalThis.subestaciones.esperas);
  for (const pieza of pulsaciones(linea)) {
    if (pieza.texto !== undefined) await vista.keyboard.type(pieza.texto);
    else if (pieza.tecla === 'Ctrl-D') await ctrl(vista, 'KeyD');
    else await vista.keyboard.press(pieza.tecla);
  }
  await espera(vista, antes);
}

// Text put on the clipboard and pasted into the field, by the browser's
// own paste command.
async function pega(m, vista, texto) {
  razon(m, 'Ctrl+V and Ctrl+C from the keyboard');
  await m.escribe_portapapeles(vista, texto);
  await vista.focus('#campo');
  await m.ctrl(vista, 'KeyV', 'Paste');
}

// Until the page has asked n questions in all: a page's prompt reaches
// the test as the next command meets it.
async function preguntas(vista, dialogos, n) {
  for (let k = 0; k < 200 && dialogos.length < n; k++) {
    await vista.evaluate(() => 0);
    await pausa(20);
  }
  assert.strictEqual(dialogos.length, n, `questions asked: ${JSON.stringify(dialogos)}`);
}

const termina = (vista) => vista.waitForFunction(() => globalThis.subestaciones.estado() === 'terminado',
                                                  { timeout: 15000 });

// The waiting question's last line and the field, against the viewport.
function en_vista(vista) {
  return vista.evaluate(() => {
    const campo = document.getElementById('campo').getBoundingClientRect();
    const lineas = document.querySelector('.registro:not([hidden]) .pregunta').getClientRects();
    const pregunta = lineas.length > 0 ? lineas[lineas.length - 1] : campo;
    const dentro = (r) => r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 &&
                          r.right <= window.innerWidth && r.width > 0;
    return { campo: dentro(campo), pregunta: dentro(pregunta),
             texto: document.querySelector('.registro:not([hidden]) .pregunta').textContent,
             rectangulos: [campo, pregunta].map((r) => [r.left, r.top, r.right, r.bottom].map(Math.round)),
             ventana: [window.innerWidth, window.innerHeight] };
  });
}

const aviso_en_vista = (vista) => vista.$eval('#aviso', (e) => {
  const r = e.getBoundingClientRect();
  return r.height > 0 && r.top >= -1 && r.bottom <= window.innerHeight + 1;
});

// What a person reads on the page: the current screen's text.
const visible = (vista) => vista.$eval('.registro:not([hidden]) > .pantalla:last-child', (e) => e.innerText);

// The session up to the question that waits after the answers of a link
// that leaves out the case's last ones.
function hasta(texto, pregunta) {
  return texto.slice(0, texto.lastIndexOf(pregunta) + pregunta.length);
}

function final_esperado(caso) {
  if (caso.estado === 1) return 'El programa terminó por un error aritmético (estado 1): ';
  const fin = caso.teclas[caso.teclas.length - 1].endsWith('\u0004');
  return fin ? 'El programa terminó porque terminó la entrada.' : 'El programa terminó.';
}

// The worked examples as the page must list them: every answers file of
// ejemplos/, under its program, as the link that replays its lines.
function ejemplos_del_repositorio() {
  const titulos = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'ejemplos.json'), 'utf8'));
  const lista = [];
  for (const programa of ['barraje', 'aterrizaje', 'aislamiento']) {
    const archivos = fs.readdirSync(path.join(raiz, 'ejemplos', programa)).filter((a) => a.endsWith('.entrada'));
    const orden = Object.keys(titulos[programa]);
    archivos.sort((a, b) => orden.indexOf(a.slice(0, -8)) - orden.indexOf(b.slice(0, -8)));
    for (const archivo of archivos) {
      const lineas = fs.readFileSync(path.join(raiz, 'ejemplos', programa, archivo), 'utf8')
        .replace(/\n$/, '').split('\n');
      lista.push({ programa, respuestas: lineas, titulo: titulos[programa][archivo.slice(0, -8)],
                   archivo: `ejemplos/${programa}/${archivo}` });
    }
  }
  return lista;
}

// The focused element, by the name a case uses for it.
const foco = (vista) => vista.evaluate(() => {
  const e = document.activeElement;
  return e.dataset.programa || e.id || e.getAttribute('href') || e.tagName;
});

// The cases, each run in every engine (m) unless the table above leaves
// it, or a part of it, out there.
const casos_pagina = [];
// `entero` names the check of the table above that the whole case is.
function caso(nombre, prueba, entero) {
  if (entero !== undefined) consultados.add(entero);
  casos_pagina.push({ nombre, prueba, entero });
}

caso('opens from disk and shows the first question at once; the file is under 1 MiB', async (t, m) => {
  const vista = await abre(m);
  const ms = await vista.evaluate(() => globalThis.subestaciones.primera);
  const bytes = fs.statSync(pagina).size;
  console.log(`${await m.version()}: first question waiting ${ms.toFixed(0)} ms after navigation; ` +
              `page ${bytes} bytes`);
  assert.ok(bytes < 1024 * 1024, `the page is ${bytes} bytes`);
  assert.strictEqual(await sesion(vista), eco(caso_de('barraje_flecha_cobre')).split('Opción : ')[0] + 'Opción : ');
  await cierra(vista);
});

// Every screen: each program's worked example typed key by key; the other
// cases on the first screen only.
for (const [nombre_pantalla, medidas] of Object.entries(pantallas)) {
  for (const escrito of todos) {
    if (!escrito.ejemplo && nombre_pantalla !== '1280x800') continue;
    caso(`${escrito.nombre} on ${nombre_pantalla}`, async (t, m) => {
      const vista = await abre(m, { pantalla: nombre_pantalla,
                                    servida: nombre_pantalla.startsWith('1280x800-zoom') });
      if (escrito.desarrollo) {
        const antes = await vista.evaluate(() => globalThis.subestaciones.esperas);
        await vista.click('#desarrollo');
        await espera(vista, antes);
      }
      await vista.click(`nav button[data-programa="${escrito.programa}"]`);
      await espera(vista);
      for (const [k, linea] of escrito.teclas.entries()) {
        await responde(vista, linea);
        if ((await estado(vista)) === 'terminado') {
          assert.strictEqual(k, escrito.teclas.length - 1, 'ended before its last line');
          break;
        }
        const v = await en_vista(vista);
        assert.ok(v.campo && v.pregunta,
                  `after «${linea}» the question «${v.texto}» or its field is out of view ` +
                  `(${JSON.stringify(v)})`);
        // With the working, once a result and its steps are on the screen.
        const captura = escrito.desarrollo ? escrito.teclas.length - 2 : 1;
        if (k === captura && (nombre_pantalla === 'telefono' || nombre_pantalla === '1366x657')) {
          const nombre = escrito.desarrollo ? escrito.nombre : escrito.programa;
          await vista.screenshot({ path: path.join(capturas, `${m.nombre}-${nombre}-${nombre_pantalla}.png`) });
        }
      }
      assert.strictEqual(await estado(vista), 'terminado');
      assert.strictEqual(await sesion(vista), eco(escrito),
                         `the session against --eco${escrito.desarrollo ? ' --desarrollo' : ''}`);
      assert.ok((await aviso(vista)).startsWith(final_esperado(escrito)), await aviso(vista));
      const forma = await vista.evaluate(() => ({
        ancho: document.documentElement.scrollWidth,
        ventana: window.innerWidth,
        letra: parseFloat(getComputedStyle(document.querySelector('.registro')).fontSize),
        campo: parseFloat(getComputedStyle(document.getElementById('campo')).fontSize),
      }));
      assert.ok(forma.ancho <= forma.ventana, `the page is ${forma.ancho} px wide in ${forma.ventana}`);
      assert.ok(forma.letra >= 14 && forma.campo >= 16, `text ${forma.letra} px, field ${forma.campo} px`);
      assert.strictEqual(forma.ventana, medidas.width, 'the viewport is not the screen\'s');

      if (escrito.descarga) {
        // Its name says whether the working is in it.
        const archivo = path.join(m.descargas,
          `${escrito.programa}-sesion-${escrito.desarrollo ? 'con' : 'sin'}-desarrollo.txt`);
        await m.permite_descargas(vista);
        await vista.click('#descarga');
        for (let k = 0; k < 100 && !fs.existsSync(archivo); k++) await pausa(50);
        // Until the browser has written all of it.
        for (let k = 0; k < 20 && fs.readFileSync(archivo, 'utf8') !== eco(escrito); k++) await pausa(50);
        assert.strictEqual(fs.readFileSync(archivo, 'utf8'), eco(escrito), 'downloaded session');
      }
      await cierra(vista);
    });
  }
}

caso('a pasted .entrada file goes answer by answer, each echoed after its question; ' +
     'copying uses the real clipboard', async (t, m) => {
  const escrito = caso_de('barraje_cortocircuito');
  const vista = await abre(m, { servida: true });

  // One line pasted stays in the field to be finished.
  await pega(m, vista, '12');
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '12');
  await vista.$eval('#campo', (c) => { c.value = ''; });

  await pega(m, vista, fs.readFileSync(path.join(raiz, escrito.entrada), 'utf8'));
  await termina(vista);
  assert.strictEqual(await sesion(vista), eco(escrito));

  // A selection of the text copies as text; so does the button, all of it.
  await parte(t, m, 'Ctrl+V and Ctrl+C from the keyboard', async () => {
    await vista.evaluate(() => {
      const rango = document.createRange();
      rango.selectNodeContents(document.querySelector('.registro:not([hidden]) > .pantalla:last-child'));
      const seleccion = window.getSelection();
      seleccion.removeAllRanges();
      seleccion.addRange(rango);
    });
    await m.ctrl(vista, 'KeyC', 'Copy');
    assert.match(await m.lee_portapapeles(vista), /EL ESFUERZO POR CORTO CIRCUITO ES DE = 365\.333344 \[libras\]/);
  });
  await vista.click('#copia');
  await vista.waitForFunction(() => /copiada/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await m.lee_portapapeles(vista), eco(escrito));

  // The link for the answers given.
  await vista.click('#enlace');
  await vista.waitForFunction(() => /enlace quedó copiado/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await m.lee_portapapeles(vista), `${origen}/index.html#barraje:${escrito.teclas.join(',')}`);
  await cierra(vista);
});

// A pasted batch makes the program write many screens at once, which the
// page puts in by another road than screens written one answer at a time:
// here the last three calculations come in one write, after the last
// invalid entry, and the two screens between its clearing codes go in
// together.
caso('a pasted batch shows the same screens as its answers given one by one, ' +
     'and answers that look like markup stay text', async (t, m) => {
  const escrito = caso_de('barraje_respuestas_como_marcado');
  const pantallas_de = (vista) => vista.evaluate(() =>
    [...document.querySelectorAll('.registro:not([hidden]) .pantalla')].map((p) => {
      const copia = p.cloneNode(true);
      copia.querySelector('#respuesta')?.remove();
      return copia.textContent;
    }));
  // Of the earlier screens only the last two stand alone; the others are in
  // groups, which are cheaper to keep.
  const solas = (vista) => vista.$$eval('.registro:not([hidden]) > .pantalla', (l) => l.length);
  const ajenos = (vista) => vista.evaluate(() =>
    [...document.querySelectorAll('.registro:not([hidden]) *')]
      .filter((e) => !e.closest('#respuesta') && !e.matches('div.grupo, div.pantalla, span.pregunta, span.error'))
      .map((e) => e.outerHTML));

  const una_a_una = await abre(m);
  for (const linea of escrito.teclas) await responde(una_a_una, linea);
  assert.strictEqual(await estado(una_a_una), 'terminado');
  const esperadas = await pantallas_de(una_a_una);
  assert.strictEqual(esperadas.length, 6, 'screens: the menu, then one for each calculation');
  assert.strictEqual(await solas(una_a_una), 3);
  await cierra(una_a_una);

  const pegada = await abre(m, { servida: true });
  await pega(m, pegada, escrito.teclas.join('\n') + '\n');
  await termina(pegada);
  assert.strictEqual(await sesion(pegada), eco(escrito));
  assert.deepStrictEqual(await pantallas_de(pegada), esperadas);
  assert.strictEqual(await solas(pegada), 3);
  assert.deepStrictEqual(await ajenos(pegada), []);
  assert.strictEqual(await pegada.evaluate(() => globalThis.roto), undefined);
  await cierra(pegada);
});

// The page's side alone: a stand-in for barraje, put in the page before
// its own code, writes what a case gives, then waits for an answer. The
// screens and the session must be the text written, split at the clearing
// codes (none empty but the current one), with only the page's own
// elements, and the earlier screens kept in full groups but for the last
// one and the last two screens.
{
  const B = '\x1b[H\x1b[2J';
  const pantallas_de = (k) => Array.from({ length: 20 }, (_, i) => `pantalla ${k + i}\n`).join(B);
  const marcado = Array.from({ length: 40 },
    (_, k) => `pantalla ${k} <b>ñ</b> & &amp; <img src=x onerror="globalThis.roto=1">\n`).join(B);
  const escrituras = [
    { nombre: 'forty screens in one write, with markup and ampersands in them',
      escrituras: [[1, B + marcado + B + 'la última : ']], grupos: [16, 16, 6] },
    { nombre: 'forty screens in two writes, the second filling the last group of the first',
      escrituras: [[1, B + pantallas_de(0) + B], [1, pantallas_de(20) + B + 'fin : ']], grupos: [16, 16, 6] },
    { nombre: 'a clearing code cut between writes, codes in a row, the error stream between screens',
      escrituras: [[1, 'uno\n\x1b[H'], [1, '\x1b[2Jdos\n' + B + B + 'tres\n'], [2, 'aviso\n'],
                   [1, B + 'cuatro\n' + B + 'cinco\n' + B + 'seis : ']], grupos: [3] },
    { nombre: 'NUL and CR between clearing codes, which markup would lose',
      escrituras: [[1, 'a' + B + 'x\0y\r\nz' + B + '\0' + B + 'q']], grupos: [1] },
  ];
  function sustituye(lista) {
    const programa = ({ consola }) => Promise.resolve({
      ejecuta: async () => {
        const codifica = new TextEncoder();
        for (const [fd, texto] of lista) consola.escribe(fd, codifica.encode(texto));
        await consola.lee(1);
        return 0;
      },
    });
    // The program's own script, when chosen, cannot take its place.
    Object.defineProperty(globalThis, 'subestaciones_barraje', { get: () => programa, set: () => {} });
  }
  for (const [k, prueba] of escrituras.entries()) {
    caso(`the page's screens: ${prueba.nombre}`, async (t, m) => {
      const archivo = path.join(trabajo, `sustituto-${m.nombre}-${k}.html`);
      const datos = JSON.stringify(prueba.escrituras).replaceAll('<', '\\u003c');
      fs.writeFileSync(archivo, fs.readFileSync(pagina, 'utf8').replace(
        '<head>', `<head>\n<script>(${sustituye.toString()})(${datos});</script>`));
      const vista = await abre(m, { archivo });
      const piezas = prueba.escrituras.map(([, texto]) => texto).join('').split(B);
      const esperadas = [...piezas.slice(0, -1).filter((p) => p !== ''), piezas[piezas.length - 1]];
      const visto = await vista.evaluate(() => {
        const registro = document.querySelector('.registro:not([hidden])');
        const sin_campo = (p) => {
          const copia = p.cloneNode(true);
          copia.querySelector('#respuesta')?.remove();
          return copia.textContent;
        };
        return {
          pantallas: [...registro.querySelectorAll('.pantalla')].map(sin_campo),
          grupos: [...registro.querySelectorAll('.grupo')].map((g) => g.childElementCount),
          solas: registro.querySelectorAll(':scope > .pantalla').length,
          ajenos: [...registro.querySelectorAll('*')]
            .filter((e) => !e.closest('#respuesta') && !e.matches('div.grupo, div.pantalla, span.pregunta, span.error'))
            .map((e) => e.outerHTML),
          roto: globalThis.roto === undefined ? null : globalThis.roto,
        };
      });
      assert.deepStrictEqual(visto.pantallas, esperadas);
      assert.strictEqual(await sesion(vista), piezas.join(''));
      assert.deepStrictEqual(visto.grupos, prueba.grupos);
      assert.strictEqual(visto.solas, 3);
      assert.deepStrictEqual(visto.ajenos, []);
      assert.strictEqual(visto.roto, null);
      await cierra(vista);
    });
  }
}

caso('a dropped answers file and one chosen with the file button are read as pasted', async (t, m) => {
  const vista = await abre(m);
  const potenciales = caso_de('aterrizaje_potenciales');
  await vista.click('nav button[data-programa="aterrizaje"]');
  await espera(vista);
  const texto = fs.readFileSync(path.join(raiz, potenciales.entrada), 'utf8');
  await vista.evaluate((t) => {
    const datos = new DataTransfer();
    datos.items.add(new File([t], 'potenciales.entrada', { type: '' }));
    const zona = document.getElementById('consola');
    zona.dispatchEvent(new DragEvent('dragover', { dataTransfer: datos, bubbles: true, cancelable: true }));
    zona.dispatchEvent(new DragEvent('drop', { dataTransfer: datos, bubbles: true, cancelable: true }));
  }, texto);
  await termina(vista);
  assert.strictEqual(await sesion(vista), eco(potenciales));

  const nivel = caso_de('aislamiento_nivel_del_mar');
  await vista.click('nav button[data-programa="aislamiento"]');
  await espera(vista);
  const boton = await vista.$('#archivo');
  await boton.uploadFile(path.join(raiz, nivel.entrada));
  await termina(vista);
  assert.strictEqual(await sesion(vista), eco(nivel));
  await cierra(vista);
});

caso('on a small phone: the field, its keyboard and its buttons; a long answer erased with ' +
     'Backspace leaves the screen, the session and the program agreeing', async (t, m) => {
  const vista = await abre(m, { pantalla: '320x568' });
  // WebKitGTK, with no keyboard on the screen, has no enterKeyHint to read it by.
  const campo = await vista.$eval('#campo', (c) => ({
    pista: c.placeholder, tecla: c.getAttribute('enterkeyhint'), teclado: c.inputMode,
    visible: c.getBoundingClientRect().width > 0,
  }));
  assert.deepStrictEqual(campo, { pista: 'Escriba aquí su respuesta', tecla: 'send', teclado: 'decimal',
                                  visible: true });
  // The keyboard for numbers may lack the sign and the exponent: buttons give them.
  await parte(t, m, 'touch screens', async () => {
    await vista.tap('[data-signo="-"]');
    await vista.keyboard.type('2.5');
    await vista.tap('[data-signo="e"]');
    await vista.keyboard.type('3');
    assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '-2.5e3');
    await vista.$eval('#campo', (c) => { c.value = ''; });
  });
  await vista.focus('#campo');
  const largo = '9'.repeat(70);
  await vista.keyboard.type(largo);
  for (let k = 0; k < largo.length; k++) await vista.keyboard.press('Backspace');
  await responde(vista, '1');
  const flecha = eco(caso_de('barraje_flecha_cobre'));
  const esperado = flecha.slice(0, flecha.indexOf('Material ( 1,2 o 3 ) : ') + 23);
  assert.strictEqual(await sesion(vista), esperado);
  // The erased digits are nowhere on the page, the field is empty again.
  const pagina_entera = await vista.$eval('.registro:not([hidden])', (e) => e.textContent);
  assert.ok(!pagina_entera.includes('99'), 'erased digits left on the screen');
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '');
  assert.match(await visible(vista), /^Material \( 1,2 o 3 \) : /m);
  await cierra(vista);
});

caso('Tab and Shift+Tab reach every control in order, and the field keeps no Tab', async (t, m) => {
  const vista = await abre(m);
  const orden = ['barraje', 'aterrizaje', 'aislamiento', 'reinicia', 'copia', 'descarga', 'memoria', 'enlace',
                 'archivo', 'desarrollo', 'SUMMARY', 'campo', 'intro'];
  const ultimo = orden.length - 1;
  const ronda = async (n, atras) => {
    const vistos = [];
    for (let k = 0; k < n; k++) {
      if (atras) await con_mayusculas(vista, 'Tab');
      else await vista.keyboard.press('Tab');
      vistos.push(await foco(vista));
    }
    return vistos;
  };
  // From the field, where the page puts the focus, to the last control;
  // from the first to the last, and back.
  assert.strictEqual(await foco(vista), 'campo');
  assert.deepStrictEqual(await ronda(1, false), ['intro']);
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '');
  await vista.focus('nav button[data-programa="barraje"]');
  assert.deepStrictEqual(await ronda(orden.length - 1, false), orden.slice(1));
  assert.deepStrictEqual(await ronda(orden.length - 1, true), orden.slice(0, -1).reverse());
  // Past the last control the focus leaves the page (no trap) and comes
  // back to the first.
  await parte(t, m, 'Tab past the last control leaves the page and comes back', async () => {
    await vista.focus('#campo');
    const adelante = await ronda(orden.length + 1, false);
    assert.ok(adelante.includes('BODY'), `the focus never left the page: ${adelante}`);
    assert.deepStrictEqual(adelante.filter((c) => orden.includes(c)),
                           [...orden.slice(ultimo), ...orden.slice(0, ultimo)]);
  });
  await cierra(vista);
});

caso('each program keeps its session: switching away and back shows it waiting where it was',
     async (t, m) => {
  const vista = await abre(m);
  await vista.focus('#campo');
  await responde(vista, '1');
  const barraje = await sesion(vista);
  // What is typed and not sent stays with its program.
  await vista.keyboard.type('12');
  await vista.click('nav button[data-programa="aterrizaje"]');
  await espera(vista);
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '');
  await responde(vista, '1');
  const aterrizaje = await sesion(vista);
  await vista.click('nav button[data-programa="barraje"]');
  assert.strictEqual(await sesion(vista), barraje);
  assert.strictEqual(await estado(vista), 'espera');
  assert.strictEqual(await foco(vista), 'campo');
  assert.strictEqual(await vista.$eval('#campo', (c) => c.getAttribute('aria-label')),
                     'Material ( 1,2 o 3 ) :');
  assert.deepStrictEqual(await en_vista(vista).then((v) => [v.campo, v.pregunta]), [true, true]);
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '12');
  await vista.$eval('#campo', (c) => { c.value = ''; });
  await responde(vista, '1');
  assert.match(await sesion(vista), /Material \( 1,2 o 3 \) : 1\n/);
  await vista.click('nav button[data-programa="aterrizaje"]');
  assert.strictEqual(await sesion(vista), aterrizaje);
  await cierra(vista);
});

// The working, shown and hidden mid-session: every program's session
// replayed with the other option, the unsent answer left in the field; the
// text, copied, is the native program's with the same options; each working
// line in an element of its own, named for a screen reader as a step.
caso('«Mostrar el desarrollo» mid-session, in every program at once, from the keyboard', async (t, m) => {
  const flecha = eco(caso_de('barraje_flecha_cobre'));
  const flecha_d = eco(caso_de('barraje_flecha_cobre_desarrollo'));
  const red = eco(caso_de('aterrizaje_red_tierra'));
  const red_d = eco(caso_de('aterrizaje_red_tierra_desarrollo'));
  const inercia = 'Momento de inercia [ cm^4 ] : ';
  const terreno = 'Resistividad del terreno [ohms-metro] : ';
  const vista = await abre(m, { servida: true });
  const esperas = () => vista.evaluate(() => globalThis.subestaciones.esperas);
  // Space on the focused checkbox, as a person toggles it.
  const alterna = async () => {
    const antes = await esperas();
    await vista.focus('#desarrollo');
    await vista.keyboard.press(' ');
    await espera(vista, antes);
  };
  const programa = async (nombre) => {
    await vista.click(`nav button[data-programa="${nombre}"]`);
    await espera(vista);
  };
  const pasos = () => vista.$$eval('.registro:not([hidden]) .paso', (l) => l.map((e) => e.textContent));
  const lineas_de_pasos = (texto) => texto.split('\n').filter((l) => l.startsWith('    \u00bb '));

  await programa('aterrizaje');
  await vista.focus('#campo');
  for (const linea of ['3', '5', '10']) await responde(vista, linea);
  await programa('barraje');
  await vista.focus('#campo');
  for (const linea of ['1', '1', '10']) await responde(vista, linea);
  await vista.keyboard.type('12');

  await alterna();
  assert.strictEqual(await con_desarrollo(vista), true);
  assert.strictEqual(await sesion(vista), hasta(flecha_d, inercia));
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '12');
  assert.deepStrictEqual(await pasos(), lineas_de_pasos(hasta(flecha_d, inercia)));
  assert.strictEqual(await vista.$eval('#campo', (c) => c.getAttribute('aria-label')), inercia.trim());
  // The focus is back in the field, in view: what is typed next goes there,
  // a Space too, which leaves the checkbox as it is.
  assert.strictEqual(await foco(vista), 'campo');
  assert.deepStrictEqual(await en_vista(vista).then((v) => [v.campo, v.pregunta]), [true, true]);
  await vista.keyboard.press(' ');
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '12 ');
  assert.strictEqual(await con_desarrollo(vista), true);

  // Each step is announced as one: an image named for it, which the
  // engine's own accessibility tree holds, before each step's text.
  const anunciados = await m.imagenes_nombradas(vista, 'Paso del desarrollo', '.registro:not([hidden]) .paso *');
  assert.strictEqual(anunciados, (await pasos()).length, 'steps that a screen reader is told are steps');
  await programa('aterrizaje');
  assert.strictEqual(await sesion(vista), hasta(red_d, terreno));
  assert.ok((await pasos()).length > 0, 'no working in aterrizaje');

  // To the end of barraje's worked example: copied, the working's bytes.
  await programa('barraje');
  await vista.focus('#campo');
  await vista.$eval('#campo', (c) => { c.value = ''; });
  for (const linea of ['100', '5', '6']) await responde(vista, linea);
  assert.strictEqual(await estado(vista), 'terminado');
  await vista.click('#copia');
  await vista.waitForFunction(() => /copiada/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await m.lee_portapapeles(vista), flecha_d);
  await vista.click('#enlace');
  await vista.waitForFunction(() => /enlace quedó copiado/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await m.lee_portapapeles(vista), `${origen}/index.html#barraje+desarrollo:1,1,10,100,5,6`);

  // Hidden again: the sessions without it, ended or waiting as they were.
  // The field has gone with the end: the focus is on the notice that tells
  // it, in view, where a key sets nothing off.
  await alterna();
  assert.strictEqual(await con_desarrollo(vista), false);
  assert.strictEqual(await estado(vista), 'terminado');
  assert.strictEqual(await sesion(vista), flecha);
  assert.deepStrictEqual(await pasos(), []);
  assert.strictEqual(await foco(vista), 'aviso');
  assert.ok(await aviso_en_vista(vista), 'the notice of the end is out of view');
  await vista.keyboard.press(' ');
  assert.strictEqual(await con_desarrollo(vista), false);
  await vista.click('#copia');
  await vista.waitForFunction(() => /copiada/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await m.lee_portapapeles(vista), flecha);
  await programa('aterrizaje');
  assert.strictEqual(await sesion(vista), hasta(red, terreno));
  await cierra(vista);
});

caso('the working: the choice is kept across a reload, and a link shows it; old links still read', async (t, m) => {
  const flecha_d = eco(caso_de('barraje_flecha_cobre_desarrollo'));
  const vista = await abre(m);
  assert.strictEqual(await con_desarrollo(vista), false);
  await vista.click('#desarrollo');
  await espera(vista);
  await vista.reload({ waitUntil: 'load' });
  await espera(vista);
  assert.strictEqual(await con_desarrollo(vista), true);
  await vista.focus('#campo');
  await responde(vista, '1');
  await responde(vista, '1');
  assert.strictEqual(await sesion(vista), hasta(flecha_d, 'Peso unitario [kg/m] : '));
  await cierra(vista);

  const enlazada = await abre(m, { direccion: '#barraje+desarrollo:1,1,10,100,5,6' });
  await termina(enlazada);
  assert.strictEqual(await sesion(enlazada), flecha_d);
  assert.strictEqual(await con_desarrollo(enlazada), true);
  await cierra(enlazada);

  // A link without it replays as it always has; one for a program that is
  // not the page's is refused with or without it.
  const sin = await abre(m, { direccion: '#barraje:1,1,10,100,5,6' });
  await termina(sin);
  assert.strictEqual(await sesion(sin), eco(caso_de('barraje_flecha_cobre')));
  assert.strictEqual(await con_desarrollo(sin), false);
  await cierra(sin);
  const otra = await abre(m, { direccion: '#otro+desarrollo:1' });
  assert.match(await aviso(otra), /no nombra ningún programa/);
  await cierra(otra);
});

caso('Reiniciar and a reload ask before throwing answers away', async (t, m) => {
  const vista = await abre(m);
  const dialogos = [];
  let acepta = false;
  vista.on('dialog', (d) => {
    dialogos.push(d.type());
    if (acepta) d.accept();
    else d.dismiss();
  });
  const primera = await sesion(vista);
  // Nothing to lose yet: no question.
  await vista.click('#reinicia');
  await espera(vista);
  assert.deepStrictEqual(dialogos, []);

  await vista.focus('#campo');
  await responde(vista, '2');
  const con_respuesta = await sesion(vista);
  await vista.click('#reinicia');
  assert.deepStrictEqual(dialogos, ['confirm']);
  assert.strictEqual(await sesion(vista), con_respuesta);

  await parte(t, m, 'a reload asks before answers are thrown away', async () => {
    await vista.evaluate(() => { location.reload(); });
    await pausa(500);
    assert.deepStrictEqual(dialogos, ['confirm', 'beforeunload']);
    assert.strictEqual(await sesion(vista), con_respuesta);
  });

  // A line typed and not sent does not reach the new run either.
  acepta = true;
  await vista.focus('#campo');
  await vista.keyboard.type('4');
  await vista.click('#reinicia');
  await espera(vista);
  assert.strictEqual(await sesion(vista), primera);
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '');
  await cierra(vista);
});

caso('a link replays its answers with their echo and waits; a bad one gives a notice', async (t, m) => {
  // An invalid entry too: a comma within an answer goes as %2C.
  const corregido = caso_de('barraje_corregido_y_fin_de_entrada');
  const enlace = '#barraje:1,1,3%2C7,10,100,5';
  const vista = await abre(m, { servida: true, direccion: enlace });
  assert.strictEqual(await sesion(vista), eco(corregido));
  assert.strictEqual(await estado(vista), 'espera');
  await vista.click('#enlace');
  await vista.waitForFunction(() => /enlace quedó copiado/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await m.lee_portapapeles(vista), `${origen}/index.html${enlace}`);
  await cierra(vista);

  for (const [direccion, mensaje] of enlaces_malos) {
    const mala = await abre(m, { servida: true, direccion });
    assert.match(await aviso(mala), mensaje);
    assert.match(await aviso(mala), /La sesión empieza vacía/);
    const texto = await sesion(mala);
    assert.ok(texto.endsWith(' : ') && !/ : \S+\n/.test(texto), `not an empty session: ${texto}`);
    await cierra(mala);
  }
});

const enlaces_malos = [
  ['#barraje:1,%E0%A4%A', /mal formado/],
  ['#otro:1,2', /no nombra ningún programa/],
  ['#aterrizaje:1,%0A2', /caracteres de control/],
  ['#barraje:' + '1,'.repeat(9000), /demasiado largo/],
];

// As typed into the address bar of a tab that shows the page: only the
// fragment changes.
const a_la_direccion = (vista, fragmento) => vista.evaluate((f) => { location.hash = f; }, fragmento);

caso('a link entered in an open page replays as on opening, asking first for a session it would lose',
     async (t, m) => {
  const potenciales = eco(caso_de('aterrizaje_potenciales'));
  const vista = await abre(m, { servida: true });
  const dialogos = [];
  let acepta = false;
  vista.on('dialog', (d) => {
    dialogos.push(d.message());
    if (acepta) d.accept();
    else d.dismiss();
  });
  await vista.focus('#campo');
  await responde(vista, '1');
  const barraje = await sesion(vista);

  const esperas = () => vista.evaluate(() => globalThis.subestaciones.esperas);

  // Another program's link: its session had no answers, nothing is asked,
  // and the session shown before is kept.
  let antes = await esperas();
  await a_la_direccion(vista, '#aterrizaje:1,3000,0.5');
  await vista.waitForFunction(() => document.title.startsWith('aterrizaje'));
  await espera(vista, antes);
  assert.deepStrictEqual(dialogos, []);
  assert.strictEqual(await sesion(vista), hasta(potenciales, 'Opción : '));
  assert.strictEqual(await foco(vista), 'campo');
  await vista.click('nav button[data-programa="barraje"]');
  assert.strictEqual(await sesion(vista), barraje);

  // The same program's link asks, as Reiniciar does, when something typed
  // would be lost, here in the field; kept, the session, the field and the
  // address stay as they were.
  await vista.click('nav button[data-programa="aterrizaje"]');
  await vista.focus('#campo');
  await vista.keyboard.type('2');
  await a_la_direccion(vista, '#aterrizaje:1,3000,0.5,4');
  await preguntas(vista, dialogos, 1);
  await vista.waitForFunction(() => location.hash === '#aterrizaje');
  assert.match(dialogos[0], /¿Borrar la sesión de aterrizaje, con sus respuestas, .*del enlace\?/);
  assert.strictEqual(await sesion(vista), hasta(potenciales, 'Opción : '));
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '2');
  acepta = true;
  await a_la_direccion(vista, '#aterrizaje:1,3000,0.5,4');
  await termina(vista);
  await preguntas(vista, dialogos, 2);
  assert.strictEqual(await sesion(vista), potenciales);

  // A bad link as on opening: its notice, its program's session empty,
  // asked first if something typed would be lost: only barraje's had an
  // answer typed.
  for (const [direccion, mensaje] of enlaces_malos.slice(0, 3)) {
    antes = await esperas();
    await a_la_direccion(vista, direccion);
    await vista.waitForFunction((m) => new RegExp(m).test(document.getElementById('aviso').textContent),
                                { timeout: 15000 }, mensaje.source);
    await espera(vista, antes);
    assert.match(await aviso(vista), /La sesión empieza vacía/);
    const texto = await sesion(vista);
    assert.ok(texto.endsWith(' : ') && !/ : \S+\n/.test(texto), `not an empty session: ${texto}`);
    assert.strictEqual(await vista.evaluate(() => location.hash), direccion.replace(/:.*/, '')
      .replace('#otro', '#barraje'));
  }
  await preguntas(vista, dialogos, 3);
  assert.match(dialogos[2], /sesión de barraje, con sus respuestas, y empezar el programa de nuevo\?$/);
  await cierra(vista);
});

// The worked examples: one chosen from each program, by the keyboard or
// the mouse, each starting its program with its answers, as its link on
// opening does. Shown with the list open on a screen of each size.
{
  const lista = ejemplos_del_repositorio();
  const elecciones = [
    { escrito: 'barraje_flecha_cobre', pantalla: 'telefono', teclado: true, con_respuestas: true },
    { escrito: 'aterrizaje_potenciales', pantalla: '1366x657', teclado: true },
    { escrito: 'aislamiento_nivel_del_mar', pantalla: '1280x800', teclado: false, lista_entera: true },
  ];
  for (const eleccion of elecciones) {
    const escrito = caso_de(eleccion.escrito);
    const k = lista.findIndex((e) => e.archivo === escrito.entrada);
    const enlace = `#${escrito.programa}:${lista[k].respuestas.join(',')}`;
    caso(`«Ejemplos resueltos»: ${lista[k].titulo} on ${eleccion.pantalla}`, async (t, m) => {
      const vista = await abre(m, { pantalla: eleccion.pantalla });
      const dialogos = [];
      let acepta = false;
      vista.on('dialog', (d) => {
        dialogos.push(d.message());
        if (acepta) d.accept();
        else d.dismiss();
      });
      if (eleccion.con_respuestas) await responde(vista, '1');

      if (eleccion.lista_entera) {
        // Every example of the folder, under its program, with its title,
        // as the link that replays its answers.
        const en_la_pagina = await vista.$$eval('#ejemplos li a', (l) => l.map((a) => ({
          programa: a.closest('.ejemplos-programa').querySelector('h2').textContent,
          respuestas: a.getAttribute('href').replace(/^#[a-z]+:/, '').split(',').map(decodeURIComponent),
          titulo: a.textContent.replace(/\u00a0/g, ' '),
          enlace: a.getAttribute('href').replace(/:.*/, ''),
        })));
        assert.deepStrictEqual(en_la_pagina, lista.map((e) => ({
          programa: e.programa, respuestas: e.respuestas, titulo: e.titulo, enlace: '#' + e.programa })));
      }

      // The list opens as a disclosure does, from its summary (where Tab
      // takes it in the order of the page), and Tab goes down the list.
      const abre_lista = async () => {
        if (await vista.$eval('#ejemplos', (d) => d.open)) return;
        if (eleccion.teclado) {
          await vista.focus('#ejemplos > summary');
          await vista.keyboard.press('Enter');
        } else {
          await vista.click('#ejemplos > summary');
        }
        assert.ok(await vista.$eval('#ejemplos', (d) => d.open), 'the list did not open');
      };
      const elige = async () => {
        await abre_lista();
        if (!eleccion.teclado) return vista.click(`#ejemplos a[href="${enlace}"]`);
        await vista.focus('#ejemplos > summary');
        for (let n = 0; n <= k; n++) await vista.keyboard.press('Tab');
        assert.strictEqual(await foco(vista), enlace);
        return vista.keyboard.press('Enter');
      };
      await abre_lista();
      await vista.evaluate(() => window.scrollTo(0, 0));
      await vista.screenshot({ path: path.join(capturas, `${m.nombre}-ejemplos-${eleccion.pantalla}.png`) });
      const antes = await sesion(vista);
      await elige();
      if (eleccion.con_respuestas) {
        // The session had answers: asked first, and kept.
        await preguntas(vista, dialogos, 1);
        assert.match(dialogos[0], new RegExp(`sesión de ${escrito.programa}, .*del enlace\\?$`));
        assert.strictEqual(await sesion(vista), antes);
        acepta = true;
        await elige();
        await preguntas(vista, dialogos, 2);
      }
      await termina(vista);
      assert.strictEqual(await sesion(vista), eco(escrito));
      assert.strictEqual(dialogos.length, eleccion.con_respuestas ? 2 : 0);
      if (eleccion.teclado) {
        // Chosen from the keyboard, the focus ends on the notice of the
        // end, in view; the next Enter asks nothing and changes nothing.
        assert.strictEqual(await foco(vista), 'aviso');
        assert.ok(await aviso_en_vista(vista), 'the notice of the end is out of view');
        await vista.keyboard.press('Enter');
        await pausa(300);
        await preguntas(vista, dialogos, eleccion.con_respuestas ? 2 : 0);
        assert.strictEqual(await sesion(vista), eco(escrito));
      }
      const despues = await vista.evaluate(() => ({
        hash: location.hash, abierta: document.getElementById('ejemplos').open,
        programa: document.querySelector('nav button[aria-pressed="true"]').dataset.programa,
      }));
      assert.deepStrictEqual(despues, { hash: enlace, abierta: false, programa: escrito.programa });
      if (eleccion.con_respuestas) {
        // Chosen again while its link is the address: it starts again, and
        // asks nothing, as nothing typed is lost.
        await vista.evaluate(() => { document.querySelector('.registro:not([hidden])').dataset.visto = ''; });
        await elige();
        await vista.waitForFunction(() => document.querySelector('.registro:not([hidden]):not([data-visto])'));
        await termina(vista);
        assert.strictEqual(await sesion(vista), eco(escrito));
        assert.strictEqual(dialogos.length, 2);
      }
      await cierra(vista);
    });
  }
}

// Throwing a session away asks first only when something typed would be
// lost: a worked example's or a link's replay comes back with its link.
// Each situation is tried with another worked example chosen from the list,
// then with «Reiniciar el programa»; a question is answered no.
{
  const [primero, segundo] = ejemplos_del_repositorio().filter((e) => e.programa === 'barraje')
    .map((e) => `#barraje:${e.respuestas.map((r) => encodeURIComponent(r).replace(/,/g, '%2C')).join(',')}`);
  const ejemplo = async (vista, enlace) => {
    if (!(await vista.$eval('#ejemplos', (d) => d.open))) await vista.click('#ejemplos > summary');
    await vista.click(`#ejemplos a[href="${enlace}"]`);
  };
  const situaciones = [
    { que: 'a worked example replayed', pregunta: false,
      prepara: async (vista) => {
        await ejemplo(vista, primero);
        await termina(vista);
      } },
    { que: 'a link replayed, then an answer typed after it', pregunta: true,
      prepara: async (vista) => {
        await a_la_direccion(vista, '#barraje:1,1,10,100,5');
        await vista.waitForFunction(() => /FLECHA MAXIMA/.test(globalThis.subestaciones.sesion()));
        await espera(vista);
        await vista.focus('#campo');
        await responde(vista, '1');
      } },
    { que: 'an answer typed and not sent', pregunta: true,
      prepara: async (vista) => {
        await vista.focus('#campo');
        await vista.keyboard.type('1');
      } },
    { que: 'a link replayed, its working shown and hidden again', pregunta: false,
      prepara: async (vista) => {
        await a_la_direccion(vista, '#barraje:1,1,10');
        await vista.waitForFunction(() => /Momento de inercia/.test(globalThis.subestaciones.sesion()));
        await espera(vista);
        for (let k = 0; k < 2; k++) {
          await vista.click('#desarrollo');
          await pausa(50);
          await espera(vista);
        }
      } },
  ];
  caso('«¿Borrar la sesión…?» is asked only when something typed would be lost', async (t, m) => {
    for (const situacion of situaciones) {
      const vista = await abre(m);
      const dialogos = [];
      vista.on('dialog', (d) => {
        dialogos.push(d.message());
        d.dismiss();
      });
      await situacion.prepara(vista);
      const antes = await sesion(vista);
      await ejemplo(vista, segundo);
      if (situacion.pregunta) await preguntas(vista, dialogos, 1);
      else await termina(vista);
      await pausa(100);
      await preguntas(vista, dialogos, situacion.pregunta ? 1 : 0);
      assert.strictEqual((await sesion(vista)) === antes, situacion.pregunta,
                         `${situacion.que}: the session was ${situacion.pregunta ? 'not ' : ''}kept`);
      await vista.click('#reinicia');
      await pausa(200);
      await preguntas(vista, dialogos, situacion.pregunta ? 2 : 0);
      assert.deepStrictEqual(dialogos.map((d) => /^¿Borrar la sesión de barraje/.test(d)),
                             situacion.pregunta ? [true, true] : [], situacion.que);
      await cierra(vista);
    }
  });
}

// A step of the working too long for a phone's line: one rule at its left
// for all of its lines, the lines after the first past the rule and the
// mark, all at one column.
caso('a wrapped step of the working keeps one rule, its lines indented past it', async (t, m) => {
  const vista = await abre(m, { pantalla: '320x568', direccion: '#barraje+desarrollo:1,1,10,100,5,6' });
  await termina(vista);
  const pasos = await vista.$$eval('.registro:not([hidden]) .paso', (l) => l.map((paso) => {
    const estilo = getComputedStyle(paso);
    const caja = paso.getBoundingClientRect();
    const regla = caja.left + parseFloat(estilo.borderLeftWidth);
    const texto = paso.lastChild;
    const rango = document.createRange();
    rango.selectNodeContents(texto);
    const lineas = [];
    for (const r of rango.getClientRects()) {
      if (r.width > 0 && !lineas.some((l) => Math.abs(l.top - r.top) < 2)) lineas.push({ top: r.top, left: r.left });
    }
    rango.setStart(texto, 0);
    rango.setEnd(texto, 6);
    return { texto: texto.textContent.slice(0, 40), reglas: paso.getClientRects().length,
             estilo: estilo.borderLeftStyle, regla, marca: rango.getBoundingClientRect().width,
             lineas: lineas.map((l) => l.left) };
  }));
  assert.ok(pasos.some((p) => p.lineas.length >= 3), `no step wraps: ${JSON.stringify(pasos)}`);
  for (const p of pasos) {
    assert.strictEqual(p.reglas, 1, `«${p.texto}» has a rule for each of its lines`);
    assert.strictEqual(p.estilo, 'solid');
    const [primera, ...demas] = p.lineas;
    assert.ok(primera >= p.regla - 0.5, `«${p.texto}»: its first line starts on the rule`);
    for (const l of demas) {
      assert.ok(l >= p.regla + p.marca - 1 && Math.abs(l - demas[0]) < 1,
                `«${p.texto}»: a line goes on at ${l}, the rule ends at ${p.regla}: ${JSON.stringify(p)}`);
    }
  }
  await vista.evaluate(() => {
    const p = [...document.querySelectorAll('.registro:not([hidden]) .paso')].find((e) => e.textContent.includes('flecha = ('));
    p.scrollIntoView({ block: 'center' });
  });
  await vista.screenshot({ path: path.join(capturas, `${m.nombre}-paso-partido-320x568.png`) });
  await cierra(vista);
});

// Shown or hidden, the working is written again for every session: on a
// thousand calculations in each program the page must keep drawing (no two
// frames more than 200 ms apart) while it does, and end as it began.
caso('the working shown and hidden on 1,000 calculations in each program keeps the page drawing', async (t, m) => {
  const vista = await abre(m);
  for (const programa of ['barraje', 'aterrizaje', 'aislamiento']) {
    const respuestas = execFileSync('bash', [path.join(raiz, 'bench', 'genera.sh'), programa, '1000'],
                                    { encoding: 'utf8' });
    await vista.click(`nav button[data-programa="${programa}"]`);
    await espera(vista);
    await vista.evaluate((t) => {
      const datos = new DataTransfer();
      datos.items.add(new File([t], 'lote.entrada', { type: '' }));
      document.getElementById('consola').dispatchEvent(new DragEvent('drop', { dataTransfer: datos, bubbles: true,
                                                                               cancelable: true }));
    }, respuestas);
    await termina(vista);
  }
  const antes = await sesion(vista);
  const cuadros = [];
  for (const si of [true, false]) {
    await vista.evaluate(() => {
      globalThis.cuadros_de_prueba = null;
      document.addEventListener('change', () => {
        const inicio = performance.now();
        let ultimo = inicio;
        let hueco = 0;
        const cuadro = () => {
          const ahora = performance.now();
          hueco = Math.max(hueco, ahora - ultimo);
          ultimo = ahora;
          if (globalThis.subestaciones.al_paso() || globalThis.subestaciones.estado() !== 'terminado') {
            requestAnimationFrame(cuadro);
          } else {
            globalThis.cuadros_de_prueba = { hueco, total: ahora - inicio };
          }
        };
        requestAnimationFrame(cuadro);
      }, { capture: true, once: true });
    });
    await vista.focus('#desarrollo');
    await vista.keyboard.press(' ');
    await vista.waitForFunction(() => globalThis.cuadros_de_prueba, { timeout: 120000 });
    const medida = await vista.evaluate(() => globalThis.cuadros_de_prueba);
    cuadros.push(medida);
    assert.strictEqual(await con_desarrollo(vista), si);
    assert.ok(medida.hueco < 200, `the working ${si ? 'shown' : 'hidden'}: ${medida.hueco.toFixed(0)} ms without a frame`);
  }
  console.log(`${m.nombre}: the working on 3 × 1000 calculations, shown and hidden: written again in ` +
              cuadros.map((c) => `${c.total.toFixed(0)} ms (longest frame ${c.hueco.toFixed(0)} ms)`).join(' and '));
  assert.ok((await sesion(vista)) === antes, 'the session, its working shown and hidden again, is not as it was');
  await cierra(vista);
});

// «Memoria de cálculo»: the report of the program shown is the program's
// --memoria=- on the session's answers, byte for byte in its download, and
// as the document those bytes make in the view (the .memoria.html files,
// written by ecos.js from the native programs).
// Whether the view shows the document `texto` makes, compared in the page:
// the view's title, styles and body against those of `texto` parsed as a
// document. Only what differs comes back (nothing where nothing does), since
// WebKit's driver now and then fails to hand back a result as long as a
// whole report ("Could not parse script result").
const difiere_de_memoria = (vista, texto) => vista.evaluate((t) => {
  const d = new DOMParser().parseFromString(t, 'text/html');
  const esperado = { titulo: d.title, estilos: [...d.head.querySelectorAll('style')].map((e) => e.textContent),
                     cuerpo: d.body.innerHTML, consola: false };
  const visto = {
    titulo: document.title,
    estilos: [...document.querySelectorAll('head style[data-memoria]')].map((e) => e.textContent),
    cuerpo: document.getElementById('memoria-documento').innerHTML,
    consola: !document.querySelector('main').hidden,
  };
  for (const campo of Object.keys(esperado)) {
    const a = JSON.stringify(esperado[campo]);
    const b = JSON.stringify(visto[campo]);
    if (a === b) continue;
    let k = 0;
    while (k < a.length && a[k] === b[k]) k++;
    return { campo, desde: k, esperado: a.slice(Math.max(0, k - 40), k + 80), visto: b.slice(Math.max(0, k - 40), k + 80) };
  }
  return null;
}, texto);
async function abre_memoria(vista) {
  await vista.click('#memoria');
  await vista.waitForFunction(() => !document.getElementById('memoria-vista').hidden, { timeout: 15000 });
}

caso('«Memoria de cálculo» shows the report as --memoria=- writes it, downloads and prints it, ' +
     'and comes back to the console as it was', async (t, m) => {
  const escrito = caso_de('barraje_flecha_cobre');
  const esperado = fs.readFileSync(escrito.memoria);
  const vista = await abre(m, { pantalla: '1366x657' });
  // The calculation done, the program waiting at its menu, a line typed.
  await vista.focus('#campo');
  for (const linea of escrito.teclas.slice(0, -1)) await responde(vista, linea);
  await vista.keyboard.type('12');
  const antes = await sesion(vista);
  const titulo = await vista.evaluate(() => document.title);

  await abre_memoria(vista);
  assert.deepStrictEqual((await difiere_de_memoria(vista, esperado.toString('utf8'))) ?? null, null);
  assert.strictEqual(await foco(vista), 'memoria-documento');
  await vista.screenshot({ path: path.join(capturas, `${m.nombre}-memoria-barraje-1366x657.png`) });

  const archivo = path.join(m.descargas, 'barraje-memoria.html');
  await m.permite_descargas(vista);
  await vista.click('#memoria-descarga');
  for (let k = 0; k < 100 && !fs.existsSync(archivo); k++) await pausa(50);
  for (let k = 0; k < 20 && !fs.readFileSync(archivo).equals(esperado); k++) await pausa(50);
  assert.ok(fs.readFileSync(archivo).equals(esperado), 'the downloaded report is not --memoria=-');

  await vista.evaluate(axe);
  const faltas = await vista.evaluate(() => globalThis.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
  }).then((r) => r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)));
  assert.deepStrictEqual(faltas, [], 'axe-core in the report');

  // Printed, the report alone, every number of its results there.
  await parte(t, m, 'printing', async () => {
    const pdf = path.join(trabajo, `memoria-${m.nombre}.pdf`);
    await vista.pdf({ path: pdf, format: 'A4' });
    const texto = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' });
    for (const cifra of ['0.269251', '0.683899', '0.2692515', '16925778', '196.85039']) {
      assert.ok(texto.includes(cifra), `${cifra} is not on the printed report`);
    }
    for (const control of ['Volver a la consola', 'Descargar la memoria', 'Reiniciar el programa',
                           'Finalizar el programa']) {
      assert.ok(!texto.includes(control), `the printed report shows «${control}»`);
    }
  });

  // Back, by the button, Escape or the browser's Back: the console as it
  // was, the line typed still in the field, which has the focus again.
  const de_vuelta = async (como) => {
    await vista.waitForFunction(() => !document.querySelector('main').hidden, { timeout: 15000 });
    assert.strictEqual(await sesion(vista), antes, como);
    assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '12', como);
    assert.strictEqual(await foco(vista), 'campo', como);
    assert.strictEqual(await vista.evaluate(() => document.title), titulo, como);
    assert.deepStrictEqual(await vista.$$eval('head style[data-memoria]', (l) => l.length), 0, como);
    let v;
    for (let k = 0; k < 50 && !((v = await en_vista(vista)).campo && v.pregunta); k++) await pausa(20);
    assert.deepStrictEqual([v.campo, v.pregunta], [true, true], `${como}: ${JSON.stringify(v)}`);
  };
  await vista.click('#memoria-vuelve');
  await de_vuelta('by «Volver a la consola»');
  await abre_memoria(vista);
  await vista.keyboard.press('Escape');
  await de_vuelta('by Escape');
  await abre_memoria(vista);
  await vista.evaluate(() => history.back());
  await de_vuelta('by the browser\'s Back');
  await cierra(vista);
});

// On a phone, the report of each program's session, a fault's too, is the
// same bytes and reads in the width of the screen.
caso('«Memoria de cálculo» on a phone, for each program and for a fault', async (t, m) => {
  for (const nombre of ['aterrizaje_red_tierra', 'aislamiento_ciudad_de_mexico', 'barraje_division_entre_cero']) {
    const escrito = caso_de(nombre);
    const enlace = `#${escrito.programa}:${escrito.teclas.map((r) => encodeURIComponent(r).replace(/,/g, '%2C')).join(',')}`;
    const vista = await abre(m, { pantalla: 'telefono', direccion: enlace });
    await termina(vista);
    await abre_memoria(vista);
    assert.deepStrictEqual((await difiere_de_memoria(vista, fs.readFileSync(escrito.memoria, 'utf8'))) ?? null,
                           null, nombre);
    const ancho = await vista.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(ancho[0] <= ancho[1], `${nombre}: the report is ${ancho[0]} px wide on a ${ancho[1]} px screen`);
    await vista.screenshot({ path: path.join(capturas, `${m.nombre}-memoria-${nombre}-telefono.png`) });
    await cierra(vista);
  }
});

// A session of 25 calculations, the worked examples of barraje one after
// another: its report is shown within 300 ms of the click (the median of
// three, the first of which also loads the fonts of its mathematics).
caso('«Memoria de cálculo» of 25 calculations is shown within 300 ms', async (t, m) => {
  const ejemplos = ejemplos_del_repositorio().filter((e) => e.programa === 'barraje');
  const respuestas = [];
  for (let k = 0; k < 25; k++) respuestas.push(...ejemplos[k % ejemplos.length].respuestas.slice(0, -1));
  const vista = await abre(m, { direccion: `#barraje:${respuestas.map(encodeURIComponent).join(',')}` });
  await espera(vista);
  const tiempos = [];
  for (let vez = 0; vez < 3; vez++) {
    tiempos.push(await vista.evaluate(() => new Promise((listo) => {
      const inicio = performance.now();
      const mira = () => {
        if (document.getElementById('memoria-vista').hidden) setTimeout(mira, 1);
        else requestAnimationFrame(() => setTimeout(() => listo(performance.now() - inicio), 0));
      };
      document.getElementById('memoria').click();
      mira();
    })));
    assert.strictEqual(await vista.$$eval('#memoria-documento section', (l) => l.length), 25);
    await vista.click('#memoria-vuelve');
    await vista.waitForFunction(() => !document.querySelector('main').hidden);
  }
  const mediana = [...tiempos].sort((a, b) => a - b)[1];
  console.log(`${m.nombre}: the report of 25 calculations shown in ${tiempos.map((x) => x.toFixed(0)).join(', ')} ms`);
  assert.ok(mediana < 300, `the report of 25 calculations took ${mediana.toFixed(0)} ms`);
  await cierra(vista);
});

caso('printing gives the whole session, without the page\'s controls', async (t, m) => {
  const escrito = caso_de('aterrizaje_red_tierra');
  const vista = await abre(m, { direccion: '#aterrizaje' });
  await vista.focus('#campo');
  for (const linea of escrito.teclas) await responde(vista, linea);
  const pdf = path.join(trabajo, `sesion-${m.nombre}.pdf`);
  await vista.pdf({ path: pdf, format: 'A4' });
  const texto = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  const lineas = (t) => t.split('\n').map((l) => l.replace(/\s+/g, ' ').trim()).filter((l) => l !== '');
  const impresas = lineas(texto);
  let k = 0;
  for (const linea of lineas(eco(escrito))) {
    while (k < impresas.length && impresas[k] !== linea) k++;
    assert.ok(k < impresas.length, `«${linea}» is missing from the printed page, or out of order`);
  }
  for (const control of ['Reiniciar el programa', 'Copiar la sesión', 'Intro', 'barras rígidas',
                         'Ejemplos resueltos']) {
    assert.ok(!texto.includes(control), `the printed page shows «${control}»`);
  }
  await cierra(vista);
}, 'printing');

caso('axe-core finds no WCAG 2.1 A or AA violation, in light and dark', async (t, m) => {
  for (const esquema of ['light', 'dark']) {
    const vista = await abre(m, { esquema });
    assert.strictEqual(await vista.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches),
                       esquema === 'dark', 'the colour scheme');
    await vista.evaluate(axe);
    const revisa = async (momento) => {
      const faltas = await vista.evaluate(() => globalThis.axe.run(document, {
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      }).then((r) => r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)));
      assert.deepStrictEqual(faltas, [], `${esquema}, ${momento}`);
    };
    await revisa('at the start');
    await vista.click('#ejemplos > summary');
    await revisa('with the worked examples listed');
    await vista.click('#ejemplos > summary');
    await vista.focus('#campo');
    await responde(vista, '1');
    await responde(vista, '1');
    await revisa('in the middle of a session');
    await responde(vista, '3,7');
    assert.match(await aviso(vista), /Valor no válido/);
    await revisa('after an invalid entry');
    for (const linea of ['10', '0', '5']) await responde(vista, linea);
    assert.match(await aviso(vista), /error aritmético/);
    await revisa('after a fault');
    await vista.click('#desarrollo');
    await termina(vista);
    assert.ok(await vista.$('.registro:not([hidden]) .paso'), 'no working shown');
    await revisa('with the working shown');
    await cierra(vista);
  }
});

caso('published: the manifest and the service worker are found, it works offline and can be installed',
     async (t, m) => {
  const vista = await abre(m, { servida: true, aparte: true });
  const manifiesto = await vista.evaluate(async () => {
    const enlace = document.querySelector('link[rel="manifest"]');
    const m = await (await fetch(enlace.href)).json();
    await navigator.serviceWorker.ready;
    return { nombre: m.name, iconos: m.icons.map((i) => i.sizes), display: m.display };
  });
  assert.deepStrictEqual(manifiesto.iconos, ['192x192', '512x512', 'any']);
  assert.strictEqual(manifiesto.display, 'standalone');
  // Offline, only a page the worker controls loads at all: wait for it to
  // take this one (WebKit on two busy cores has taken longer than 10 s),
  // with a bound for a worker that never does.
  await vista.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
  sin_red = true;
  try {
    await vista.reload({ waitUntil: 'load' });
    await espera(vista);
    assert.ok(await vista.evaluate(() => navigator.serviceWorker.controller !== null), 'not served by the worker');
    await vista.focus('#campo');
    await responde(vista, '1');
    assert.match(await sesion(vista), /Opción : 1\n/);
  } finally {
    sin_red = false;
  }
  await cierra(vista);

  // Installable as an app: Chromium finds nothing missing (outside a private
  // window, where it never installs).
  await parte(t, m, 'installable as an app', async () => {
    const instalable = await abre(m, { servida: true });
    const cdp = await instalable.createCDPSession();
    assert.deepStrictEqual((await cdp.send('Page.getAppManifest')).errors, []);
    assert.deepStrictEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await cierra(instalable);
  });
});

for (const nombre of elegidos) {
  describe(nombre, () => {
    let m;
    before(async () => {
      m = motores.motor(nombre, path.join(trabajo, nombre), origen);
      en_marcha = m;
      const dejados = Object.entries(fuera).filter(([, motores_]) => motores_[nombre] !== undefined);
      console.log(`${nombre}: left out here: ${dejados.length === 0 ? 'nothing' : ''}` +
                  dejados.map(([que, por]) => `\n  ${que}: ${por[nombre]}`).join(''));
    });
    after(async () => {
      if (m) await m.cierra();
      en_marcha = null;
    });
    for (const { nombre: que, prueba, entero } of casos_pagina) {
      test(que, { skip: entero === undefined ? false : fuera[entero][nombre] }, (t) => prueba(t, m));
    }
  });
}
