// The page in a real browser: headless Chromium opens subestaciones.html from
// disk, and the folder to publish from a web server on 127.0.0.1, and a
// person's use of it is played on the keyboard, the clipboard and the mouse.
// The session's text must be what the native programs write with --eco for
// the same answers (the .eco files, written by ecos.js), on every screen size
// and however the answers arrive; the question that waits and its field must
// stay in view; axe-core must find nothing against WCAG 2.1 A and AA; and the
// page must ask for nothing but its own files. Screenshots go to the given
// folder.
//
//   node navegador.js PAGINA PUBLICAR CAPTURAS
//
// The browser is the system's Chromium: CHROMIUM names it, or else the first
// of chromium and chromium-browser on PATH. The printed page is read back
// with pdftotext (poppler-utils).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');
const { casos, pulsaciones } = require('./casos');

const [pagina, publicar, capturas] = process.argv.slice(2);
if (pagina === undefined || publicar === undefined || capturas === undefined) {
  console.error('uso: node navegador.js PAGINA PUBLICAR CAPTURAS');
  process.exit(2);
}
fs.mkdirSync(capturas, { recursive: true });
const axe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const todos = casos();
const eco = (caso) => fs.readFileSync(caso.eco, 'utf8');
const caso_de = (nombre) => todos.find((c) => c.nombre === nombre);

function busca_chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const nombre of ['chromium', 'chromium-browser']) {
      const ruta = path.join(dir, nombre);
      try {
        fs.accessSync(ruta, fs.constants.X_OK);
        return ruta;
      } catch {}
    }
  }
  throw new Error('Chromium not found: install it (apt-get install chromium) or set CHROMIUM');
}

let navegador;
let perfil;
let descargas;
let servidor;
let origen;
// Every request the server saw, and every one a page made elsewhere.
const servidas = [];
const externas = [];

before(async () => {
  perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-perfil-'));
  descargas = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-descargas-'));
  const tipos = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                  '.svg': 'image/svg+xml' };
  servidor = http.createServer((pedido, respuesta) => {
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

  const opciones = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${perfil}`,
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) opciones.push('--no-sandbox');
  navegador = await puppeteer.launch({
    executablePath: busca_chromium(),
    headless: true,
    args: opciones,
    timeout: 60000,
  });
  await navegador.defaultBrowserContext().overridePermissions(
    origen, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
});

after(async () => {
  if (navegador) await navegador.close();
  if (servidor) servidor.close();
  for (const dir of [perfil, descargas]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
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

// A page of its own, from disk (with every other request refused) or from
// the server; it waits for the first question.
async function abre({ pantalla = '1280x800', servida = false, direccion = '', contexto, preparar } = {}) {
  const vista = await (contexto || navegador).newPage();
  await vista.setViewport(pantallas[pantalla]);
  if (preparar) await preparar(vista);
  vista.on('pageerror', (error) => externas.push('page error: ' + error.message));
  if (servida) {
    vista.on('request', (pedido) => {
      if (!/^(data|blob):/.test(pedido.url()) && !pedido.url().startsWith(origen + '/')) {
        externas.push(pedido.url());
      }
    });
    await vista.goto(`${origen}/index.html${direccion}`, { waitUntil: 'load' });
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
    await vista.goto(pathToFileURL(path.resolve(pagina)).href + direccion, { waitUntil: 'load' });
  }
  await espera(vista);
  return vista;
}

async function cierra(vista) {
  await vista.close();
  assert.deepStrictEqual(externas, [], 'requests other than the page\'s own files');
}

const estado = (vista) => vista.evaluate(() => globalThis.subestaciones.estado());
const sesion = (vista) => vista.evaluate(() => globalThis.subestaciones.sesion());
const aviso = (vista) => vista.$eval('#aviso', (e) => e.textContent);

// Until the program waits for input again, or has ended.
async function espera(vista, antes = 0) {
  await vista.waitForFunction(
    (n) => ['espera', 'terminado'].includes(globalThis.subestaciones.estado()) &&
           (globalThis.subestaciones.esperas > n || globalThis.subestaciones.estado() === 'terminado'),
    { timeout: 15000 }, antes);
}

async function ctrl(vista, tecla, orden) {
  await vista.keyboard.down('Control');
  await vista.keyboard.press(tecla, orden ? { commands: [orden] } : undefined);
  await vista.keyboard.up('Control');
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

// What a person reads on the page: the current screen's text.
const visible = (vista) => vista.$eval('.registro:not([hidden]) > .pantalla:last-child', (e) => e.innerText);

function final_esperado(caso) {
  if (caso.estado === 1) return 'El programa terminó por un error aritmético (estado 1): ';
  const fin = caso.teclas[caso.teclas.length - 1].endsWith('\u0004');
  return fin ? 'El programa terminó porque terminó la entrada.' : 'El programa terminó.';
}

test('opens from disk and shows the first question at once; the file is under 1 MiB', async () => {
  const vista = await abre();
  const ms = await vista.evaluate(() => globalThis.subestaciones.primera);
  const bytes = fs.statSync(pagina).size;
  console.log(`first question waiting ${ms.toFixed(0)} ms after navigation; page ${bytes} bytes`);
  assert.ok(bytes < 1024 * 1024, `the page is ${bytes} bytes`);
  assert.strictEqual(await sesion(vista), eco(caso_de('barraje_flecha_cobre')).split('Opción : ')[0] + 'Opción : ');
  await cierra(vista);
});

// Every screen: each program's worked example typed key by key; the other
// cases on the first screen only.
for (const [nombre_pantalla, medidas] of Object.entries(pantallas)) {
  for (const caso of todos) {
    if (!caso.ejemplo && nombre_pantalla !== '1280x800') continue;
    test(`${caso.nombre} on ${nombre_pantalla}`, async () => {
      const vista = await abre({ pantalla: nombre_pantalla,
                                 servida: nombre_pantalla.startsWith('1280x800-zoom') });
      await vista.click(`nav button[data-programa="${caso.programa}"]`);
      await espera(vista);
      for (const [k, linea] of caso.teclas.entries()) {
        await responde(vista, linea);
        if ((await estado(vista)) === 'terminado') {
          assert.strictEqual(k, caso.teclas.length - 1, 'ended before its last line');
          break;
        }
        const v = await en_vista(vista);
        assert.ok(v.campo && v.pregunta,
                  `after «${linea}» the question «${v.texto}» or its field is out of view ` +
                  `(${JSON.stringify(v)})`);
        if (k === 1 && (nombre_pantalla === 'telefono' || nombre_pantalla === '1366x657')) {
          await vista.screenshot({ path: path.join(capturas, `${caso.programa}-${nombre_pantalla}.png`) });
        }
      }
      assert.strictEqual(await estado(vista), 'terminado');
      assert.strictEqual(await sesion(vista), eco(caso), 'the session against --eco');
      assert.ok((await aviso(vista)).startsWith(final_esperado(caso)), await aviso(vista));
      const forma = await vista.evaluate(() => ({
        ancho: document.documentElement.scrollWidth,
        ventana: window.innerWidth,
        letra: parseFloat(getComputedStyle(document.querySelector('.registro')).fontSize),
        campo: parseFloat(getComputedStyle(document.getElementById('campo')).fontSize),
      }));
      assert.ok(forma.ancho <= forma.ventana, `the page is ${forma.ancho} px wide in ${forma.ventana}`);
      assert.ok(forma.letra >= 14 && forma.campo >= 16, `text ${forma.letra} px, field ${forma.campo} px`);

      if (caso.descarga) {
        const archivo = path.join(descargas, `${caso.programa}-sesion.txt`);
        const cdp = await vista.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: descargas });
        await vista.click('#descarga');
        for (let k = 0; k < 100 && !fs.existsSync(archivo); k++) await new Promise((r) => setTimeout(r, 50));
        assert.strictEqual(fs.readFileSync(archivo, 'utf8'), eco(caso), 'downloaded session');
      }
      await cierra(vista);
    });
  }
}

test('a pasted .entrada file goes answer by answer, each echoed after its question; ' +
     'copying uses the real clipboard', async () => {
  const caso = caso_de('barraje_cortocircuito');
  const vista = await abre({ servida: true });
  const portapapeles = (texto) => vista.evaluate((t) => navigator.clipboard.writeText(t), texto);
  const del_portapapeles = () => vista.evaluate(() => navigator.clipboard.readText());
  await vista.focus('#campo');

  // One line pasted stays in the field to be finished.
  await portapapeles('12');
  await ctrl(vista, 'KeyV', 'Paste');
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '12');
  await vista.$eval('#campo', (c) => { c.value = ''; });

  await portapapeles(fs.readFileSync(path.resolve(__dirname, '../..', caso.entrada), 'utf8'));
  await ctrl(vista, 'KeyV', 'Paste');
  await vista.waitForFunction(() => globalThis.subestaciones.estado() === 'terminado');
  assert.strictEqual(await sesion(vista), eco(caso));

  // A selection of the text copies as text; so does the button, all of it.
  await vista.evaluate(() => {
    const rango = document.createRange();
    rango.selectNodeContents(document.querySelector('.registro:not([hidden]) > .pantalla:last-child'));
    const seleccion = window.getSelection();
    seleccion.removeAllRanges();
    seleccion.addRange(rango);
  });
  await ctrl(vista, 'KeyC', 'Copy');
  assert.match(await del_portapapeles(), /EL ESFUERZO POR CORTO CIRCUITO ES DE = 365\.333344 \[libras\]/);
  await vista.click('#copia');
  await vista.waitForFunction(() => /copiada/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await del_portapapeles(), eco(caso));

  // The link for the answers given.
  await vista.click('#enlace');
  await vista.waitForFunction(() => /enlace quedó copiado/.test(document.getElementById('aviso').textContent));
  const enlace = await del_portapapeles();
  assert.strictEqual(enlace, `${origen}/index.html#barraje:${caso.teclas.join(',')}`);
  await cierra(vista);
});

// A pasted batch makes the program write many screens at once, which the
// page puts in by another road than screens written one answer at a time:
// here the last three calculations come in one write, after the last
// invalid entry, and the two screens between its clearing codes go in
// together.
test('a pasted batch shows the same screens as its answers given one by one, ' +
     'and answers that look like markup stay text', async () => {
  const caso = caso_de('barraje_respuestas_como_marcado');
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

  const una_a_una = await abre();
  for (const linea of caso.teclas) await responde(una_a_una, linea);
  assert.strictEqual(await estado(una_a_una), 'terminado');
  const esperadas = await pantallas_de(una_a_una);
  assert.strictEqual(esperadas.length, 6, 'screens: the menu, then one for each calculation');
  assert.strictEqual(await solas(una_a_una), 3);
  await cierra(una_a_una);

  const pegada = await abre();
  await pegada.evaluate((t) => {
    const datos = new DataTransfer();
    datos.setData('text/plain', t);
    document.getElementById('campo').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: datos, bubbles: true, cancelable: true }));
  }, caso.teclas.join('\n') + '\n');
  await pegada.waitForFunction(() => globalThis.subestaciones.estado() === 'terminado');
  assert.strictEqual(await sesion(pegada), eco(caso));
  assert.deepStrictEqual(await pantallas_de(pegada), esperadas);
  assert.strictEqual(await solas(pegada), 3);
  assert.deepStrictEqual(await ajenos(pegada), []);
  assert.strictEqual(await pegada.evaluate(() => globalThis.roto), undefined);
  await cierra(pegada);
});

// The page's side alone: a stand-in for barraje writes what a case gives,
// then waits for an answer. The screens and the session must be the text
// written, split at the clearing codes (none empty but the current one),
// with only the page's own elements, and the earlier screens kept in full
// groups but for the last one and the last two screens.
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
  for (const caso of escrituras) {
    test(`the page's screens: ${caso.nombre}`, async () => {
      const vista = await abre({
        preparar: (v) => v.evaluateOnNewDocument((lista) => {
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
        }, caso.escrituras),
      });
      const piezas = caso.escrituras.map(([, texto]) => texto).join('').split(B);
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
          roto: globalThis.roto,
        };
      });
      assert.deepStrictEqual(visto.pantallas, esperadas);
      assert.strictEqual(await sesion(vista), piezas.join(''));
      assert.deepStrictEqual(visto.grupos, caso.grupos);
      assert.strictEqual(visto.solas, 3);
      assert.deepStrictEqual(visto.ajenos, []);
      assert.strictEqual(visto.roto, undefined);
      await cierra(vista);
    });
  }
}

test('a dropped answers file and one chosen with the file button are read as pasted', async () => {
  const vista = await abre();
  const potenciales = caso_de('aterrizaje_potenciales');
  await vista.click('nav button[data-programa="aterrizaje"]');
  await espera(vista);
  const texto = fs.readFileSync(path.resolve(__dirname, '../..', potenciales.entrada), 'utf8');
  await vista.evaluate((t) => {
    const datos = new DataTransfer();
    datos.items.add(new File([t], 'potenciales.entrada', { type: '' }));
    const zona = document.getElementById('consola');
    zona.dispatchEvent(new DragEvent('dragover', { dataTransfer: datos, bubbles: true, cancelable: true }));
    zona.dispatchEvent(new DragEvent('drop', { dataTransfer: datos, bubbles: true, cancelable: true }));
  }, texto);
  await vista.waitForFunction(() => globalThis.subestaciones.estado() === 'terminado');
  assert.strictEqual(await sesion(vista), eco(potenciales));

  const nivel = caso_de('aislamiento_nivel_del_mar');
  await vista.click('nav button[data-programa="aislamiento"]');
  await espera(vista);
  const boton = await vista.$('#archivo');
  await boton.uploadFile(path.resolve(__dirname, '../..', nivel.entrada));
  await vista.waitForFunction(() => globalThis.subestaciones.estado() === 'terminado');
  assert.strictEqual(await sesion(vista), eco(nivel));
  await cierra(vista);
});

test('on a small phone: the field, its keyboard and its buttons; a long answer erased with ' +
     'Backspace leaves the screen, the session and the program agreeing', async () => {
  const vista = await abre({ pantalla: '320x568' });
  const campo = await vista.$eval('#campo', (c) => ({
    pista: c.placeholder, tecla: c.enterKeyHint, teclado: c.inputMode,
    visible: c.getBoundingClientRect().width > 0,
  }));
  assert.deepStrictEqual(campo, { pista: 'Escriba aquí su respuesta', tecla: 'send', teclado: 'decimal',
                                  visible: true });
  // The keyboard for numbers may lack the sign and the exponent: buttons give them.
  await vista.tap('[data-signo="-"]');
  await vista.keyboard.type('2.5');
  await vista.tap('[data-signo="e"]');
  await vista.keyboard.type('3');
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '-2.5e3');
  await vista.$eval('#campo', (c) => { c.value = ''; });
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

test('Tab and Shift+Tab reach every control in order, and the field keeps no Tab', async () => {
  const vista = await abre();
  const orden = ['barraje', 'aterrizaje', 'aislamiento', 'reinicia', 'copia', 'descarga', 'enlace',
                 'archivo', 'campo', 'intro'];
  const foco = () => vista.evaluate(() => {
    const e = document.activeElement;
    return e.dataset.programa || e.id || e.tagName;
  });
  // From the field, where the page puts the focus, round the page once: past
  // the last control the focus leaves the page (no trap) and comes back to
  // the first.
  assert.strictEqual(await foco(), 'campo');
  const ronda = async (atras) => {
    const vistos = [];
    for (let k = 0; k <= orden.length; k++) {
      if (atras) await vista.keyboard.down('Shift');
      await vista.keyboard.press('Tab');
      if (atras) await vista.keyboard.up('Shift');
      vistos.push(await foco());
    }
    return vistos;
  };
  const fuera = (lista) => lista.filter((c) => orden.includes(c));
  const adelante = await ronda(false);
  assert.deepStrictEqual(fuera(adelante), [...orden.slice(9), ...orden.slice(0, 9)]);
  assert.ok(adelante.includes('BODY'), 'the focus never left the page');
  assert.strictEqual(await vista.$eval('#campo', (c) => c.value), '');
  const atras = await ronda(true);
  assert.deepStrictEqual(fuera(atras).slice(0, orden.length), [...orden.slice(0, 8).reverse(), ...orden.slice(8).reverse()]);
  await cierra(vista);
});

test('each program keeps its session: switching away and back shows it waiting where it was',
     async () => {
  const vista = await abre();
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
  assert.strictEqual(await vista.evaluate(() => document.activeElement.id), 'campo');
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

test('Reiniciar and a reload ask before throwing answers away', async () => {
  const vista = await abre();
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

  await vista.evaluate(() => { location.reload(); });
  await new Promise((r) => setTimeout(r, 500));
  assert.deepStrictEqual(dialogos, ['confirm', 'beforeunload']);
  assert.strictEqual(await sesion(vista), con_respuesta);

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

test('a link replays its answers with their echo and waits; a bad one gives a notice', async () => {
  // An invalid entry too: a comma within an answer goes as %2C.
  const corregido = caso_de('barraje_corregido_y_fin_de_entrada');
  const enlace = '#barraje:1,1,3%2C7,10,100,5';
  const vista = await abre({ servida: true, direccion: enlace });
  assert.strictEqual(await sesion(vista), eco(corregido));
  assert.strictEqual(await estado(vista), 'espera');
  await vista.click('#enlace');
  await vista.waitForFunction(() => /enlace quedó copiado/.test(document.getElementById('aviso').textContent));
  assert.strictEqual(await vista.evaluate(() => navigator.clipboard.readText()),
                     `${origen}/index.html${enlace}`);
  await cierra(vista);

  const casos_malos = [
    ['#barraje:1,%E0%A4%A', /mal formado/],
    ['#otro:1,2', /no nombra ningún programa/],
    ['#aterrizaje:1,%0A2', /caracteres de control/],
    ['#barraje:' + '1,'.repeat(9000), /demasiado largo/],
  ];
  for (const [direccion, mensaje] of casos_malos) {
    const mala = await abre({ servida: true, direccion });
    assert.match(await aviso(mala), mensaje);
    assert.match(await aviso(mala), /La sesión empieza vacía/);
    const texto = await sesion(mala);
    assert.ok(texto.endsWith(' : ') && !/ : \S+\n/.test(texto), `not an empty session: ${texto}`);
    await cierra(mala);
  }
});

test('printing gives the whole session, without the page\'s controls', async () => {
  const caso = caso_de('aterrizaje_red_tierra');
  const vista = await abre({ direccion: '#aterrizaje' });
  await vista.focus('#campo');
  for (const linea of caso.teclas) await responde(vista, linea);
  const pdf = path.join(descargas, 'sesion.pdf');
  await vista.pdf({ path: pdf, format: 'A4' });
  const texto = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  const lineas = (t) => t.split('\n').map((l) => l.replace(/\s+/g, ' ').trim()).filter((l) => l !== '');
  const impresas = lineas(texto);
  let k = 0;
  for (const linea of lineas(eco(caso))) {
    while (k < impresas.length && impresas[k] !== linea) k++;
    assert.ok(k < impresas.length, `«${linea}» is missing from the printed page, or out of order`);
  }
  for (const control of ['Reiniciar el programa', 'Copiar la sesión', 'Intro', 'barras rígidas']) {
    assert.ok(!texto.includes(control), `the printed page shows «${control}»`);
  }
  await cierra(vista);
});

test('axe-core finds no WCAG 2.1 A or AA violation, in light and dark', async () => {
  for (const esquema of ['light', 'dark']) {
    const vista = await abre();
    await vista.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: esquema }]);
    await vista.evaluate(axe);
    const revisa = async (momento) => {
      const r = await vista.evaluate(() => globalThis.axe.run(document, {
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      }));
      const faltas = r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      assert.deepStrictEqual(faltas, [], `${esquema}, ${momento}`);
    };
    await revisa('at the start');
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
    await cierra(vista);
  }
});

test('published: the manifest and the service worker are found, it works offline and can be installed', async () => {
  const contexto = await navegador.createBrowserContext();
  const vista = await abre({ servida: true, contexto });
  const manifiesto = await vista.evaluate(async () => {
    const enlace = document.querySelector('link[rel="manifest"]');
    const m = await (await fetch(enlace.href)).json();
    await navigator.serviceWorker.ready;
    return { nombre: m.name, iconos: m.icons.map((i) => i.sizes), display: m.display };
  });
  assert.deepStrictEqual(manifiesto.iconos, ['192x192', '512x512', 'any']);
  assert.strictEqual(manifiesto.display, 'standalone');
  await vista.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 })
    .catch(() => {});
  await vista.setOfflineMode(true);
  await vista.reload({ waitUntil: 'load' });
  await espera(vista);
  assert.ok(await vista.evaluate(() => navigator.serviceWorker.controller !== null), 'not served by the worker');
  await vista.focus('#campo');
  await responde(vista, '1');
  assert.match(await sesion(vista), /Opción : 1\n/);
  await cierra(vista);
  await contexto.close();

  // Installable as an app: Chromium finds nothing missing (outside a private
  // window, where it never installs).
  const instalable = await abre({ servida: true });
  const cdp = await instalable.createCDPSession();
  assert.deepStrictEqual((await cdp.send('Page.getAppManifest')).errors, []);
  assert.deepStrictEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  await cierra(instalable);

  const propias = ['/index.html', '/manifest.webmanifest', '/sw.js', '/', '/icono.svg',
                   '/icono-192.png', '/icono-512.png'];
  assert.deepStrictEqual(servidas.filter((r) => !propias.includes(r)), []);
});
