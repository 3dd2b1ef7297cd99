// A small W3C WebDriver client over HTTP, enough to drive WebKitGTK's
// MiniBrowser through WebKitWebDriver with the calls the page's test makes
// of a puppeteer page, under the same names: the few commands it needs are
// plain HTTP and JSON. Each browser here is one WebKitWebDriver with one
// session (the driver takes no more), and each page a window of it, with a
// blank window kept open so that closing the last page does not end the
// session.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');

// The keys that puppeteer names and WebDriver codes as private-use characters.
const teclas = {
  Enter: '\uE007', Backspace: '\uE003', Tab: '\uE004', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Escape: '\uE00C', Space: ' ', ArrowDown: '\uE015', ArrowUp: '\uE013',
};
function tecla(nombre) {
  if (teclas[nombre] !== undefined) return teclas[nombre];
  const letra = /^Key([A-Z])$/.exec(nombre);
  if (letra) return letra[1].toLowerCase();
  if (/^Digit\d$/.test(nombre)) return nombre.slice(5);
  if ([...nombre].length === 1) return nombre;
  throw new Error(`no WebDriver code for the key ${nombre}`);
}

class ErrorWebDriver extends Error {
  constructor(valor) {
    super(`${valor.error}: ${valor.message}`);
    this.codigo = valor.error;
  }
}

function puerto_libre() {
  return new Promise((listo, mal) => {
    const s = net.createServer();
    s.on('error', mal);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => listo(port));
    });
  });
}

class Navegador {
  turno = Promise.resolve();

  // env: the driver's environment, which MiniBrowser inherits (its display,
  // its scale); args: MiniBrowser's own options.
  static async lanza(opciones = {}) {
    const navegador = new Navegador();
    try {
      return await navegador.arranca(opciones);
    } catch (error) {
      // A driver that did not start its session goes with it.
      if (navegador.proceso && navegador.proceso.exitCode === null) navegador.proceso.kill();
      throw error;
    }
  }

  async arranca({ driver = 'WebKitWebDriver', env = process.env, args = [] }) {
    this.puerto = await puerto_libre();
    this.salida = '';
    this.proceso = spawn(driver, [`--port=${this.puerto}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    for (const flujo of [this.proceso.stdout, this.proceso.stderr]) {
      flujo.setEncoding('utf8');
      flujo.on('data', (d) => { this.salida = (this.salida + d).slice(-4000); });
    }
    const terminado = new Promise((_, mal) => this.proceso.once('exit', (c) =>
      mal(new Error(`${driver} ended (${c}) before it answered: ${this.salida}`))));
    terminado.catch(() => {});
    for (let k = 0; ; k++) {
      try {
        const estado = await Promise.race([this.pide('GET', '/status'), terminado]);
        if (estado.ready !== false) break;
      } catch (error) {
        if (k > 200 || this.proceso.exitCode !== null) throw error;
      }
      await new Promise((r) => setTimeout(r, 25));
    }
    // Options of MiniBrowser's own replace the driver's: they need the path
    // to it and --automation, or the session never starts.
    const opciones = args.length === 0 ? {} :
      { 'webkitgtk:browserOptions': { binary: busca_minibrowser(), args: ['--automation', ...args] } };
    const sesion = await this.pide('POST', '/session', {
      // A prompt stays open until the test answers it; meanwhile every
      // command tells that one is open.
      capabilities: { alwaysMatch: { unhandledPromptBehavior: 'ignore', ...opciones } },
    });
    this.id = sesion.sessionId;
    this.capacidades = sesion.capabilities;
    this.base = await this.orden('GET', '/window');
    // The outer window against the page's viewport: the toolbar's height.
    const [dentro, fuera] = await this.orden('POST', '/execute/sync', {
      script: 'return [[innerWidth, innerHeight], [outerWidth, outerHeight]];', args: [] });
    this.marco = { ancho: fuera[0] - dentro[0], alto: fuera[1] - dentro[1] };
    return this;
  }

  pide(metodo, ruta, cuerpo) {
    return new Promise((listo, mal) => {
      const datos = cuerpo === undefined ? undefined : JSON.stringify(cuerpo);
      const pedido = http.request({
        host: '127.0.0.1', port: this.puerto, method: metodo, path: ruta,
        headers: datos === undefined ? {} :
          { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': Buffer.byteLength(datos) },
      }, (respuesta) => {
        let texto = '';
        respuesta.setEncoding('utf8');
        respuesta.on('data', (d) => { texto += d; });
        respuesta.on('end', () => {
          let valor;
          try {
            valor = JSON.parse(texto).value;
          } catch {
            mal(new Error(`${metodo} ${ruta}: not JSON (${respuesta.statusCode}): ${texto.slice(0, 200)}`));
            return;
          }
          if (respuesta.statusCode >= 400) mal(new ErrorWebDriver(valor));
          else listo(valor);
        });
      });
      pedido.on('error', mal);
      if (datos !== undefined) pedido.write(datos);
      pedido.end();
    });
  }

  // A command of the session. A prompt that a page opened (a confirm)
  // blocks every command: it goes to the page's listener, and the command
  // is sent again.
  async orden(metodo, ruta, cuerpo) {
    for (;;) {
      try {
        return await this.pide(metodo, `/session/${this.id}${ruta}`, cuerpo);
      } catch (error) {
        if (error.codigo !== 'unexpected alert open') throw error;
        await this.atiende_dialogo();
      }
    }
  }

  // One at a time: a command that met the prompt and the watch kept while
  // a command runs may both look for it, and only one may answer it.
  atiende_dialogo() {
    const turno = this.turno.then(() => this.un_dialogo());
    this.turno = turno.catch(() => {});
    return turno;
  }

  async un_dialogo() {
    let texto;
    try {
      texto = await this.pide('GET', `/session/${this.id}/alert/text`);
    } catch (error) {
      if (error.codigo === 'no such alert') return false;
      throw error;
    }
    const pagina = this.actual;
    let respuesta = 'dismiss';
    const dialogo = {
      type: () => 'confirm',
      message: () => texto,
      accept: () => { respuesta = 'accept'; },
      dismiss: () => { respuesta = 'dismiss'; },
    };
    if (pagina) for (const oye of pagina.oyentes.dialog || []) oye(dialogo);
    await this.pide('POST', `/session/${this.id}/alert/${respuesta}`, {});
    return true;
  }

  // A command that may open a prompt, which would hold it until answered:
  // meanwhile the prompt is looked for, and answered by the page's listener.
  async mientras(orden) {
    let hecha = false;
    const resultado = orden.finally(() => { hecha = true; });
    const fin = resultado.catch(() => {});
    while (!hecha) {
      await Promise.race([fin, new Promise((r) => setTimeout(r, 50))]);
      if (!hecha) await this.atiende_dialogo();
    }
    return resultado;
  }

  async newPage() {
    const { handle } = await this.orden('POST', '/window/new', { type: 'window' });
    const pagina = new Pagina(this, handle);
    await pagina.activa();
    return pagina;
  }

  async close() {
    try {
      if (this.id) await this.pide('DELETE', `/session/${this.id}`);
    } finally {
      const fin = new Promise((r) => this.proceso.once('exit', r));
      if (this.proceso.exitCode === null) this.proceso.kill();
      await fin;
    }
  }
}

class Pagina {
  constructor(navegador, ventana) {
    this.navegador = navegador;
    this.ventana = ventana;
    this.oyentes = {};
    this.keyboard = {
      type: (texto) => this.teclas([...texto].flatMap((c) => [['keyDown', c], ['keyUp', c]])),
      press: (nombre) => this.teclas([['keyDown', tecla(nombre)], ['keyUp', tecla(nombre)]]),
      down: (nombre) => this.teclas([['keyDown', tecla(nombre)]]),
      up: (nombre) => this.teclas([['keyUp', tecla(nombre)]]),
    };
  }

  // Commands go to the window that has the session's attention.
  async activa() {
    if (this.navegador.actual === this) return;
    await this.navegador.orden('POST', '/window', { handle: this.ventana });
    this.navegador.actual = this;
  }

  async orden(metodo, ruta, cuerpo) {
    await this.activa();
    return this.navegador.orden(metodo, ruta, cuerpo);
  }

  on(evento, oye) {
    (this.oyentes[evento] = this.oyentes[evento] || []).push(oye);
  }

  // The keys held down stay so between calls, as a keyboard's do, until
  // released: WebDriver keeps that state per session.
  async teclas(lista) {
    await this.activa();
    return this.navegador.mientras(this.navegador.orden('POST', '/actions', {
      actions: [{ type: 'key', id: 'teclado', actions: lista.map(([type, value]) => ({ type, value })) }],
    }));
  }

  // The window is resized by the X server after the driver has answered:
  // until the page has the size asked for.
  async setViewport({ width, height }) {
    const { marco } = this.navegador;
    await this.orden('POST', '/window/rect', { width: width + marco.ancho, height: height + marco.alto });
    let ancho;
    let alto;
    for (let k = 0; k < 250; k++) {
      [ancho, alto] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (ancho === width && alto === height) return;
      await new Promise((r) => setTimeout(r, 20));
    }
    throw new Error(`the window gives a ${ancho}×${alto} viewport, not ${width}×${height}`);
  }

  goto(direccion) {
    return this.orden('POST', '/url', { url: direccion });
  }

  reload() {
    return this.orden('POST', '/refresh', {});
  }

  url() {
    return this.orden('GET', '/url');
  }

  // The function runs in the page with the given arguments, which like its
  // result must be JSON; a promise is waited for. A string is run as a
  // script.
  async evaluate(funcion, ...argumentos) {
    const cuerpo = typeof funcion === 'string' ? `(function () { ${funcion}\n })()` :
      `(${funcion.toString()}).apply(null, argumentos)`;
    const script = `const fin = arguments[arguments.length - 1];
      const argumentos = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => ${cuerpo}).then(
        (valor) => fin({ valor: valor === undefined ? null : valor }),
        (error) => fin({ fallo: String(error) + ' ' + String(error && error.stack) }));`;
    const r = await this.orden('POST', '/execute/async', { script, args: argumentos });
    if (r.fallo !== undefined) throw new Error(`in the page: ${r.fallo}`);
    return r.valor === null ? undefined : r.valor;
  }

  async waitForFunction(funcion, { timeout = 30000 } = {}, ...argumentos) {
    const limite = Date.now() + timeout;
    for (;;) {
      const valor = await this.evaluate(funcion, ...argumentos);
      if (valor) return valor;
      if (Date.now() > limite) throw new Error(`waited ${timeout} ms for ${funcion.toString().slice(0, 200)}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  $eval(selector, funcion, ...argumentos) {
    return this.evaluate(`const e = document.querySelector(${JSON.stringify(selector)});
      if (e === null) throw new Error('no element ' + ${JSON.stringify(selector)});
      return (${funcion.toString()}).apply(null, [e].concat(${JSON.stringify(argumentos)}));`);
  }

  $$eval(selector, funcion, ...argumentos) {
    return this.evaluate(`const l = Array.from(document.querySelectorAll(${JSON.stringify(selector)}));
      return (${funcion.toString()}).apply(null, [l].concat(${JSON.stringify(argumentos)}));`);
  }

  async $(selector) {
    const elemento = await this.orden('POST', '/element', { using: 'css selector', value: selector });
    const id = Object.values(elemento)[0];
    return {
      click: () => this.navegador.mientras(this.orden('POST', `/element/${id}/click`, {})),
      // A file input takes the file's path as the keys typed into it.
      uploadFile: (ruta) => this.orden('POST', `/element/${id}/value`, { text: ruta }),
    };
  }

  // Each element the selector matches, with its role and its name as the
  // engine's accessibility tree gives them to assistive technology.
  async accesibles(selector) {
    const elementos = await this.orden('POST', '/elements', { using: 'css selector', value: selector });
    const lista = [];
    for (const elemento of elementos) {
      const id = Object.values(elemento)[0];
      lista.push({ rol: await this.orden('GET', `/element/${id}/computedrole`),
                   nombre: await this.orden('GET', `/element/${id}/computedlabel`) });
    }
    return lista;
  }

  // A click as a person's: the pointer moves onto the element and presses.
  // The driver answers a click before the page's handler has run, so a
  // prompt the click opened is looked for once it has.
  async click(selector) {
    await (await this.$(selector)).click();
    await this.navegador.mientras(this.evaluate(() => new Promise((r) => setTimeout(r, 0))));
  }

  focus(selector) {
    return this.$eval(selector, (e) => e.focus());
  }

  // What the page shows once it has drawn a frame since the last command.
  async screenshot({ path: ruta }) {
    await this.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const datos = Buffer.from(await this.orden('GET', '/screenshot'), 'base64');
    if (ruta) fs.writeFileSync(ruta, datos);
    return datos;
  }

  async close() {
    await this.activa();
    await this.navegador.orden('DELETE', '/window');
    this.navegador.actual = null;
    await this.navegador.orden('POST', '/window', { handle: this.navegador.base });
  }
}

// MiniBrowser, where the driver's own package puts it for the machine's
// architecture (MINIBROWSER names another).
function busca_minibrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  for (const dir of fs.readdirSync('/usr/lib')) {
    const ruta = path.join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser');
    if (fs.existsSync(ruta)) return ruta;
  }
  throw new Error('MiniBrowser not found: install webkit2gtk-driver or set MINIBROWSER');
}

module.exports = { Navegador };
