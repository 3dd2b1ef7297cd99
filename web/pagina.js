// The page: each program's session as lines of the page's own text, and the
// answer typed in a real text field right after the question that waits for
// it. The programs run with their echo on, so that every answer, typed,
// pasted or read from a file, shows after its question as the programs'
// --eco writes it: the session's text is the programs' bytes, with each
// clearing code taken as the start of a new screen below the earlier ones.
// Each program keeps its session while the page is open.
'use strict';

(function () {
  const nombres = ['barraje', 'aterrizaje', 'aislamiento'];
  const borra = '\x1b[H\x1b[2J';
  // Links longer than this are refused: no address bar or mail program
  // keeps them whole.
  const max_enlace = 16000;
  const max_respuestas = 2000;
  // The earlier screens go in groups of this many, but for the last few,
  // which stand on their own so that the group nearest the current screen
  // is seldom in sight: a group in sight is laid out whole.
  const por_grupo = 16;
  const sueltas = 2;
  // A session written again goes at most this many bytes of answers to a
  // read, and draws a frame after this many ms of work.
  const por_turno = 1024;
  const turno = 30;
  // The characters of a stretch of a long screen.
  const por_tramo = 16384;
  const codifica = new TextEncoder();
  // How the programs start each line of the working, and what a screen
  // reader says before each.
  const marca = '    \u00bb ';
  const nombre_paso = 'Paso del desarrollo';
  // Where the choice to show the working is kept between visits.
  const clave_desarrollo = 'subestaciones.desarrollo';

  const consola = document.getElementById('consola');
  const registros = document.getElementById('registros');
  const respuesta = document.getElementById('respuesta');
  const campo = document.getElementById('campo');
  const aviso = document.getElementById('aviso');
  const reinicia = document.getElementById('reinicia');
  const casilla = document.getElementById('desarrollo');

  // Each program's code is kept packed in the page, and unpacked and run the
  // first time that program is chosen: the others cost nothing at start-up.
  const fabricas = {};
  function fabrica(nombre) {
    if (fabricas[nombre] === undefined) {
      const codigo = document.getElementById('programa-' + nombre);
      fabricas[nombre] = desempaca(codigo.textContent).then((texto) => {
        const script = document.createElement('script');
        script.textContent = texto;
        document.head.appendChild(script);
        codigo.remove();
        return globalThis['subestaciones_' + nombre];
      });
    }
    return fabricas[nombre];
  }

  // gzip as base64, to text (atob skips the line breaks).
  function desempaca(base64) {
    const binario = atob(base64);
    const bytes = new Uint8Array(binario.length);
    for (let k = 0; k < binario.length; k++) bytes[k] = binario.charCodeAt(k);
    const flujo = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(flujo).text();
  }

  // The part of `texto` at its end that may be the start of a clearing code
  // cut by the end of a write.
  function cola_de_borrado(texto) {
    for (let k = Math.min(borra.length - 1, texto.length); k > 0; k--) {
      if (borra.startsWith(texto.slice(texto.length - k))) return k;
    }
    return 0;
  }

  // Text as markup. String patterns, not regular expressions: a regular
  // expression's last subject stays reachable after it (RegExp.input), and
  // here that would be a whole batch of output.
  function como_marcado(texto) {
    return texto.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
  }

  // The working's lines, each in a box of its own, which sets it apart by a
  // rule for all of its lines, and which begins with an empty image named
  // for a screen reader, to announce the step: the text itself stays the
  // program's bytes, to copy, select and print as written. `texto` is whole
  // lines but maybe its last.
  function con_pasos(texto) {
    const fragmento = document.createDocumentFragment();
    if (!texto.includes(marca)) {
      fragmento.append(texto);
      return fragmento;
    }
    let llano = '';
    for (const linea of texto.split('\n').map((l, k, todas) => (k < todas.length - 1 ? l + '\n' : l))) {
      if (!linea.startsWith(marca)) {
        llano += linea;
        continue;
      }
      if (llano !== '') fragmento.append(llano);
      llano = '';
      const paso = document.createElement('span');
      paso.className = 'paso';
      const nombre = document.createElement('span');
      nombre.setAttribute('role', 'img');
      nombre.setAttribute('aria-label', nombre_paso);
      paso.append(nombre, linea.endsWith('\n') ? linea.slice(0, -1) : linea);
      fragmento.append(paso);
      if (linea.endsWith('\n')) llano = '\n';
    }
    if (llano !== '') fragmento.append(llano);
    return fragmento;
  }

  // The same for markup, already escaped: its lines are the text's.
  function marcado_con_pasos(marcado) {
    if (!marcado.includes(marca)) return marcado;
    const abre = '<span class="paso"><span role="img" aria-label="' + nombre_paso + '"></span>';
    return marcado.split('\n').map((l) => (l.startsWith(marca) ? abre + l + '</span>' : l)).join('\n');
  }

  // Whether the programs show their working: the reader's last choice, if
  // the browser keeps one for pages opened this way.
  function preferencia() {
    try {
      return globalThis.localStorage.getItem(clave_desarrollo) === 'si';
    } catch {
      return false;
    }
  }
  function guarda_preferencia(si) {
    try {
      globalThis.localStorage.setItem(clave_desarrollo, si ? 'si' : 'no');
    } catch {
      // Not kept: the choice holds while the page is open.
    }
  }
  let desarrollo = preferencia();
  const argumentos = () => (desarrollo ? ['--eco', '--desarrollo'] : ['--eco']);

  let actual = null;

  // One run of one program, with its text on the page.
  class Sesion {
    constructor(nombre) {
      this.nombre = nombre;
      this.vigente = true;
      this.estado = 'cargando';
      this.aviso = '';
      this.problema = false;
      // What was typed in the field and not sent, while another program is shown.
      this.borrador = '';
      // The answers given, a line each, for the link that replays them.
      this.respuestas = [];
      // Whether any was typed (pasted, or read from a file) rather than
      // replayed from a link: only those would be lost with the session.
      this.escrito = false;
      // What the program was given, as given (null: the end of the input),
      // to run it again on the same answers.
      this.dado = [];
      this.listas = [];
      this.lector = null;
      this.al_paso = false;
      this.anterior = null;
      this.cediendo = false;
      this.fin_leido = false;
      this.ultimo_error = '';
      // The start of a clearing code that a write cut off.
      this.resto = '';
      this.pendientes = [];
      this.decodifica = { 1: new TextDecoder(), 2: new TextDecoder() };

      this.registro = document.createElement('div');
      this.registro.className = 'registro';
      this.registro.setAttribute('role', 'log');
      this.registro.setAttribute('aria-live', 'polite');
      this.registro.setAttribute('aria-label', 'Sesión de ' + nombre);
      this.registro.hidden = true;
      this.pregunta = document.createElement('span');
      this.pregunta.className = 'pregunta';
      // The characters of the current screen's lines that are in no stretch.
      this.suelto = 0;
      this.pantalla = null;
      this.nueva_pantalla();
      registros.appendChild(this.registro);
    }

    // The current screen stays the last element, with the waiting line and
    // the field in it, so that a field being typed in keeps the focus: what
    // it showed moves into a screen of its own above it.
    nueva_pantalla() {
      if (this.pantalla === null) {
        this.pantalla = document.createElement('div');
        this.pantalla.className = 'pantalla';
        this.pantalla.appendChild(this.pregunta);
        this.registro.appendChild(this.pantalla);
        return;
      }
      this.fija('');
      if (this.pantalla.firstChild === this.pregunta) return;
      this.suelto = 0;
      const anterior = document.createElement('div');
      anterior.className = 'pantalla';
      while (this.pantalla.firstChild !== this.pregunta) anterior.appendChild(this.pantalla.firstChild);
      this.pantalla.before(anterior);
      this.agrupa(sueltas);
    }

    // Puts the screens that stand on their own above the current one, but
    // for the last `dejar`, into groups, oldest first, in order. The groups
    // that are out of sight are neither styled nor laid out until scrolled
    // to, but each still costs the page something to keep: a group of
    // screens costs about what one screen on its own does.
    agrupa(dejar) {
      const solas = [];
      for (let p = this.pantalla.previousElementSibling; p !== null && p.classList.contains('pantalla');
        p = p.previousElementSibling) {
        solas.unshift(p);
      }
      while (solas.length > dejar) {
        const p = solas.shift();
        let grupo = p.previousElementSibling;
        if (grupo === null || !grupo.classList.contains('grupo') || grupo.childElementCount >= por_grupo) {
          grupo = document.createElement('div');
          grupo.className = 'grupo';
          p.before(grupo);
        }
        grupo.append(p);
      }
    }

    // Moves the waiting line's text into the screen, before `mas` (an error
    // message), so that the waiting line starts empty.
    fija(mas) {
      const linea = this.pregunta.textContent;
      if (linea !== '') this.pregunta.before(con_pasos(linea));
      this.pregunta.textContent = '';
      if (mas !== '') {
        const error = document.createElement('span');
        error.className = 'error';
        error.textContent = mas;
        this.pregunta.before(error);
      }
    }

    // Called by the program: standard output and the error stream both go to
    // the session, in the order written. `bytes` is valid during the call
    // only: it is decoded at once.
    escribe(fd, bytes) {
      if (!this.vigente) return;
      const texto = this.decodifica[fd === 2 ? 2 : 1].decode(bytes, { stream: true });
      if (fd === 2) {
        this.pendientes.push({ error: texto });
        // Announced besides: an invalid entry's notice, or why the program
        // is about to end.
        this.ultimo_error = texto.trim();
        this.avisa(this.ultimo_error, true);
        return;
      }
      const todo = this.resto + texto;
      const corte = todo.length - cola_de_borrado(todo);
      this.resto = todo.slice(corte);
      // Each write stays a piece of its own, at most the program's buffer
      // long: joined, a batch's writes would make strings of megabytes, and
      // copies of them, that the engine keeps until a full collection.
      if (corte > 0) this.pendientes.push({ texto: todo.slice(0, corte) });
    }

    // Puts on the page what the program has written since the last time.
    muestra() {
      const pendientes = this.pendientes;
      this.pendientes = [];
      for (const p of pendientes) this.pon_pendiente(p);
      if (this === actual && pendientes.length > 0) etiqueta_campo();
    }

    pon_pendiente(p) {
      if (p.error !== undefined) this.fija(p.error);
      else this.pon_texto(p.texto);
    }

    // The same, `turno` ms of it at a time, with a frame drawn between.
    async muestra_al_paso() {
      while (this.vigente && this.pendientes.length > 0) {
        const inicio = performance.now();
        while (this.pendientes.length > 0 && performance.now() - inicio < turno) {
          this.pon_pendiente(this.pendientes.shift());
        }
        if (this.pendientes.length > 0) {
          this.ocupada();
          await un_cuadro();
        }
      }
    }

    // Text that may hold clearing codes. A batch of answers makes the
    // programs write hundreds of screens at once: those between the first
    // clearing code and the last go in as markup, which the browser parses
    // in bulk, rather than an element and a call each, which would cost the
    // page as much again in time and memory. The markup is the text with its
    // three special characters escaped, so that nothing an answer echoes can
    // become an element.
    pon_texto(texto) {
      // Clearing codes in a row make one new screen, not empty ones.
      let todo = texto;
      while (todo.includes(borra + borra)) todo = todo.replaceAll(borra + borra, borra);
      const primero = todo.indexOf(borra);
      if (primero < 0) {
        this.pon_lineas(todo);
        return;
      }
      this.pon_lineas(todo.slice(0, primero));
      this.nueva_pantalla();
      const ultimo = todo.lastIndexOf(borra);
      if (ultimo > primero) this.pon_pantallas(todo.slice(primero + borra.length, ultimo));
      this.pon_lineas(todo.slice(ultimo + borra.length));
    }

    // Whole screens, none empty, between clearing codes, above the current
    // one: most into groups, filling the last group first, the last few on
    // their own.
    pon_pantallas(entre) {
      // The markup parser drops NUL and reads CR as a line break: text with
      // either goes in as text, a screen at a time, and is grouped after.
      if (entre.includes('\0') || entre.includes('\r')) {
        for (const pieza of entre.split(borra)) {
          const pantalla = document.createElement('div');
          pantalla.className = 'pantalla';
          pantalla.append(con_pasos(pieza));
          this.pantalla.before(pantalla);
        }
        this.agrupa(sueltas);
        return;
      }
      const piezas = marcado_con_pasos(como_marcado(entre)).split(borra);
      const solas = piezas.splice(Math.max(0, piezas.length - sueltas));
      // Screens already on their own stay so only if nothing is grouped
      // after them.
      this.agrupa(piezas.length > 0 ? 0 : sueltas - solas.length);
      const marcado = (lista) =>
        '<div class="pantalla">' + lista.join('</div><div class="pantalla">') + '</div>';
      const ultimo = this.pantalla.previousElementSibling;
      if (piezas.length > 0 && ultimo !== null && ultimo.classList.contains('grupo')) {
        const caben = por_grupo - ultimo.childElementCount;
        if (caben > 0) ultimo.insertAdjacentHTML('beforeend', marcado(piezas.splice(0, caben)));
      }
      let grupos = '';
      for (let k = 0; k < piezas.length; k += por_grupo) {
        grupos += '<div class="grupo">' + marcado(piezas.slice(k, k + por_grupo)) + '</div>';
      }
      this.pantalla.insertAdjacentHTML('beforebegin', grupos + marcado(solas));
    }

    // Text with no clearing code, into the current screen: its whole lines
    // before the waiting line, the rest in it.
    pon_lineas(texto) {
      if (texto === '') return;
      const todo = this.pregunta.textContent + texto;
      const fin = todo.lastIndexOf('\n') + 1;
      if (fin > 0) {
        this.pregunta.before(con_pasos(todo.slice(0, fin)));
        this.suelto += fin;
        if (this.suelto > 2 * por_tramo) this.en_tramos();
      }
      this.pregunta.textContent = todo.slice(fin);
    }

    // A screen that goes on and on (aislamiento writes each calculation below
    // the last) keeps its earlier lines in stretches, each laid out only when
    // scrolled to, as the groups of screens are; the lines nearest the
    // waiting one stay loose, for the same reason as the screens nearest the
    // current one. A stretch is an inline box, and holds whole lines: the
    // text around it, selected and copied, is the text as written.
    en_tramos() {
      let primero = this.pantalla.firstChild;
      while (primero.nodeType === Node.ELEMENT_NODE && primero.classList.contains('tramo')) {
        primero = primero.nextSibling;
      }
      while (this.suelto > 2 * por_tramo) {
        const tramo = document.createElement('span');
        tramo.className = 'tramo';
        primero.before(tramo);
        let largo = 0;
        let linea_entera = false;
        while (primero !== this.pregunta && (largo < por_tramo || !linea_entera)) {
          const siguiente = primero.nextSibling;
          const texto = primero.textContent;
          largo += texto.length;
          linea_entera = texto.endsWith('\n');
          tramo.append(primero);
          primero = siguiente;
        }
        this.suelto -= largo;
      }
    }

    // The session's text as the program wrote it, without clearing codes:
    // the text on the page, which holds nothing else, but for the field and
    // its buttons. Those come last, right after the waiting line, in the
    // session that is shown. Read in one step: a walk over thousands of
    // screens with a filter called at each would cost far more.
    texto() {
      this.muestra();
      let todo = this.registro.textContent;
      if (this.registro.contains(respuesta)) todo = todo.slice(0, todo.length - respuesta.textContent.length);
      return todo + this.resto;
    }

    // Called by the program: a promise of at most n bytes of the answers
    // given, or of null once the input has ended.
    lee(n) {
      return new Promise((resuelve) => {
        this.lector = { n, resuelve };
        this.entrega();
      });
    }

    entrega() {
      if (this.lector === null || !this.vigente || this.cediendo) return;
      if (this.al_paso && (this.listas.length === 0 || performance.now() - this.desde > turno)) {
        this.cede();
        return;
      }
      if (this.listas.length === 0) {
        this.muestra();
        this.pon_estado('espera');
        globalThis.subestaciones.esperas++;
        if (this === actual) a_la_vista();
        if (!globalThis.subestaciones.primera) {
          globalThis.subestaciones.primera = performance.now();
          performance.mark('primera-pregunta');
        }
        return;
      }
      const { resuelve } = this.lector;
      const n = this.al_paso ? Math.min(this.lector.n, por_turno) : this.lector.n;
      this.lector = null;
      this.pon_estado('ocupado');
      const primera = this.listas[0];
      if (primera === null) {
        this.listas.shift();
        this.fin_leido = true;
        resuelve(null);
      } else if (primera.length <= n) {
        this.listas.shift();
        resuelve(primera);
      } else {
        this.listas[0] = primera.subarray(n);
        resuelve(primera.subarray(0, n));
      }
    }

    // Written again on the answers it had been given, in place of the log
    // `anterior`, which stays in sight until this one has caught up: the
    // program gets the answers a little at a time, and each `turno` ms of
    // work the page puts what it has written into this log, out of sight, a
    // turn at a time too, and draws a frame. Past the first turn, the notice
    // tells what is going on.
    escribe_al_paso(anterior, con_desarrollo) {
      this.al_paso = true;
      this.anterior = anterior;
      this.desde = performance.now();
      this.aviso_del_paso = con_desarrollo ? 'Escribiendo la sesión de nuevo, con el desarrollo…' :
        'Escribiendo la sesión de nuevo, sin el desarrollo…';
    }

    // The log in sight: the earlier one while this one catches up.
    en_vista() {
      return this.anterior || this.registro;
    }

    // What has been written is shown, and once the answers given are all
    // read, the pace ends; then the reads go on.
    cede() {
      this.cediendo = true;
      const al_dia = this.listas.length === 0;
      this.muestra_al_paso()
        .then(() => {
          if (al_dia) return undefined;
          this.ocupada();
          return un_cuadro();
        })
        .then(() => {
          this.cediendo = false;
          if (al_dia) this.fin_del_paso();
          this.desde = performance.now();
          this.entrega();
        });
    }

    ocupada() {
      if (this.aviso === '') this.avisa(this.aviso_del_paso, false);
    }

    // Caught up: this log takes the place of the earlier one. The focus,
    // which had nowhere to go meanwhile but the notice, goes on to the field.
    fin_del_paso() {
      if (!this.al_paso) return;
      this.al_paso = false;
      if (this.aviso === this.aviso_del_paso) this.avisa('', false);
      const anterior = this.anterior;
      this.anterior = null;
      this.muestra();
      anterior.replaceWith(this.registro);
      this.registro.hidden = this !== actual;
      if (this !== actual) return;
      etiqueta_campo();
      if (document.activeElement === aviso || document.activeElement === document.body) a_la_consola();
      else a_la_vista();
    }

    // Answers for the program, whole lines; the last may lack its line break
    // (Ctrl-D after it sends it as it is). `escrito` is false for those of a
    // link.
    envia(texto, escrito = true) {
      if (this.estado === 'terminado' || !this.vigente) return;
      if (escrito) this.escrito = true;
      const lineas = texto.split('\n');
      if (lineas[lineas.length - 1] === '') lineas.pop();
      this.respuestas.push(...lineas);
      this.dado.push(texto);
      // The notice of an invalid entry is answered by the next entry.
      if (this.problema) this.avisa('', false);
      this.listas.push(codifica.encode(texto));
      this.entrega();
    }

    termina_entrada() {
      if (this.estado === 'terminado' || !this.vigente) return;
      this.dado.push(null);
      this.listas.push(null);
      this.entrega();
    }

    pon_estado(estado) {
      this.estado = estado;
      if (this === actual) {
        consola.dataset.estado = estado;
        respuesta.hidden = estado === 'terminado';
      }
    }

    avisa(texto, problema) {
      this.aviso = texto;
      this.problema = problema;
      if (this === actual) muestra_aviso();
    }

    arranca(argumentos) {
      const esta = this;
      Promise.resolve()
        .then(() => fabrica(esta.nombre))
        .then((hace) => hace({ consola: esta }))
        .then((programa) => {
          if (!esta.vigente) return undefined;
          esta.pon_estado('ocupado');
          return programa.ejecuta(argumentos);
        })
        .then(
          async (estado) => {
            if (!esta.vigente || estado === undefined) return;
            if (esta.al_paso) await esta.muestra_al_paso();
            if (!esta.vigente) return;
            esta.muestra();
            let texto;
            if (estado === 0 && esta.fin_leido) {
              texto = 'El programa terminó porque terminó la entrada.';
            } else if (estado === 0) {
              texto = 'El programa terminó.';
            } else if (estado === 1) {
              texto = 'El programa terminó por un error aritmético (estado 1)' +
                (esta.ultimo_error === '' ? '.' : ': ' + esta.ultimo_error);
            } else {
              texto = 'El programa terminó con estado ' + estado + '.';
            }
            esta.termina(texto + ' «Reiniciar el programa» lo empieza de nuevo.', estado !== 0);
          },
          (error) => {
            if (!esta.vigente) return;
            esta.muestra();
            esta.termina('El programa se detuvo por un error interno: ' + error, true);
          },
        );
    }

    termina(texto, problema) {
      const tenia_foco = document.activeElement === campo;
      this.pon_estado('terminado');
      this.avisa(texto, problema);
      this.fin_del_paso();
      if (this !== actual) return;
      // The end and its reason are told below the session, where the focus
      // goes from the field that has gone: in view, read out, and with
      // nothing that the next key would set off.
      aviso.scrollIntoView({ block: 'nearest' });
      if (tenia_foco) aviso.focus({ preventScroll: true });
    }
  }

  const sesiones = {};

  // Once the next frame is drawn (at once, in a page that draws none).
  function un_cuadro() {
    return new Promise((listo) => {
      if (document.hidden) setTimeout(listo, 0);
      else requestAnimationFrame(() => setTimeout(listo, 0));
    });
  }

  function muestra_aviso() {
    aviso.textContent = actual.aviso;
    aviso.classList.toggle('problema', actual.problema);
  }

  // The field is named after the question it answers: the waiting line.
  function etiqueta_campo() {
    const pregunta = actual.pregunta.textContent.trim();
    campo.setAttribute('aria-label', pregunta === '' ? 'Respuesta' : pregunta);
  }

  // Keeps the waiting question and the field on the screen, as a console
  // keeps its last line: scrolled up to just below them when they fall
  // below it, down when above it.
  function a_la_vista() {
    if (actual.estado === 'terminado') return;
    const vista = globalThis.visualViewport;
    const alto = vista ? vista.height : window.innerHeight;
    const arriba = vista ? vista.offsetTop : 0;
    const caja = respuesta.getBoundingClientRect();
    const lineas = actual.pregunta.getClientRects();
    let alto_pregunta = caja.top;
    if (lineas.length > 0) alto_pregunta = Math.min(alto_pregunta, lineas[0].top);
    const margen = 16;
    const bajo = caja.bottom + margen - (arriba + alto);
    if (bajo > 0) {
      window.scrollBy(0, Math.min(bajo, alto_pregunta - arriba - margen));
    } else if (alto_pregunta < arriba + margen) {
      window.scrollBy(0, alto_pregunta - arriba - margen);
    }
  }

  function activa(nombre) {
    if (sesiones[nombre] === undefined) {
      sesiones[nombre] = new Sesion(nombre);
      sesiones[nombre].arranca(argumentos());
    }
    const esta = sesiones[nombre];
    if (actual !== null && actual !== esta) {
      actual.en_vista().hidden = true;
      actual.borrador = campo.value;
    }
    if (actual !== esta) campo.value = esta.borrador;
    actual = esta;
    esta.en_vista().hidden = false;
    esta.pregunta.after(respuesta);
    esta.pon_estado(esta.estado);
    muestra_aviso();
    etiqueta_campo();
    for (const boton of document.querySelectorAll('nav button')) {
      boton.setAttribute('aria-pressed', String(boton.dataset.programa === nombre));
    }
    document.title = nombre + ': subestaciones eléctricas';
    return esta;
  }

  function nueva(nombre) {
    if (sesiones[nombre] !== undefined) {
      sesiones[nombre].vigente = false;
      sesiones[nombre].registro.remove();
      if (sesiones[nombre].anterior) sesiones[nombre].anterior.remove();
      delete sesiones[nombre];
    }
    if (actual !== null && actual.nombre === nombre) actual = null;
    campo.value = '';
    return activa(nombre);
  }

  // Shows or hides the working in every program. Each session that has
  // started runs again with the other option on the answers it was given,
  // which give the same session, as the programs are deterministic: what
  // is typed and not sent stays in the field, and the program shown stays
  // shown. A long session takes a while to write again: it is written at a
  // pace that leaves the page drawing and answering meanwhile, and says so.
  function pon_desarrollo(si) {
    casilla.checked = si;
    if (si === desarrollo) return;
    desarrollo = si;
    const mostrada = actual;
    for (const nombre of nombres) {
      const vieja = sesiones[nombre];
      if (vieja === undefined) continue;
      const dado = vieja.dado;
      const borrador = vieja === mostrada ? campo.value : vieja.borrador;
      vieja.vigente = false;
      const nueva_sesion = new Sesion(nombre);
      nueva_sesion.borrador = borrador;
      nueva_sesion.escrito = vieja.escrito;
      if (vieja.anterior) vieja.registro.remove();
      nueva_sesion.escribe_al_paso(vieja.en_vista(), si);
      sesiones[nombre] = nueva_sesion;
      if (vieja === mostrada) actual = null;
      nueva_sesion.arranca(argumentos());
      for (const pieza of dado) {
        if (pieza === null) nueva_sesion.termina_entrada();
        else nueva_sesion.envia(pieza, false);
      }
    }
    if (mostrada !== null) activa(mostrada.nombre);
  }

  // Where the focus goes once the console has changed under it: to the
  // field, or to the notice when the program has ended or its session is
  // being written again.
  function a_la_consola() {
    if (actual.estado === 'terminado' || actual.al_paso) {
      aviso.scrollIntoView({ block: 'nearest' });
      aviso.focus({ preventScroll: true });
    } else {
      campo.focus({ preventScroll: true });
      a_la_vista();
    }
  }

  function elige(nombre) {
    activa(nombre);
    if (location.hash !== '#' + nombre) history.replaceState(null, '', '#' + nombre);
    campo.focus({ preventScroll: true });
    a_la_vista();
  }

  // Answers pasted, dropped or read from a file: the whole lines go to the
  // program, which echoes each after its question; what follows the last
  // line break stays in the field to be finished.
  function bloque(texto, completo) {
    let todo = texto.replace(/\r\n?/g, '\n');
    if (completo && todo !== '' && !todo.endsWith('\n')) todo += '\n';
    const fin = todo.lastIndexOf('\n') + 1;
    if (fin > 0) actual.envia(todo.slice(0, fin));
    campo.value = todo.slice(fin);
  }

  campo.addEventListener('keydown', (evento) => {
    if (evento.isComposing) return;
    if (evento.key === 'Enter') {
      evento.preventDefault();
      actual.envia(campo.value + '\n');
      campo.value = '';
    } else if ((evento.key === 'd' || evento.key === 'D') && evento.ctrlKey &&
               !evento.altKey && !evento.metaKey) {
      // As a console's driver does: what is typed goes without a line
      // break; on an empty line the input ends.
      evento.preventDefault();
      if (campo.value === '') {
        actual.termina_entrada();
      } else {
        actual.envia(campo.value);
        campo.value = '';
      }
    }
  });
  campo.addEventListener('input', a_la_vista);
  campo.addEventListener('paste', (evento) => {
    const texto = evento.clipboardData ? evento.clipboardData.getData('text/plain') : '';
    if (!/[\r\n]/.test(texto)) return;
    evento.preventDefault();
    const antes = campo.value.slice(0, campo.selectionStart);
    const despues = campo.value.slice(campo.selectionEnd);
    bloque(antes + texto + despues, false);
  });
  document.getElementById('intro').addEventListener('click', () => {
    actual.envia(campo.value + '\n');
    campo.value = '';
    campo.focus({ preventScroll: true });
  });
  for (const boton of document.querySelectorAll('[data-signo]')) {
    boton.addEventListener('click', () => {
      const desde = campo.selectionStart ?? campo.value.length;
      const hasta = campo.selectionEnd ?? desde;
      campo.setRangeText(boton.dataset.signo, desde, hasta, 'end');
      campo.focus({ preventScroll: true });
    });
  }

  function lee_archivo(archivo) {
    if (!archivo) return;
    archivo.text().then(
      (texto) => {
        bloque(texto, true);
        campo.focus({ preventScroll: true });
      },
      () => actual.avisa('No se pudo leer el archivo «' + archivo.name + '».', true),
    );
  }
  document.getElementById('archivo').addEventListener('change', (evento) => {
    lee_archivo(evento.target.files[0]);
    evento.target.value = '';
  });
  consola.addEventListener('dragover', (evento) => {
    evento.preventDefault();
    consola.classList.add('soltando');
  });
  consola.addEventListener('dragleave', () => consola.classList.remove('soltando'));
  consola.addEventListener('drop', (evento) => {
    evento.preventDefault();
    consola.classList.remove('soltando');
    if (evento.dataTransfer) lee_archivo(evento.dataTransfer.files[0]);
  });

  // A click on the session's text that selects nothing goes to the field.
  consola.addEventListener('click', (evento) => {
    if (evento.target.closest('button, input')) return;
    const seleccion = window.getSelection();
    if (seleccion && !seleccion.isCollapsed) return;
    if (!respuesta.hidden) campo.focus({ preventScroll: true });
  });

  // Whether a session holds anything typed, sent or still in the field: a
  // link's answers are the link's, and come back with it.
  function con_algo_escrito(sesion) {
    if (sesion === null || sesion === undefined) return false;
    return sesion.escrito || (sesion === actual ? campo.value : sesion.borrador) !== '';
  }

  // Whether the session of that program may be thrown away: asked only if
  // something typed would be lost.
  function puede_borrar(nombre, despues) {
    return !con_algo_escrito(sesiones[nombre]) ||
      window.confirm('¿Borrar la sesión de ' + nombre + ', con sus respuestas, y empezar el programa ' +
                     'de nuevo' + despues + '?');
  }

  reinicia.addEventListener('click', () => {
    if (!puede_borrar(actual.nombre, '')) return;
    nueva(actual.nombre);
    campo.focus({ preventScroll: true });
  });
  window.addEventListener('beforeunload', (evento) => {
    if (Object.values(sesiones).some(con_algo_escrito)) {
      evento.preventDefault();
      evento.returnValue = '';
    }
  });

  function copia(texto, hecho) {
    const respaldo = () => {
      const caja = document.createElement('textarea');
      caja.value = texto;
      caja.setAttribute('readonly', '');
      caja.className = 'oculto';
      document.body.appendChild(caja);
      caja.select();
      const bien = document.execCommand('copy');
      caja.remove();
      actual.avisa(bien ? hecho : 'No se pudo copiar: el navegador no lo permite.', !bien);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(texto).then(() => actual.avisa(hecho, false), respaldo);
    } else {
      respaldo();
    }
  }

  document.getElementById('copia').addEventListener('click', () => {
    copia(actual.texto(), 'La sesión quedó copiada.');
  });

  // The link that replays the answers given so far: #programa:a,b,c, each
  // answer percent-encoded, commas within one too; #programa+desarrollo:a,b,c
  // with the working shown.
  const sufijo_desarrollo = '+desarrollo';
  function enlace(sesion) {
    const codifica_respuesta = (r) => encodeURIComponent(r).replace(/,/g, '%2C');
    const base = location.href.replace(/#.*$/, '');
    const lista = sesion.respuestas.map(codifica_respuesta).join(',');
    return base + '#' + sesion.nombre + (desarrollo ? sufijo_desarrollo : '') +
      (sesion.respuestas.length > 0 ? ':' + lista : '');
  }
  document.getElementById('enlace').addEventListener('click', () => {
    copia(enlace(actual), 'El enlace quedó copiado: al abrirlo repite las respuestas dadas.');
  });

  function descarga(contenido, tipo, nombre) {
    const vinculo = document.createElement('a');
    vinculo.href = URL.createObjectURL(new Blob([contenido], { type: tipo }));
    vinculo.download = nombre;
    document.body.appendChild(vinculo);
    vinculo.click();
    vinculo.remove();
    setTimeout(() => URL.revokeObjectURL(vinculo.href), 60000);
  }

  document.getElementById('descarga').addEventListener('click', () => {
    descarga(actual.texto(), 'text/plain;charset=utf-8',
             actual.nombre + (desarrollo ? '-sesion-con-desarrollo.txt' : '-sesion-sin-desarrollo.txt'));
  });

  // The calculation report: the program run anew on the answers of the
  // session with --memoria=-, which writes the document on its standard
  // output in place of the dialogue; the end of the answers ends it, as the
  // end of its input would.
  function escribe_memoria(sesion) {
    const piezas = sesion.dado.map((p) => (p === null ? null : codifica.encode(p)));
    const trozos = [];
    const consola = {
      lee(n) {
        while (piezas.length > 0 && piezas[0] !== null && piezas[0].length === 0) piezas.shift();
        if (piezas.length === 0 || piezas[0] === null) return Promise.resolve(null);
        const primera = piezas[0];
        if (primera.length <= n) {
          piezas.shift();
          return Promise.resolve(primera);
        }
        piezas[0] = primera.subarray(n);
        return Promise.resolve(primera.subarray(0, n));
      },
      escribe(fd, bytes) {
        if (fd === 1) trozos.push(bytes.slice());
      },
    };
    return fabrica(sesion.nombre)
      .then((hace) => hace({ consola }))
      .then((programa) => programa.ejecuta(['--memoria=-']))
      .then(() => {
        const bytes = new Uint8Array(trozos.reduce((n, t) => n + t.length, 0));
        let k = 0;
        for (const t of trozos) {
          bytes.set(t, k);
          k += t.length;
        }
        return bytes;
      });
  }

  // The report is shown as the page itself: the console and the page's
  // styles go, the document's body and styles come in their place, so that
  // it reads, zooms and prints as the document on its own does. Back at the
  // console, all is as it was, the field and what is typed in it too.
  const principal = document.querySelector('main');
  const vista_memoria = document.getElementById('memoria-vista');
  const documento_memoria = document.getElementById('memoria-documento');
  const estilo_pagina = document.getElementById('estilo-pagina');
  let memoria = null;
  let escribiendo_memoria = false;

  function muestra_memoria(nombre, bytes) {
    const documento = new DOMParser().parseFromString(new TextDecoder().decode(bytes), 'text/html');
    memoria = { nombre, bytes, titulo: document.title, desplazado: window.scrollY };
    for (const estilo of [...documento.head.querySelectorAll('style')]) {
      estilo.dataset.memoria = '';
      document.head.append(estilo);
    }
    estilo_pagina.sheet.disabled = true;
    document.documentElement.classList.add('con-memoria');
    documento_memoria.replaceChildren(...documento.body.childNodes);
    document.title = documento.title;
    principal.hidden = true;
    vista_memoria.hidden = false;
    window.scrollTo(0, 0);
    documento_memoria.focus({ preventScroll: true });
    // The browser's Back comes back to the console.
    history.pushState({ memoria: true }, '');
  }

  function cierra_memoria() {
    if (memoria === null) return;
    for (const estilo of document.head.querySelectorAll('style[data-memoria]')) estilo.remove();
    estilo_pagina.sheet.disabled = false;
    document.documentElement.classList.remove('con-memoria');
    documento_memoria.replaceChildren();
    vista_memoria.hidden = true;
    principal.hidden = false;
    document.title = memoria.titulo;
    window.scrollTo(0, memoria.desplazado);
    memoria = null;
    a_la_consola();
    // The groups of screens laid out only when in sight take their sizes
    // again in the frames that follow, which may move the field.
    un_cuadro().then(un_cuadro).then(() => {
      if (memoria === null) a_la_vista();
    });
  }

  document.getElementById('memoria').addEventListener('click', () => {
    if (escribiendo_memoria) return;
    escribiendo_memoria = true;
    const sesion = actual;
    escribe_memoria(sesion).then(
      (bytes) => {
        escribiendo_memoria = false;
        if (sesion === actual && memoria === null) muestra_memoria(sesion.nombre, bytes);
      },
      (error) => {
        escribiendo_memoria = false;
        sesion.avisa('No se pudo escribir la memoria de cálculo: ' + error, true);
      });
  });
  const vuelve = () => {
    if (history.state && history.state.memoria) history.back();
    else cierra_memoria();
  };
  document.getElementById('memoria-vuelve').addEventListener('click', vuelve);
  vista_memoria.addEventListener('keydown', (evento) => {
    if (evento.key === 'Escape') vuelve();
  });
  window.addEventListener('popstate', () => {
    if (!(history.state && history.state.memoria)) cierra_memoria();
  });
  document.getElementById('memoria-descarga').addEventListener('click', () => {
    descarga(memoria.bytes, 'text/html;charset=utf-8', memoria.nombre + '-memoria.html');
  });
  document.getElementById('memoria-imprime').addEventListener('click', () => window.print());

  for (const boton of document.querySelectorAll('nav button')) {
    boton.addEventListener('click', () => elige(boton.dataset.programa));
  }

  // An address's fragment: #programa, or #programa:respuestas to replay
  // them, the program's name followed by +desarrollo to show the working.
  function lee_direccion(fragmento) {
    const direccion = lee_pedido(fragmento);
    const nombre = direccion.nombre;
    if (nombre.endsWith(sufijo_desarrollo)) {
      direccion.nombre = nombre.slice(0, nombre.length - sufijo_desarrollo.length);
      direccion.desarrollo = true;
    }
    if (!nombres.includes(direccion.nombre)) {
      return { nombre: 'barraje', respuestas: null,
               error: 'El enlace no nombra ningún programa de la página.' };
    }
    return direccion;
  }
  function lee_pedido(fragmento) {
    const pedido = fragmento.slice(1);
    if (pedido === '') return { nombre: 'barraje', respuestas: null };
    if (pedido.length > max_enlace) {
      return { nombre: 'barraje', respuestas: null,
               error: 'El enlace es demasiado largo para repetir sus respuestas.' };
    }
    const dos_puntos = pedido.indexOf(':');
    const nombre = dos_puntos < 0 ? pedido : pedido.slice(0, dos_puntos);
    if (dos_puntos < 0) return { nombre, respuestas: null };
    let respuestas;
    try {
      respuestas = pedido.slice(dos_puntos + 1).split(',').map(decodeURIComponent);
    } catch {
      return { nombre, respuestas: null, error: 'El enlace está mal formado: no se puede leer.' };
    }
    if (respuestas.length > max_respuestas) {
      return { nombre, respuestas: null,
               error: 'El enlace lleva demasiadas respuestas para repetirlas.' };
    }
    if (respuestas.some((r) => /[\x00-\x1f\x7f]/.test(r))) {
      return { nombre, respuestas: null,
               error: 'El enlace está mal formado: lleva caracteres de control.' };
    }
    return { nombre, respuestas };
  }

  // What the page shows, for those who drive it from outside (its test).
  globalThis.subestaciones = {
    primera: 0,
    esperas: 0,
    sesion: () => actual.texto(),
    estado: () => actual.estado,
    enlace: () => enlace(actual),
    desarrollo: () => desarrollo,
    al_paso: () => Object.values(sesiones).some((s) => s.al_paso),
  };

  // What an address does, on opening the page and in a page already open:
  // its program starts anew with the answers it gives, or, if it cannot be
  // read, empty and with a notice that says why. A session that would be
  // lost with its answers is asked about first; if kept, nothing changes
  // and this gives false.
  function sigue(direccion) {
    const con_enlace = direccion.error === undefined && direccion.respuestas !== null;
    if (!puede_borrar(direccion.nombre, con_enlace ? ' con las respuestas del enlace' : '')) return false;
    if (direccion.desarrollo) elige_desarrollo(true);
    const sesion = nueva(direccion.nombre);
    if (direccion.error !== undefined) {
      sesion.avisa(direccion.error + ' La sesión empieza vacía.', true);
      history.replaceState(null, '', '#' + direccion.nombre);
    } else if (con_enlace) {
      sesion.envia(direccion.respuestas.map((r) => r + '\n').join(''), false);
    }
    campo.focus({ preventScroll: true });
    return true;
  }

  casilla.checked = desarrollo;
  // The reader's choice, by the control or by a link that shows the
  // working, holds for the next visit too.
  function elige_desarrollo(si) {
    guarda_preferencia(si);
    pon_desarrollo(si);
  }
  casilla.addEventListener('change', () => {
    elige_desarrollo(casilla.checked);
    a_la_consola();
  });

  sigue(lee_direccion(location.hash));

  // An address typed into an open page, or history walked to one: only the
  // program, and it is shown as it was; with answers, as on opening.
  window.addEventListener('hashchange', (evento) => {
    cierra_memoria();
    const otra = lee_direccion(location.hash);
    if (otra.respuestas === null && otra.error === undefined) {
      if (otra.desarrollo) elige_desarrollo(true);
      if (otra.nombre !== actual.nombre) elige(otra.nombre);
    } else if (!sigue(otra)) {
      // Kept: the address goes back to what the page shows.
      history.replaceState(null, '', evento.oldURL);
    }
  });

  // A worked example is a link, which a new tab or window opens as it would
  // any other. Here it goes as an address typed in, but also when it is the
  // address already, which the browser would not follow again.
  const ejemplos = document.getElementById('ejemplos');
  for (const vinculo of ejemplos.querySelectorAll('a[href^="#"]')) {
    vinculo.addEventListener('click', (evento) => {
      if (evento.button !== 0 || evento.ctrlKey || evento.metaKey || evento.shiftKey || evento.altKey) return;
      evento.preventDefault();
      const fragmento = vinculo.getAttribute('href');
      if (!sigue(lee_direccion(fragmento))) return;
      if (location.hash !== fragmento) history.pushState(null, '', fragmento);
      // The session it started shows right below.
      ejemplos.open = false;
    });
  }

  // Published from a server, the page also works offline once seen.
  if (document.querySelector('link[rel="manifest"]') && 'serviceWorker' in navigator &&
      /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();
