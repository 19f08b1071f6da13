// Appended to the emscripten module: the page loads this one module, which starts the program.
TorvalenPage();
