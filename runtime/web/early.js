// Put before the emscripten module. The page shows its form before the program has loaded: a
// click in that while (Return or Space on a button makes one too) waits for the program, which
// takes it once it runs, instead of being lost.
const torvalenEarlyClicks = [];
const torvalenHoldClick = (event) => torvalenEarlyClicks.push(event);
document.addEventListener("click", torvalenHoldClick, true);

// Called by the start script once the program has taken over the page.
function torvalenTakeOver(module) {
  document.removeEventListener("click", torvalenHoldClick, true);
  for (const event of torvalenEarlyClicks.splice(0)) module.torvalenPageEvent(event);
}
