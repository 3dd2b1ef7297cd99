// Started by node as a script of its own (node barraje.js), the program reads
// node's standard input and writes its standard output, and node exits with
// the program's status. Loaded by a page, or required by another script, it
// only defines the program's factory.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) {
  module.exports()
    .then((programa) => programa['ejecuta'](process.argv.slice(2)))
    .then((estado) => {
      process.exitCode = estado;
    });
}
