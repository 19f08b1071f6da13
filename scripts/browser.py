"""Debian's Chromium under chromedriver, started one way for every test and benchmark of the web
edition: headless, with a profile of its own, and none of the background connections that this
machine's closed network refuses many at a time.

    from browser import chromium
    driver = chromium(profile_dir, lang="es-ES", logs=True)
"""
from need import need, need_modules

need_modules("selenium", "python3-selenium")
need("/usr/bin/chromium", "chromium", "/usr/bin/chromedriver", "chromium-driver")

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

# What every start passes; Lighthouse takes the same list for the Chromium it starts itself.
FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--test-type"]


def chromium(profile, *, size=(800, 600), lang=None, logs=False, extra=()):
    """A new browser with its profile in the folder given; the caller quits it.

    lang sets the browser's language (the page's Spanish texts are the same in any); logs keeps
    the console and the network's log for get_log("browser") and get_log("performance")."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    flags = [*FLAGS, "--window-size=%d,%d" % size, "--user-data-dir=" + profile, *extra]
    if lang:
        flags.append("--lang=" + lang)
    for flag in flags:
        options.add_argument(flag)
    if logs:
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return webdriver.Chrome(options=options, service=Service(executable_path="/usr/bin/chromedriver"))
