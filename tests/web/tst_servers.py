#!/usr/bin/python3
"""The web zip served as its LEAME.txt says, by nginx, Apache httpd and Caddy, each from the
configuration the zip ships in servidores/, on 127.0.0.1: every file with the headers that
_headers lists, each once, and one Content-Type; in headless Chromium, the page offline after
the first visit; and the move to a newer release, unpacked into a folder of its own and switched
in by the server's reload, its files and its headers together.

The newer release is this one written again with another version and a changed style sheet,
so that its policy, which names the sheet by its hash, differs: served with the old release's
headers, its page would lose its style.

Each server runs in the foreground as this test's child, from a configuration written here
around the shipped part (as LEAME.txt shows it), with its pid, logs and temporary files in
WORK_DIR, and is ended by its pid.

Usage: tst_servers.py BUILD_DIR SOURCE_DIR PAGE_PARTS VERSION WORK_DIR BASE64_TOOL
  BUILD_DIR  the web build, whose cpack makes the zip
  PAGE_PARTS the parts of index.html that the page writer made (for the newer release)
  BASE64_TOOL the build's base64 writer, for the newer release's digests
  TORVALEN_TEST_PORTS=FIRST-LAST in the environment: the ports to use (else any free ones)
"""
import fnmatch
import http.client
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from need import need  # noqa: E402

need("/usr/sbin/nginx", "nginx", "/usr/sbin/apache2", "apache2", "/usr/bin/caddy", "caddy")
from browser import chromium  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

BUILD_DIR, SOURCE_DIR, PAGE_PARTS = (os.path.abspath(a) for a in sys.argv[1:4])
VERSION, WORK, BASE64 = sys.argv[4], os.path.abspath(sys.argv[5]), os.path.abspath(sys.argv[6])
NEXT = VERSION + ".1"  # a bug-fix release after this one
del sys.argv[1:7]
from serve_web import read_headers  # noqa: E402
import ports  # noqa: E402

CIRCLE_10 = ("Para el CIRCULO la superficie es: 79 m2, y el perímetro es: 31 ml, en base a las "
             "medidas indicadas en sus respectivos recuadros")
# The types that the servers' own tables give the files that _headers gives none.
TYPES = {".html": {"text/html"}, ".js": {"text/javascript", "application/javascript"}, ".png": {"image/png"},
         ".svg": {"image/svg+xml"}, ".ico": {"image/x-icon", "image/vnd.microsoft.icon"}, ".txt": {"text/plain"}}
RELEASES = {}  # version: folder


def cmake_script(script, **defs):
    subprocess.run(["cmake", *("-D%s=%s" % kv for kv in defs.items()), "-P", os.path.join(SOURCE_DIR, "runtime", "web", script)],
                   check=True, stdout=subprocess.DEVNULL)


def setUpModule():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    subprocess.run(["cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", os.path.join(WORK, "cpack")],
                   check=True, stdout=subprocess.DEVNULL)
    zip_path = os.path.join(WORK, "cpack", "torvalen-%s-web.zip" % VERSION)
    # As LEAME.txt says: each release whole, in a new folder named after it.
    old = os.path.join(WORK, "srv", VERSION)
    zipfile.ZipFile(zip_path).extractall(old)
    RELEASES[VERSION] = old

    # The next release, written as the build writes one: the page with the new version and a
    # changed style sheet, its _headers with the policy for it, the servers' configurations from
    # those, and its service worker from the files as they now are.
    new = os.path.join(WORK, "srv", NEXT)
    zipfile.ZipFile(zip_path).extractall(new)
    parts = os.path.join(WORK, "parts-" + NEXT)
    shutil.copytree(PAGE_PARTS, parts)
    with open(os.path.join(parts, "style.css"), "a", encoding="utf-8") as f:
        f.write("\n/* %s */\n" % NEXT)
    with open(os.path.join(old, "index.html"), encoding="utf-8") as f:
        face = re.search(r'<meta name="theme-color" content="([^"]+)">', f.read()).group(1)
    cmake_script("page.cmake", TEMPLATE=os.path.join(SOURCE_DIR, "runtime", "web", "index.html.in"), PARTS=parts,
                 OUTPUT=os.path.join(new, "index.html"), TORVALEN_PROGRAM_NAME="TORVALEN", TORVALEN_WEB_STEM="torvalen",
                 TORVALEN_VERSION_TEXT=NEXT,
                 TORVALEN_WEB_FACE=face, HEADERS_TEMPLATE=os.path.join(SOURCE_DIR, "runtime", "web", "_headers.in"),
                 HEADERS=os.path.join(new, "_headers"), BASE64=BASE64)
    cmake_script("server_configs.cmake", HEADERS=os.path.join(new, "_headers"),
                 OUTPUT_DIR=os.path.join(new, "servidores"), VERSION=NEXT)
    with open(os.path.join(old, "sw.js"), encoding="utf-8") as f:
        files = re.findall(r'^\s*\["([^"]+)", "sha256-', f.read(), re.M)
    cmake_script("service_worker.cmake", SITE=new, FILES=";".join(files), VERSION=NEXT,
                 TEMPLATE=os.path.join(SOURCE_DIR, "runtime", "web", "sw.js.in"), OUTPUT=os.path.join(new, "sw.js"),
                 BASE64=BASE64, TORVALEN_PROGRAM_NAME="TORVALEN", TORVALEN_WEB_STEM="torvalen")
    RELEASES[NEXT] = new
    assert policy(old) != policy(new), "the next release's policy is the same as this one's"


def policy(release):
    return dict(dict(read_headers(release))["/*"])["Content-Security-Policy"]


_ports = {}


def free_port(use):
    # One port for each use, kept for the whole run.
    if use not in _ports:
        _ports[use] = ports.free_port(_ports.values())
    return _ports[use]


def get(port, path):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        conn.request("GET", path)
        response = conn.getresponse()
        return response.status, response.msg, response.read()
    finally:
        conn.close()


class Server:
    """One server in the foreground, serving one release folder at a time from its shipped
    configuration."""
    name = None
    hides = ()  # the files it keeps to itself: its own configuration

    def __init__(self):
        self.dir = os.path.join(WORK, self.name)
        os.makedirs(self.dir, exist_ok=True)
        self.port = free_port(self.name)
        self.url = "http://127.0.0.1:%d/" % self.port
        self.conf = os.path.join(self.dir, "server.conf")
        self.proc = None

    def start(self, release):
        self.write(release)
        self.log = open(os.path.join(self.dir, "output.log"), "ab")
        self.proc = subprocess.Popen(self.command(), stdout=self.log, stderr=subprocess.STDOUT, env=self.env(),
                                     start_new_session=True)
        self.wait_serving(release)

    def switch(self, release):
        before = self.children()
        self.write(release)
        self.reload()
        self.wait_serving(release)
        # Until no process of the old configuration is left to answer: nginx keeps its old worker
        # accepting for a while after the new one serves, and Apache its old children.
        deadline = time.monotonic() + 30
        while before & self.children():
            if time.monotonic() > deadline:
                raise AssertionError("%s keeps its old processes %s\n%s" % (self.name, before & self.children(),
                                                                           self.logs()))
            time.sleep(0.05)

    def children(self):
        found = set()
        for name in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/stat" % name) as f:
                    stat = f.read()
            except OSError:  # ended meanwhile
                continue
            # The parent's id is the second field after the name, which may hold spaces.
            if int(stat.rsplit(")", 1)[1].split()[1]) == self.proc.pid:
                found.add(int(name))
        return found

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(30)
        if self.proc:
            self.log.close()
        self.proc = None

    def env(self):
        return os.environ

    def logs(self):
        text = ""
        for name in sorted(os.listdir(self.dir)):
            if name.endswith(".log"):
                with open(os.path.join(self.dir, name), errors="replace") as f:
                    text += "--- %s\n%s" % (name, f.read()[-3000:])
        return text

    def wait_serving(self, release):
        # Until the page it answers with is the release's.
        with open(os.path.join(release, "index.html"), "rb") as f:
            page = f.read()
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise AssertionError("%s ended with status %s\n%s" % (self.name, self.proc.returncode, self.logs()))
            try:
                if get(self.port, "/")[2] == page:
                    return
            except OSError:
                pass
            time.sleep(0.05)
        raise AssertionError("%s does not serve %s\n%s" % (self.name, release, self.logs()))

    def write(self, release):
        with open(self.conf, "w", encoding="utf-8") as f:
            f.write(self.config(release))


class Nginx(Server):
    name = "nginx"

    def config(self, release):
        temp = os.path.join(self.dir, "temp")
        os.makedirs(temp, exist_ok=True)
        return f"""# nginx for the test: Debian's http block, and the site's server block as LEAME.txt shows it.
pid {self.dir}/nginx.pid;
error_log {self.dir}/error.log;
worker_processes 1;
events {{ worker_connections 64; }}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log {self.dir}/access.log;
    client_body_temp_path {temp}/body;
    proxy_temp_path {temp}/proxy;
    fastcgi_temp_path {temp}/fastcgi;
    uwsgi_temp_path {temp}/uwsgi;
    scgi_temp_path {temp}/scgi;
    server {{
        listen 127.0.0.1:{self.port};
        root {release};
        include {release}/servidores/nginx.conf;
    }}
}}
"""

    def command(self):
        return ["/usr/sbin/nginx", "-p", self.dir, "-c", self.conf, "-e", os.path.join(self.dir, "error.log"),
                "-g", "daemon off;"]

    def reload(self):
        os.kill(self.proc.pid, signal.SIGHUP)


class Apache(Server):
    name = "apache"
    MODULES = "/usr/lib/apache2/modules"

    def config(self, release, modules=("mpm_event", "authz_core", "mime", "headers", "dir")):
        loads = "".join(f"LoadModule {m}_module {self.MODULES}/mod_{m}.so\n" for m in modules)
        # Run as root, its children serve as nobody, as Debian's serve as www-data.
        user = "User nobody\nGroup nogroup\n" if os.geteuid() == 0 else ""
        os.makedirs(os.path.join(self.dir, "run"), exist_ok=True)
        return f"""# Apache httpd for the test: the modules it needs, and the site's VirtualHost as LEAME.txt shows it.
ServerRoot {self.dir}
DefaultRuntimeDir {self.dir}/run
PidFile {self.dir}/apache.pid
ErrorLog {self.dir}/error.log
ServerName 127.0.0.1
Listen 127.0.0.1:{self.port}
{loads}{user}TypesConfig /etc/mime.types
DirectoryIndex index.html
<VirtualHost 127.0.0.1:{self.port}>
    DocumentRoot {release}
    <Directory {release}>
        Require all granted
    </Directory>
    Include {release}/servidores/apache.conf
</VirtualHost>
"""

    def command(self):
        return ["/usr/sbin/apache2", "-f", self.conf, "-DFOREGROUND"]

    def reload(self):
        os.kill(self.proc.pid, signal.SIGUSR1)  # graceful


class Caddy(Server):
    name = "caddy"
    hides = ("/servidores/caddy.conf",)

    def __init__(self):
        super().__init__()
        self.admin = "127.0.0.1:%d" % free_port(self.name + " admin")

    def config(self, release):
        return f"""# Caddy for the test: its admin endpoint on a port of the test's, and the site's block as LEAME.txt shows it.
{{
    admin {self.admin}
}}
http://127.0.0.1:{self.port} {{
    root * {release}
    file_server
    import {release}/servidores/caddy.conf
}}
"""

    def env(self):
        # Caddy's own files (certificates, autosaves) in the test's folder.
        return {**os.environ, "HOME": self.dir, "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
                "XDG_DATA_HOME": os.path.join(self.dir, "data")}

    def command(self):
        return ["/usr/bin/caddy", "run", "--config", self.conf, "--adapter", "caddyfile"]

    def reload(self):
        subprocess.run(["/usr/bin/caddy", "reload", "--config", self.conf, "--adapter", "caddyfile",
                        "--address", self.admin], check=True, env=self.env(), stdout=self.log, stderr=subprocess.STDOUT)


class ServerCase:
    """The tests, for each server (the subclasses)."""
    server_class = None

    def setUp(self):
        self.server = self.server_class()
        self.addCleanup(self.server.stop)

    def test_every_file_has_its_headers(self):
        for version, release in RELEASES.items():
            self.server.start(release)
            rules = read_headers(release)
            paths = sorted("/" + os.path.relpath(os.path.join(d, n), release)
                           for d, _, names in os.walk(release) for n in names)
            for path in ["/", *paths]:
                with self.subTest(release=version, path=path):
                    file = path if path != "/" else "/index.html"
                    status, headers, body = get(self.server.port, path)
                    if version == VERSION and path in ("/index.html", "/torvalen.wasm"):
                        # For whoever reads the log: what the server sends, as sent.
                        print("\n%s, GET %s: %d\n%s" % (self.server.name, path, status, str(headers).rstrip()))
                    expected = {name: value for pattern, pairs in rules if fnmatch.fnmatchcase(file, pattern)
                                for name, value in pairs}
                    types = headers.get_all("Content-Type") or []
                    if file in self.server.hides:
                        self.assertEqual(status, 404)
                    else:
                        self.assertEqual(status, 200)
                        with open(release + file, "rb") as f:
                            self.assertEqual(body, f.read(), "not the file as shipped")
                        # A type for every file of the page and every text; the servers' own files
                        # (_headers, servidores/) may go without one, never with two.
                        ext = os.path.splitext(file)[1]
                        if "Content-Type" in expected or ext in TYPES:
                            self.assertEqual(len(types), 1, types)
                            allowed = {expected["Content-Type"]} if "Content-Type" in expected else TYPES[ext]
                            self.assertIn(types[0].split(";")[0].strip(), allowed)
                        else:
                            self.assertLessEqual(len(types), 1, types)
                    expected.pop("Content-Type", None)
                    for name, value in expected.items():
                        self.assertEqual(headers.get_all(name), [value], name)
            with self.subTest(release=version, path="a file that is not there"):
                status, headers, _ = get(self.server.port, "/no-such-file.html")
                self.assertEqual(status, 404)
                for name, value in dict(rules)["/*"]:
                    self.assertEqual(headers.get_all(name), [value], name)
            self.server.stop()

    def assertKept(self, got, version):
        if not got.startswith("torvalen-%s-" % version):
            raise AssertionError("release %s %s\n%s" % (version, got, self.server.logs()))

    def test_offline_and_the_next_release(self):
        old, new = RELEASES[VERSION], RELEASES[NEXT]
        self.server.start(old)
        driver = chromium(os.path.join(self.server.dir, "profile"), lang="es-ES", logs=True)
        self.addCleanup(driver.quit)
        url = self.server.url

        def js_async(script, *args):
            return driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "(async () => {" + script + "})().then(done, e => done('error: ' + e));", *args)

        def open_page():
            driver.get(url)
            WebDriverWait(driver, 15).until(lambda d: d.execute_script(
                "return performance.getEntriesByName('torvalen-ready').length > 0"
                "       && document.activeElement !== document.body"))

        def shown():
            # The release the page is, whether its style sheet applies, and the program computing.
            about = driver.execute_script(
                "return [JSON.parse(document.querySelector('script[type=\"application/ld+json\"]').textContent)"
                "        .softwareVersion, getComputedStyle(document.querySelector('.menubar')).display]")
            box = driver.find_element(By.ID, "DIAMETRO")
            box.clear()
            box.send_keys("10")
            driver.find_element(By.ID, "CIRCULO").click()
            return about + [driver.execute_script("return document.getElementById('RESULTADO').value")]

        def kept(version):
            # Until the release's worker controls the page with that release's cache alone.
            driver.set_script_timeout(30)
            return js_async(
                "const r = await navigator.serviceWorker.getRegistration();"
                "if (r) await r.update().catch(() => {});"
                "for (let i = 0; i < 200; ++i) {"
                "  const keys = await caches.keys();"
                "  if (navigator.serviceWorker.controller && keys.length == 1 && keys[0].startsWith(arguments[0]))"
                "    return keys[0];"
                "  await new Promise(ok => setTimeout(ok, 100));"
                "}"
                "const w = x => x ? x.scriptURL.split('/').pop() + ' ' + x.state : 'none';"
                "return 'not kept: caches ' + (await caches.keys()).join(' ') + '; controller '"
                "       + w(navigator.serviceWorker.controller) + '; installing ' + w(r && r.installing)"
                "       + '; waiting ' + w(r && r.waiting) + '; active ' + w(r && r.active);",
                "torvalen-%s-" % version)

        def offline(yes):
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                                   {"offline": yes, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

        open_page()
        self.assertKept(kept(VERSION), VERSION)
        self.assertEqual(shown(), [VERSION, "flex", CIRCLE_10])
        self.assertEqual(driver.get_log("browser"), [])

        # The server gone and the browser offline: the first visit's release, whole.
        self.server.stop()
        offline(True)
        open_page()
        self.assertEqual(shown(), [VERSION, "flex", CIRCLE_10])

        # Back online, the next release switched in: the browser keeps it whole, and shows it with
        # its own headers; then offline again, the next release alone.
        offline(False)
        self.server.start(old)
        self.server.switch(new)
        open_page()
        driver.get_log("browser")
        self.assertKept(kept(NEXT), NEXT)
        open_page()
        self.assertEqual(shown(), [NEXT, "flex", CIRCLE_10])
        self.assertEqual(driver.get_log("browser"), [])
        self.server.stop()
        offline(True)
        open_page()
        self.assertEqual(shown(), [NEXT, "flex", CIRCLE_10])


class NginxTest(ServerCase, unittest.TestCase):
    server_class = Nginx


class ApacheTest(ServerCase, unittest.TestCase):
    server_class = Apache

    def test_refuses_to_start_without_mod_headers(self):
        # Rather than send the site without its policy.
        server = self.server
        with open(server.conf, "w", encoding="utf-8") as f:
            f.write(server.config(RELEASES[VERSION], modules=("mpm_event", "authz_core", "mime", "dir")))
        check = subprocess.run(["/usr/sbin/apache2", "-t", "-f", server.conf], capture_output=True, text=True)
        self.assertNotEqual(check.returncode, 0)
        self.assertIn("TORVALEN needs mod_headers", check.stdout + check.stderr)


class CaddyTest(ServerCase, unittest.TestCase):
    server_class = Caddy


if __name__ == "__main__":
    unittest.main(verbosity=2)
