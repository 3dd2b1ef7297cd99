// Runs the program's main once, with the given arguments, and gives a promise
// of its exit status. main may wait for input many times before it returns;
// the promise settles only when it has. Every byte the program writes has
// reached its host by then.
Module['ejecuta'] = function (argumentos) {
  const nombres = [thisProgram].concat(argumentos || []);
  const argv = _malloc(4 * (nombres.length + 1));
  nombres.forEach((nombre, k) => {
    HEAP32[(argv >> 2) + k] = allocateUTF8(nombre);
  });
  HEAP32[(argv >> 2) + nombres.length] = 0;
  return ccall('main', 'number', ['number', 'number'], [nombres.length, argv], { async: true });
};
