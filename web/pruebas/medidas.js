// The page's budgets, measured by hand (not a test: the figures depend on
// the machine): the file's size; the time to the first question after
// navigation, also with the CPU slowed six times as on a low-end phone; a
// batch of calculations pasted at once, until all of it is shown with its
// echo; and the renderer's memory after it, read three ways.
//
//   node medidas.js PAGINA RESPUESTAS [ECO]
//
// RESPUESTAS is an answers file for barraje (bench/genera.sh barraje 1000);
// ECO, if given, the native program's --eco output for it, which the
// session must equal.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');

const [pagina, respuestas, eco] = process.argv.slice(2);
if (pagina === undefined || respuestas === undefined) {
  console.error('uso: node medidas.js PAGINA RESPUESTAS [ECO]');
  process.exit(2);
}
const direccion = pathToFileURL(path.resolve(pagina)).href;
const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The browser's renderer processes (among its descendants): pid and
// resident and private memory in MB.
function renderers(raiz) {
  const lineas = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args='], { encoding: 'utf8' }).split('\n');
  const procesos = [];
  for (const l of lineas) {
    const m = /^\s*(\d+)\s+(\d+)\s+(.*)$/.exec(l);
    if (m) procesos.push({ pid: Number(m[1]), padre: Number(m[2]), orden: m[3] });
  }
  const suyos = new Set([raiz]);
  for (let cambio = true; cambio;) {
    cambio = false;
    for (const p of procesos) {
      if (!suyos.has(p.pid) && suyos.has(p.padre)) {
        suyos.add(p.pid);
        cambio = true;
      }
    }
  }
  const lista = new Map();
  for (const p of procesos) {
    if (!suyos.has(p.pid) || !/--type=renderer/.test(p.orden)) continue;
    try {
      const resumen = fs.readFileSync(`/proc/${p.pid}/smaps_rollup`, 'utf8');
      const campo = (n) => Number((new RegExp(n + ':\\s+(\\d+)').exec(resumen) || [0, 0])[1]) / 1024;
      lista.set(p.pid, { rss: campo('Rss'), privada: campo('Private_Clean') + campo('Private_Dirty') });
    } catch {}
  }
  return lista;
}

(async () => {
  const perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-medidas-'));
  const opciones = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                    '--disable-component-update', '--disable-sync', `--user-data-dir=${perfil}`];
  if (process.getuid?.() === 0) opciones.push('--no-sandbox');
  const navegador = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: opciones });
  try {
    console.log(`page: ${fs.statSync(pagina).size} bytes`);
    for (const lento of [1, 6]) {
      const tiempos = [];
      for (let k = 0; k < 7; k++) {
        const vista = await navegador.newPage();
        const cdp = await vista.createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: lento });
        await vista.goto(direccion);
        await vista.waitForFunction(() => globalThis.subestaciones.primera > 0, { timeout: 30000 });
        tiempos.push(await vista.evaluate(() => globalThis.subestaciones.primera));
        await vista.close();
      }
      console.log(`first question, CPU ${lento}x: median ${mediana(tiempos).toFixed(0)} ms ` +
                  `(${tiempos.map((t) => t.toFixed(0)).join(', ')})`);
    }

    // For comparison: the renderer of an almost empty page.
    const antes_del_blanco = renderers(navegador.process().pid);
    const blanco = await navegador.newPage();
    await blanco.goto('data:text/html,<p>.</p>');
    await new Promise((r) => setTimeout(r, 1000));
    // The new renderer that took the page, not the spare one started with it.
    let vacio = null;
    for (const [pid, m] of renderers(navegador.process().pid)) {
      const antes = antes_del_blanco.get(pid);
      if ((antes === undefined || m.rss > antes.rss + 10) && (vacio === null || m.rss > vacio.rss)) vacio = m;
    }
    if (vacio !== null) {
      console.log(`an almost empty page's renderer: ${vacio.rss.toFixed(0)} MB resident ` +
                  `(${vacio.privada.toFixed(0)} MB private)`);
    }
    await blanco.close();

    const texto = fs.readFileSync(respuestas, 'utf8');
    const vista = await navegador.newPage();
    await vista.goto(direccion);
    await vista.waitForFunction(() => globalThis.subestaciones.primera > 0);
    const antes_de_pegar = renderers(navegador.process().pid);
    const ms = await vista.evaluate(async (t) => {
      const campo = document.getElementById('campo');
      const datos = new DataTransfer();
      datos.setData('text/plain', t);
      const antes = globalThis.subestaciones.esperas;
      const inicio = performance.now();
      campo.dispatchEvent(new ClipboardEvent('paste', { clipboardData: datos, bubbles: true, cancelable: true }));
      await new Promise((listo) => {
        const mira = () => {
          const e = globalThis.subestaciones.estado();
          if (e === 'terminado' || (e === 'espera' && globalThis.subestaciones.esperas > antes)) listo();
          else setTimeout(mira, 1);
        };
        mira();
      });
      // Shown: laid out and painted.
      await new Promise((listo) => requestAnimationFrame(() => setTimeout(listo, 0)));
      return performance.now() - inicio;
    }, texto);
    const calculos = (texto.match(/\n/g) || []).length;
    console.log(`pasted ${calculos} lines: all shown in ${ms.toFixed(0)} ms`);
    // The page's renderer: the one that grew. Read three times: 3 s after
    // the paste, as it stands; then after a full collection; then once the
    // page has been idle for a while, when the browser has let go of the
    // raster tiles and allocator pages it no longer uses.
    const lectura = async (que) => {
      let suyo = null;
      for (const [pid, m] of renderers(navegador.process().pid)) {
        const antes = antes_de_pegar.get(pid);
        if (antes !== undefined && (suyo === null || m.rss - antes.rss > suyo.crece)) {
          suyo = { pid, ...m, crece: m.rss - antes.rss, antes };
        }
      }
      console.log(`the page's renderer, ${que}: ${suyo.rss.toFixed(0)} MB resident ` +
                  `(${suyo.privada.toFixed(0)} MB private); before the paste ` +
                  `${suyo.antes.rss.toFixed(0)} MB (${suyo.antes.privada.toFixed(0)} MB private)`);
    };
    const espera = (ms) => new Promise((r) => setTimeout(r, ms));
    await espera(3000);
    await lectura('3 s after the paste');
    const cdp = await vista.createCDPSession();
    await cdp.send('HeapProfiler.collectGarbage');
    await espera(500);
    await lectura('after a full collection');
    await espera(15000);
    await lectura('idle for 15 s more');
    // Last, as reading the session makes a string of it in the page.
    const sesion = await vista.evaluate(() => globalThis.subestaciones.sesion());
    let igual = '';
    if (eco !== undefined) igual = sesion === fs.readFileSync(eco, 'utf8') ? ', equal to --eco' : ', NOT equal to --eco';
    console.log(`the session: ${sesion.length} characters${igual}`);
    await vista.close();
  } finally {
    await navegador.close();
    fs.rmSync(perfil, { recursive: true, force: true });
  }
})();
