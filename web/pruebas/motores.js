// The three browser engines the page is tested in, each from the system's
// own packages, and what differs in driving them: Chromium and Firefox
// through puppeteer-core (CDP and WebDriver BiDi), WebKitGTK's MiniBrowser
// through WebKitWebDriver. Each engine gives pages of the same kind, with
// the viewport of a screen and a colour scheme, and its own ways to the
// clipboard and to downloads. Whatever a browser writes to its profile,
// cache or home folder goes into one temporary folder, removed at the end.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const webdriver = require('./webdriver');

function en_path(nombres) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const nombre of nombres) {
      const ruta = path.join(dir, nombre);
      try {
        fs.accessSync(ruta, fs.constants.X_OK);
        return ruta;
      } catch {}
    }
  }
  return null;
}

function busca(variable, nombres, paquete) {
  const ruta = process.env[variable] || en_path(nombres);
  if (ruta === null) throw new Error(`${nombres[0]} not found: install ${paquete} or set ${variable}`);
  return ruta;
}

// A home of its own for a browser and everything it starts.
function entorno(casa, mas = {}) {
  const dirs = { XDG_CONFIG_HOME: 'config', XDG_CACHE_HOME: 'cache', XDG_DATA_HOME: 'datos',
                 XDG_STATE_HOME: 'estado' };
  const env = { ...process.env, HOME: casa, ...mas };
  for (const [variable, dir] of Object.entries(dirs)) {
    env[variable] = path.join(casa, dir);
    fs.mkdirSync(env[variable], { recursive: true });
  }
  return env;
}

// An X server for the engines that need a display, on the first free
// number, as large as the largest screen at its scale.
async function pantalla_virtual(casa) {
  const xvfb = busca('XVFB', ['Xvfb'], 'xvfb');
  const proceso = spawn(xvfb, ['-displayfd', '3', '-screen', '0', '2800x2800x24', '-nolisten', 'tcp'],
                        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'], env: entorno(casa) });
  let error = '';
  proceso.stderr.setEncoding('utf8');
  proceso.stderr.on('data', (d) => { error = (error + d).slice(-2000); });
  const numero = await new Promise((listo, mal) => {
    let texto = '';
    proceso.stdio[3].setEncoding('utf8');
    proceso.stdio[3].on('data', (d) => {
      texto += d;
      if (texto.includes('\n')) listo(texto.trim());
    });
    proceso.once('exit', (c) => mal(new Error(`Xvfb ended (${c}): ${error}`)));
  });
  return {
    display: ':' + numero,
    cierra: async () => {
      if (proceso.exitCode !== null) return;
      const fin = new Promise((r) => proceso.once('exit', r));
      proceso.kill();
      await fin;
    },
  };
}

// Clicks, keys and the clipboard as puppeteer gives them, in both of its engines.
class ConPuppeteer {
  constructor(nombre, trabajo) {
    this.nombre = nombre;
    this.trabajo = trabajo;
    this.descargas = path.join(trabajo, 'descargas');
    fs.mkdirSync(this.descargas, { recursive: true });
    this.navegadores = {};
  }

  async version() {
    return (await this.navegador('normal')).version();
  }

  // A page of a browser of the kind asked for, with the screen's viewport;
  // `aparte`, in a context of its own, with nothing kept from other pages.
  async pagina({ pantalla, esquema = 'light', aparte = false }) {
    const navegador = await this.navegador(this.tipo(pantalla, esquema));
    const contexto = aparte ? await navegador.createBrowserContext() : navegador.defaultBrowserContext();
    const vista = await contexto.newPage();
    if (aparte) vista.once('close', () => contexto.close().catch(() => {}));
    await this.ventana(vista, pantalla, esquema);
    return vista;
  }

  async navegador(tipo) {
    if (this.navegadores[tipo] === undefined) this.navegadores[tipo] = this.lanza(tipo);
    return this.navegadores[tipo];
  }

  async cierra() {
    for (const navegador of Object.values(this.navegadores)) {
      try {
        await (await navegador).close();
      } catch {}
    }
  }

  escribe_portapapeles(vista, texto) {
    return vista.evaluate((t) => navigator.clipboard.writeText(t), texto);
  }

  lee_portapapeles(vista) {
    return vista.evaluate(() => navigator.clipboard.readText());
  }

  // How many images of that name the engine's accessibility tree holds, as
  // its own query by name and role finds them; `entre`, the elements where
  // a driver that asks element by element looks for them.
  async imagenes_nombradas(vista, nombre) {
    return (await vista.$$(`aria/${nombre}[role="image"]`)).length;
  }
}

class Chromium extends ConPuppeteer {
  constructor(trabajo, origen) {
    super('chromium', trabajo);
    this.origen = origen;
  }

  tipo() {
    return 'normal';
  }

  async lanza() {
    const perfil = path.join(this.trabajo, 'perfil');
    const opciones = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                      '--disable-component-update', '--disable-sync', `--user-data-dir=${perfil}`];
    // Chromium's sandbox refuses to start as root.
    if (process.getuid?.() === 0) opciones.push('--no-sandbox');
    const navegador = await puppeteer.launch({
      executablePath: busca('CHROMIUM', ['chromium', 'chromium-browser'], 'chromium'),
      headless: true, args: opciones, timeout: 60000, env: entorno(path.join(this.trabajo, 'casa')),
    });
    await navegador.defaultBrowserContext().overridePermissions(
      this.origen, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    return navegador;
  }

  async ventana(vista, pantalla, esquema) {
    await vista.setViewport(pantalla);
    if (esquema !== 'light') await vista.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: esquema }]);
  }

  // Ctrl with a key; in headless Chromium the editing commands it stands
  // for come with it by name.
  async ctrl(vista, tecla, orden) {
    await vista.keyboard.down('Control');
    await vista.keyboard.press(tecla, orden ? { commands: [orden] } : undefined);
    await vista.keyboard.up('Control');
  }

  async permite_descargas(vista) {
    const cdp = await vista.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: this.descargas });
  }
}

class Firefox extends ConPuppeteer {
  constructor(trabajo) {
    super('firefox', trabajo);
  }

  // Touch and the dark scheme are the browser's settings, not a page's: a
  // browser for each.
  tipo(pantalla, esquema) {
    if (esquema === 'dark') return 'oscuro';
    return pantalla.hasTouch ? 'tactil' : 'normal';
  }

  async lanza(tipo) {
    const preferencias = {
      // The clipboard without the menu that asks the user to paste, and
      // the browser's paste command for a script.
      'dom.events.testing.asyncClipboard': true,
      'dom.execCommand.paste.enabled': true,
      'browser.download.dir': this.descargas,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    };
    if (tipo === 'tactil') {
      // A touch screen as the only pointer: coarse, without hover.
      Object.assign(preferencias, { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
                                    'dom.w3c_touch_events.enabled': 1 });
    }
    if (tipo === 'oscuro') preferencias['layout.css.prefers-color-scheme.content-override'] = 0;
    const perfil = path.join(this.trabajo, 'perfil-' + tipo);
    fs.mkdirSync(perfil, { recursive: true });
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: busca('FIREFOX', ['firefox-esr', 'firefox'], 'firefox-esr'),
      headless: true, userDataDir: perfil, extraPrefsFirefox: preferencias, timeout: 60000,
      env: entorno(path.join(this.trabajo, 'casa-' + tipo)),
    });
  }

  async ventana(vista, pantalla) {
    await vista.setViewport({ width: pantalla.width, height: pantalla.height,
                              deviceScaleFactor: pantalla.deviceScaleFactor });
  }

  // Its driver's keys do not reach the clipboard commands: paste runs by name.
  async ctrl(vista, tecla, orden) {
    if (orden !== 'Paste') throw new Error(`no way to ${orden} in Firefox`);
    await vista.evaluate(() => document.execCommand('paste'));
  }

  async permite_descargas() {}
}

class WebKit {
  constructor(trabajo) {
    this.nombre = 'webkit';
    this.trabajo = trabajo;
    this.descargas = path.join(trabajo, 'descargas');
    fs.mkdirSync(this.descargas, { recursive: true });
    this.navegadores = {};
    this.pantalla = null;
  }

  async version() {
    return (await this.navegador({}, 'light')).version;
  }

  // A driver for each scale and scheme: both are MiniBrowser's, set when it starts.
  tipo(pantalla, esquema) {
    return `${pantalla.deviceScaleFactor || 1}-${esquema}`;
  }

  async navegador(pantalla, esquema) {
    const tipo = this.tipo(pantalla, esquema);
    if (this.navegadores[tipo] === undefined) this.navegadores[tipo] = this.lanza(pantalla, esquema, tipo);
    return this.navegadores[tipo];
  }

  lanza(pantalla, esquema, tipo) {
    return (async () => {
      if (this.pantalla === null) this.pantalla = pantalla_virtual(path.join(this.trabajo, 'casa-x'));
      const { display } = await this.pantalla;
      const casa = path.join(this.trabajo, 'casa-' + tipo);
      const env = entorno(casa, { DISPLAY: display, GDK_SCALE: String(pantalla.deviceScaleFactor || 1),
                                  GDK_BACKEND: 'x11' });
      // MiniBrowser's toolbar would keep its window at least 447 px wide,
      // more than a phone's screen: its widgets are shrunk to almost
      // nothing, which leaves the page as it is.
      fs.mkdirSync(path.join(env.XDG_CONFIG_HOME, 'gtk-3.0'), { recursive: true });
      fs.writeFileSync(path.join(env.XDG_CONFIG_HOME, 'gtk-3.0', 'gtk.css'),
        '*:not(webkitwebview) { min-width: 0; min-height: 0; margin: 0; padding: 0; border-width: 0; ' +
        'font-size: 1px; -gtk-icon-transform: scale(0.1); }\n');
      // Downloads go to the user's download folder, which is named here.
      fs.writeFileSync(path.join(env.XDG_CONFIG_HOME, 'user-dirs.dirs'),
                       `XDG_DOWNLOAD_DIR="${this.descargas}"\n`);
      const navegador = await webdriver.Navegador.lanza({
        driver: busca('WEBKITWEBDRIVER', ['WebKitWebDriver'], 'webkit2gtk-driver'),
        env, args: esquema === 'dark' ? ['--dark-mode'] : [],
      });
      navegador.version = `WebKitGTK ${navegador.capacidades.browserVersion} (MiniBrowser)`;
      return navegador;
    })();
  }

  // `aparte`: in a browser of its own, which goes with the page. Its
  // storage starts empty: a driver's session keeps its site data in memory,
  // which the engine may drop, the caches of a service worker too, once
  // many pages have come and gone.
  async pagina({ pantalla, esquema = 'light', aparte = false }) {
    if (aparte) {
      this.apartes = (this.apartes || 0) + 1;
      const clave = `aparte-${this.apartes}`;
      const propio = this.lanza(pantalla, esquema, `${this.tipo(pantalla, esquema)}-${clave}`);
      this.navegadores[clave] = propio;
      const navegador = await propio;
      const vista = await navegador.newPage();
      await vista.setViewport(pantalla);
      const cierra = vista.close.bind(vista);
      vista.close = async () => {
        try {
          await cierra();
        } finally {
          delete this.navegadores[clave];
          await navegador.close();
        }
      };
      return vista;
    }
    const navegador = await this.navegador(pantalla, esquema);
    const vista = await navegador.newPage();
    await vista.setViewport(pantalla);
    return vista;
  }

  async cierra() {
    for (const navegador of Object.values(this.navegadores)) {
      try {
        await (await navegador).close();
      } catch {}
    }
    if (this.pantalla !== null) await (await this.pantalla).cierra();
  }

  // Its driver's keys are the keyboard's: Ctrl with one runs its command.
  async ctrl(vista, tecla) {
    await vista.keyboard.down('Control');
    await vista.keyboard.press(tecla);
    await vista.keyboard.up('Control');
  }

  // The clipboard through the browser's own copy and paste, on a text area
  // put in the page for the moment: WebKit lets a script at the clipboard
  // only from a person's click, and then asks before it reads.
  async escribe_portapapeles(vista, texto) {
    await vista.evaluate((t) => {
      const caja = document.createElement('textarea');
      caja.id = 'prueba-portapapeles';
      caja.value = t;
      document.body.append(caja);
      caja.select();
    }, texto);
    await this.ctrl(vista, 'KeyC');
    await vista.evaluate(() => document.getElementById('prueba-portapapeles').remove());
  }

  async lee_portapapeles(vista) {
    const foco = await vista.evaluate(() => {
      const antes = document.activeElement;
      const caja = document.createElement('textarea');
      caja.id = 'prueba-portapapeles';
      document.body.append(caja);
      caja.focus();
      return antes && antes.id;
    });
    await this.ctrl(vista, 'KeyV');
    return vista.evaluate((id) => {
      const caja = document.getElementById('prueba-portapapeles');
      const texto = caja.value;
      caja.remove();
      if (id) document.getElementById(id).focus({ preventScroll: true });
      return texto;
    }, foco);
  }

  async permite_descargas() {}

  // The same, from the role and name its driver computes for each element
  // that may be one.
  async imagenes_nombradas(vista, nombre, entre) {
    const lista = await vista.accesibles(entre);
    return lista.filter((e) => ['img', 'image'].includes(e.rol) && e.nombre === nombre).length;
  }
}

function motor(nombre, trabajo, origen) {
  fs.mkdirSync(trabajo, { recursive: true });
  if (nombre === 'chromium') return new Chromium(trabajo, origen);
  if (nombre === 'firefox') return new Firefox(trabajo);
  if (nombre === 'webkit') return new WebKit(trabajo);
  throw new Error(`no engine ${nombre}`);
}

module.exports = { motor, nombres: ['chromium', 'firefox', 'webkit'] };
