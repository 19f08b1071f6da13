#!/usr/bin/env bash
# Installs what building, running and testing TORVALEN need, on Debian 12, as root.
# Does nothing when everything is there already. With --list, only prints the packages.
# Every command that a test, a script, a build step or a benchmark calls comes from one of
# these packages (or what they depend on) or from Debian's base system: the test
# deps_cover_tools checks it.
set -euo pipefail

packages=(
  g++ cmake ninja-build qt6-base-dev           # build
  qt6-translations-l10n fonts-liberation       # Spanish Qt texts; metric-compatible Times New Roman and Arial
  xvfb xdotool xclip x11-utils imagemagick       # a virtual display, driving it and looking at it
  locales                                      # a Spanish process locale for the tests
  desktop-file-utils appstream                 # validating the desktop entry and the AppStream data
  dpkg-dev file lintian                        # the package's dependencies from the program (CPack); checking it as Debian would
  dbus-daemon at-spi2-core                     # a D-Bus session with the accessibility bus, as screen readers use
  gir1.2-atspi-2.0 python3-gi                  # walking that bus as a screen reader does
  orca speech-dispatcher                       # a real screen reader, its speech logged, in the real-window tests
  speech-dispatcher-espeak-ng espeak-ng        # its voice: without a speech module it waits at its first word
  qt6ct                                        # a desktop's own colours and font, as a dark desktop sets them
  libfontconfig-dev                            # the run time starts fontconfig early
  libbenchmark-dev libxcb1-dev                 # micro-benchmarks; the start-up probe's X client
  g++-mingw-w64-x86-64 wine                    # torvalen.exe, cross-built and tested under Wine
  doctest-dev                                  # the plain C++ tests' framework, header-only
  libfast-float-dev libfmt-dev                 # reading and writing numbers in every build, header-only
  nsis                                         # the Windows installer, which cpack makes with makensis
  icoutils                                     # wrestool: reading the installer's manifest back
  emscripten                                   # the web edition: C++ to WebAssembly, with node for its tests
  chromium chromium-driver python3-selenium    # the page's tests in headless Chromium, with real key and mouse events
  python3-pil                                  # reading their screenshots
  firefox-esr                                  # the real-window scenarios on the page in a second browser engine
  npm                                          # installing the web audits below (Debian's node has no npm of its own)
  nginx apache2 caddy                          # serving the web zip from the configurations it ships, in its tests
  ${TORVALEN_EXTRA_PACKAGES:-}
)

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# What is installed, and what installed packages provide: a Node.js from elsewhere brings its
# own npm, and installing Debian's over it would conflict with it.
present=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 ~ /^ii/ { print $2; n = split($3, p, /, */); for (i = 1; i <= n; i++) { sub(/ .*/, "", p[i]); print p[i] } }' |
  tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ "$present" == *" $p "* ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The conversions are tested under a Spanish process locale as well.
if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO localedef -i es_ES -f UTF-8 es_ES.UTF-8 || echo "note: could not generate es_ES.UTF-8"
fi

# The web edition's audits, Lighthouse and axe-core, which Debian lacks: from the npm registry,
# at the versions that the lock file pins, into the audits' own folder.
audit=$(cd "$(dirname "$0")/../tests/web/audit" && pwd)
if ! cmp -s "$audit/package-lock.json" "$audit/node_modules/.torvalen-lock" 2>/dev/null; then
  echo "Installing the web audits' npm packages (Lighthouse, axe-core)"
  . "$(dirname "$0")/need.sh"
  need npm npm
  (cd "$audit" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$audit/package-lock.json" "$audit/node_modules/.torvalen-lock"
fi
