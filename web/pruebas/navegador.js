// The page in a real browser: headless Chromium opens subestaciones.html from
// disk with every request to the network refused, and each case's lines are
// typed on the keyboard, one when the program waits for it. The terminal must
// show what a console shows (the .pantalla and .sesion files, written from the
// native programs on a real terminal), the downloaded session must be that
// same text, and restarting must start the program afresh. Screenshots of
// each program's first screen go to the given folder.
//
//   node navegador.js PAGINA CAPTURAS
//
// The browser is the system's Chromium: CHROMIUM names it, or else the first
// of chromium and chromium-browser on PATH.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');
const { casos, pulsaciones, normaliza } = require('./casos');

const [pagina, capturas] = process.argv.slice(2);
if (pagina === undefined || capturas === undefined) {
  console.error('uso: node navegador.js PAGINA CAPTURAS');
  process.exit(2);
}
fs.mkdirSync(capturas, { recursive: true });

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
let vista;
const externas = [];

before(async () => {
  perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-perfil-'));
  descargas = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-descargas-'));
  const opciones = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${perfil}`,
  ];
  // Chromium's sandbox refuses to start as root.
  if (typeof process.getuid === 'function' && process.getuid() === 0) opciones.push('--no-sandbox');
  navegador = await puppeteer.launch({
    executablePath: busca_chromium(),
    headless: true,
    args: opciones,
    timeout: 60000,
  });
  vista = await navegador.newPage();
  await vista.setViewport({ width: 1000, height: 900 });
  // The page must need nothing but itself.
  await vista.setRequestInterception(true);
  vista.on('request', (pedido) => {
    const url = pedido.url();
    if (/^(file|data|blob):/.test(url)) {
      pedido.continue();
    } else {
      externas.push(url);
      pedido.abort();
    }
  });
  vista.on('pageerror', (error) => externas.push('page error: ' + error.message));
  const cdp = await vista.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: descargas });
});

after(async () => {
  if (navegador) await navegador.close();
  for (const dir of [perfil, descargas]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

const espera_estado = (cual) =>
  vista.waitForFunction((c) => document.getElementById('pantalla').dataset.estado === c,
                        { timeout: 10000 }, cual);
const pantalla = () => vista.evaluate(() => globalThis.subestaciones.pantalla());
const sesion = () => vista.evaluate(() => globalThis.subestaciones.sesion());

async function teclea(linea) {
  for (const pieza of pulsaciones(linea)) {
    if (pieza.texto !== undefined) {
      await vista.keyboard.type(pieza.texto);
    } else if (pieza.tecla === 'Ctrl-D') {
      await vista.keyboard.down('Control');
      await vista.keyboard.press('KeyD');
      await vista.keyboard.up('Control');
    } else {
      await vista.keyboard.press(pieza.tecla);
    }
  }
}

async function elige(programa) {
  await vista.click(`nav button[data-programa="${programa}"]`);
  await espera_estado('espera');
}

test('opens from disk and shows the first prompt', async () => {
  const inicio = Date.now();
  await vista.goto(pathToFileURL(path.resolve(pagina)).href, { waitUntil: 'load' });
  await vista.waitForFunction(() => globalThis.subestaciones.pantalla().includes('Opción :'),
                              { timeout: 10000 });
  const ms = await vista.evaluate(() => performance.now());
  console.log(`first prompt shown ${ms.toFixed(0)} ms after the page began to load ` +
              `(${Date.now() - inicio} ms from the test's side); page ${fs.statSync(pagina).size} bytes`);
  await espera_estado('espera');
  assert.deepStrictEqual(externas, []);
});

const vistos = new Set();
for (const caso of casos()) {
  test(caso.nombre, async () => {
    await elige(caso.programa);
    if (!vistos.has(caso.programa)) {
      vistos.add(caso.programa);
      await vista.screenshot({ path: path.join(capturas, `${caso.programa}.png`) });
    }
    for (const [k, linea] of caso.teclas.entries()) {
      if (k > 0) await espera_estado('espera');
      await teclea(linea);
    }
    await espera_estado('terminado');
    assert.strictEqual(await pantalla(), fs.readFileSync(caso.pantalla, 'utf8'), 'visible screen');
    assert.strictEqual(await sesion(), fs.readFileSync(caso.sesion, 'utf8'), 'whole session');
    const final = caso.estado === 0 ? 'El programa terminó.' : `El programa terminó con estado ${caso.estado}.`;
    assert.ok((await vista.$eval('#aviso', (e) => e.textContent)).startsWith(final + ' '), 'status');

    if (caso.descarga) {
      const archivo = path.join(descargas, `${caso.programa}-sesion.txt`);
      await vista.click('#descarga');
      for (let k = 0; k < 100 && !fs.existsSync(archivo); k++) await new Promise((r) => setTimeout(r, 50));
      assert.strictEqual(fs.readFileSync(archivo, 'utf8'), fs.readFileSync(caso.sesion, 'utf8'),
                         'downloaded session');
    }
    assert.deepStrictEqual(externas, []);
  });
}

test('restart starts the program afresh, also in the middle of a read', async () => {
  await elige('aterrizaje');
  const primera = await pantalla();
  await teclea('1');
  await espera_estado('espera');
  await teclea('30');
  assert.notStrictEqual(await pantalla(), primera);
  // The line not yet sent must not reach the new run either.
  await vista.click('#reinicia');
  await espera_estado('espera');
  assert.strictEqual(await pantalla(), primera);
  assert.strictEqual(await sesion(), primera);
  await teclea('4');
  await espera_estado('terminado');
  assert.strictEqual(normaliza(await sesion()), normaliza(primera.replace(/Opción :\n$/, 'Opción : 4\n')));
});

test('a phone screen shows all 80 columns', async () => {
  await vista.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true });
  await elige('barraje');
  const medidas = await vista.evaluate(() => {
    return {
      pagina: document.documentElement.scrollWidth,
      ventana: window.innerWidth,
      terminal: document.querySelector('#pantalla .xterm-screen').getBoundingClientRect().width,
      caja: document.getElementById('pantalla').clientWidth,
    };
  });
  assert.ok(medidas.pagina <= medidas.ventana, `the page is ${medidas.pagina} px wide`);
  // The font follows the width: the 80 columns fit and fill the box.
  assert.ok(medidas.terminal <= medidas.caja && medidas.terminal > 0.9 * medidas.caja,
            `the terminal is ${medidas.terminal} px wide in a box of ${medidas.caja} px`);
  await vista.screenshot({ path: path.join(capturas, 'telefono.png') });
  await vista.setViewport({ width: 1000, height: 900 });
});
