// The page's list of worked examples as the build makes it: from the
// examples' folder and the table of their titles, which must agree, or the
// build stops and names what disagrees. Run on small folders of its own.
//
//   node empaqueta.js
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const empaqueta = path.join(__dirname, '..', 'empaqueta.js');

// The page built from these examples (programa/nombre: its lines) and titles.
function construye(ejemplos, titulos) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'subestaciones-empaqueta-'));
  try {
    for (const [archivo, texto] of Object.entries(ejemplos)) {
      fs.mkdirSync(path.join(dir, 'ejemplos', path.dirname(archivo)), { recursive: true });
      fs.writeFileSync(path.join(dir, 'ejemplos', archivo + '.entrada'), texto);
    }
    fs.writeFileSync(path.join(dir, 'titulos.json'), JSON.stringify(titulos));
    const programas = ['barraje', 'aterrizaje'].map((p) => {
      fs.writeFileSync(path.join(dir, p + '.js'), `var subestaciones_${p};\n`);
      return `${p}=${path.join(dir, p + '.js')}`;
    });
    const r = spawnSync(process.execPath, [empaqueta, path.join(dir, 'pagina.html'), '0.0.0',
      '--ejemplos', path.join(dir, 'ejemplos'), path.join(dir, 'titulos.json'), ...programas],
      { encoding: 'utf8' });
    const pagina = path.join(dir, 'pagina.html');
    return { estado: r.status, error: r.stderr, pagina: fs.existsSync(pagina) ? fs.readFileSync(pagina, 'utf8') : null };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// What the page lists: the markup in the list's box.
function lista(pagina) {
  const caja = '<div class="ejemplos-programas">\n';
  const desde = pagina.indexOf(caja) + caja.length;
  return pagina.slice(desde, pagina.indexOf('    </div>\n  </details>', desde));
}

test('every example is listed under its program, in the order of the titles, as its replay link', () => {
  const r = construye(
    { 'barraje/b': '1\n2,5\n3 4\n', 'barraje/a': '7\r\n<8>\r\n', 'aterrizaje/c': '9' },
    { barraje: { b: 'Segundo & «último»', a: 'Claro de 5 m' }, aterrizaje: { c: 'Tercero' } });
  assert.strictEqual(r.estado, 0, r.error);
  assert.strictEqual(lista(r.pagina), `<div class="ejemplos-programa">
<h2>barraje</h2>
<ul>
<li><a href="#barraje:1,2%2C5,3%204">Segundo &amp; «último»</a></li>
<li><a href="#barraje:7,%3C8%3E">Claro de 5\u00a0m</a></li>
</ul>
</div>
<div class="ejemplos-programa">
<h2>aterrizaje</h2>
<ul>
<li><a href="#aterrizaje:9">Tercero</a></li>
</ul>
</div>

`);
});

test('examples and titles that disagree stop the build, each named', () => {
  const casos = [
    { nombre: 'an example without a title',
      ejemplos: { 'barraje/a': '1\n', 'barraje/nuevo': '2\n' }, titulos: { barraje: { a: 'A' } },
      dice: ['barraje/nuevo.entrada has no title'] },
    { nombre: 'an empty title',
      ejemplos: { 'barraje/a': '1\n' }, titulos: { barraje: { a: ' ' } },
      dice: ['barraje/a.entrada has no title'] },
    { nombre: 'a title without its example',
      ejemplos: { 'barraje/a': '1\n' }, titulos: { barraje: { a: 'A', ido: 'B' }, aterrizaje: { x: 'C' } },
      dice: ['the title of barraje/ido', 'the title of aterrizaje/x'] },
    { nombre: 'examples of no program of the page',
      ejemplos: { 'otro/a': '1\n' }, titulos: { otro: { a: 'A' } },
      dice: ['otro/ is no program of the page'] },
  ];
  for (const caso of casos) {
    const r = construye(caso.ejemplos, caso.titulos);
    assert.strictEqual(r.estado, 1, caso.nombre);
    assert.strictEqual(r.pagina, null, `${caso.nombre}: a page was written`);
    for (const texto of caso.dice) assert.ok(r.error.includes(texto), `${caso.nombre}: ${r.error}`);
  }
});
