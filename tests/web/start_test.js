// The test page keeps the started module where the tests can reach its hook.
TorvalenPage().then((module) => { window.torvalenModule = module; });
