// Appended to the emscripten module: the page loads this one module, which starts the program.
// Once it runs with every file it needs, a service worker keeps them, so that later visits open
// with the network gone; a failure there costs only that.
TorvalenPage().then((module) => {
  torvalenTakeOver(module);
  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("TORVALEN: sin copia para usar sin conexión:", e.message));
});
