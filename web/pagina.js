// The page: a terminal of 80 columns that behaves as a console in line mode
// (it echoes the typing, Backspace erases, Enter sends the line, Ctrl-D ends
// the input), and the three programs, each started as a fresh instance of its
// module whenever it is chosen or restarted.
'use strict';

(function () {
  const columnas = 80;
  const filas = 25;
  const fabricas = {
    barraje: globalThis.subestaciones_barraje,
    aterrizaje: globalThis.subestaciones_aterrizaje,
    aislamiento: globalThis.subestaciones_aislamiento,
  };
  const codifica = new TextEncoder();

  const pantalla = document.getElementById('pantalla');
  const aviso = document.getElementById('aviso');
  const terminal = new Terminal({
    cols: columnas,
    rows: filas,
    // The programs end their lines with LF alone: on a console its driver
    // adds the carriage return, here the terminal does.
    convertEol: true,
    // Clearing the screen keeps what was on it above, so that the whole
    // session can still be scrolled back and downloaded.
    scrollOnEraseInDisplay: true,
    scrollback: 100000,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: 15,
    cursorBlink: false,
    theme: { background: '#101418', foreground: '#e8e8e3' },
  });
  terminal.open(pantalla);

  // The terminal keeps 80 columns on any screen: the font follows the width.
  // The width that a font size gives is measured, not foreseen, since the
  // terminal rounds its cells.
  function ajusta() {
    const estilo = getComputedStyle(pantalla);
    const ancho =
      pantalla.clientWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight);
    const celdas = pantalla.querySelector('.xterm-screen');
    for (let k = 0; k < 4; k++) {
      const actual = celdas.getBoundingClientRect().width;
      if (!(actual > 0)) return;
      const tamano = terminal.options.fontSize;
      const nuevo = Math.max(4, Math.min(18, Math.floor(tamano * (ancho / actual) * 10) / 10));
      if (nuevo === tamano || (nuevo > tamano && actual <= ancho && nuevo - tamano < 0.2)) return;
      terminal.options.fontSize = nuevo;
    }
  }
  ajusta();
  window.addEventListener('resize', ajusta);

  // One run of one program. The bytes typed are kept here until the
  // program reads them, a line at a time, as a console's driver keeps them.
  class Sesion {
    constructor(nombre) {
      this.nombre = nombre;
      this.activa = true;
      this.linea = [];
      this.listas = [];
      this.lector = null;
      this.terminada = false;
    }

    // Called by the program: a promise of at most n bytes of whole typed
    // lines, or of null once Ctrl-D has ended the input.
    lee(n) {
      return new Promise((resuelve) => {
        this.lector = { n, resuelve };
        this.entrega();
      });
    }

    entrega() {
      if (this.lector === null) return;
      if (this.listas.length === 0) {
        // Waiting, once the screen shows everything written before the read.
        terminal.write('', () => {
          if (this.activa && this.lector !== null && this.listas.length === 0) pon_estado('espera');
        });
        return;
      }
      const { n, resuelve } = this.lector;
      this.lector = null;
      pon_estado('ocupado');
      const primera = this.listas[0];
      if (primera === null) {
        this.listas.shift();
        resuelve(null);
      } else if (primera.length <= n) {
        this.listas.shift();
        resuelve(primera);
      } else {
        this.listas[0] = primera.subarray(n);
        resuelve(primera.subarray(0, n));
      }
    }

    // Called by the program: standard output and the error stream both
    // reach the screen, as on a console.
    escribe(fd, bytes) {
      if (this.activa) terminal.write(bytes);
    }

    envia(texto) {
      this.listas.push(codifica.encode(texto));
    }

    teclea(datos) {
      if (!this.activa || this.terminada) return;
      // A key that sends a sequence (arrows, function keys) edits nothing.
      if (datos.startsWith('\x1b')) return;
      let previo = '';
      for (const c of datos) {
        if (c === '\r' || (c === '\n' && previo !== '\r')) {
          terminal.write('\r\n');
          this.envia(this.linea.join('') + '\n');
          this.linea = [];
        } else if (c === '\x7f' || c === '\b') {
          if (this.linea.length > 0) {
            this.linea.pop();
            terminal.write('\b \b');
          }
        } else if (c === '\x04') {
          // As a console's driver does: what is typed goes to the program
          // without a line break; on an empty line, the input ends.
          if (this.linea.length > 0) {
            this.envia(this.linea.join(''));
            this.linea = [];
          } else {
            this.listas.push(null);
          }
        } else if (c >= ' ' || c === '\t') {
          this.linea.push(c);
          terminal.write(c);
        }
        previo = c;
      }
      this.entrega();
    }
  }

  let sesion = null;

  function pon_estado(estado) {
    pantalla.dataset.estado = estado;
  }

  function inicia(nombre) {
    if (sesion !== null) sesion.activa = false;
    const esta = new Sesion(nombre);
    sesion = esta;
    terminal.reset();
    aviso.textContent = '';
    pon_estado('cargando');
    for (const boton of document.querySelectorAll('nav button')) {
      boton.setAttribute('aria-pressed', String(boton.dataset.programa === nombre));
    }
    if (location.hash !== '#' + nombre) history.replaceState(null, '', '#' + nombre);
    document.title = nombre + ': subestaciones eléctricas';
    fabricas[nombre]({ consola: esta })
      .then((programa) => {
        if (!esta.activa) return undefined;
        pon_estado('ocupado');
        return programa.ejecuta([]);
      })
      .then(
        (estado) => {
          if (!esta.activa || estado === undefined) return;
          esta.terminada = true;
          // The terminal shows its last bytes before the state says so.
          terminal.write('', () => {
            if (!esta.activa) return;
            pon_estado('terminado');
            aviso.textContent =
              'El programa terminó' + (estado === 0 ? '' : ' con estado ' + estado) +
              '. «Reiniciar el programa» lo empieza de nuevo.';
          });
        },
        (error) => {
          if (!esta.activa) return;
          esta.terminada = true;
          pon_estado('terminado');
          aviso.textContent = 'El programa se detuvo por un error interno: ' + error;
        },
      );
    terminal.focus();
  }

  terminal.onData((datos) => {
    if (sesion !== null) sesion.teclea(datos);
  });

  // The screen's text as it would be copied from it: the visible rows, or the
  // whole session from its first line, with the lines that the width broke
  // joined again.
  function filas_de(desde, hasta, une) {
    const buffer = terminal.buffer.active;
    const lineas = [];
    for (let k = desde; k < hasta; k++) {
      const linea = buffer.getLine(k);
      if (linea === undefined) continue;
      const texto = linea.translateToString(true);
      if (une && linea.isWrapped && lineas.length > 0) lineas[lineas.length - 1] += texto;
      else lineas.push(texto);
    }
    while (lineas.length > 0 && lineas[lineas.length - 1] === '') lineas.pop();
    return lineas.map((l) => l.replace(/ +$/, '') + '\n').join('');
  }
  function texto_pantalla() {
    const buffer = terminal.buffer.active;
    return filas_de(buffer.viewportY, buffer.viewportY + terminal.rows, false);
  }
  function texto_sesion() {
    return filas_de(0, terminal.buffer.active.length, true);
  }

  document.getElementById('reinicia').addEventListener('click', () => {
    inicia(sesion === null ? 'barraje' : sesion.nombre);
  });
  document.getElementById('descarga').addEventListener('click', () => {
    const nombre = sesion === null ? 'sesion' : sesion.nombre;
    const archivo = new Blob([texto_sesion()], { type: 'text/plain;charset=utf-8' });
    const enlace = document.createElement('a');
    enlace.href = URL.createObjectURL(archivo);
    enlace.download = nombre + '-sesion.txt';
    document.body.appendChild(enlace);
    enlace.click();
    enlace.remove();
    setTimeout(() => URL.revokeObjectURL(enlace.href), 60000);
    terminal.focus();
  });
  for (const boton of document.querySelectorAll('nav button')) {
    boton.addEventListener('click', () => inicia(boton.dataset.programa));
  }
  pantalla.addEventListener('click', () => terminal.focus());

  // What the page shows, for those who drive it from outside (its test).
  globalThis.subestaciones = { pantalla: texto_pantalla, sesion: texto_sesion };

  const pedido = location.hash.slice(1);
  inicia(Object.prototype.hasOwnProperty.call(fabricas, pedido) ? pedido : 'barraje');
})();
