// The test page keeps the started module where the tests can reach its hook. At "?held" the
// program starts only when a test calls torvalenStart(), as a slow network would hold it back.
const torvalenStartTest = () => TorvalenPage().then((module) => {
  torvalenTakeOver(module);
  window.torvalenModule = module;
});
if (location.search === "?held")
  window.torvalenStart = torvalenStartTest;
else
  torvalenStartTest();
