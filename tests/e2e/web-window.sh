# Sourced by the real-window tests of the web edition (after checks.sh, with `site`, `outdir`,
# `browser`, `profile` and `here` set): serves the site on this machine, opens it in the browser
# on the virtual display with no window manager (`chromium --app`, or Firefox ESR in kiosk mode)
# and finds the form's client area, for window.sh's clicks and keys. Sets `server` and `app`.
# Extra arguments for Chromium go in the array `chromium_args`.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$outdir/server.log" 2>&1 &
server=$!

. "$here/window.sh"

# Both put the page's top-left where the desktop window's menu bar would be, so that the client
# area stands where the layout puts it, in a 520 x 420 viewport with nothing of the browser's
# around it. Chromium draws no frame without a window manager.
open_chromium() {
  chromium --app="$1" --window-position=178,144 --window-size=520,420 \
           --no-sandbox --test-type --disable-gpu --disable-quic --no-first-run --disable-sync \
           --disable-background-networking --disable-component-update --user-data-dir="$profile" \
           ${chromium_args[@]+"${chromium_args[@]}"} \
           >"$outdir/program.log" 2>&1 &
  app=$!
  wait_for_window 200
}

# Firefox's kiosk mode shows no toolbars; its full screen needs a window manager, so the window
# keeps the size it opens with until xdotool places it. A fresh profile, with nothing that
# opens another tab, page, bar or panel, or asks the network on its own. The page is the only
# entry in the window's history, so Firefox too lets it close the window on E&xit, and ends.
open_firefox() {
  cat >"$profile/user.js" <<'PREFS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.shell.skipDefaultBrowserCheckOnFirstRun", true);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.startup.firstrunSkipsHomepage", true);
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("startup.homepage_override_url", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("browser.startup.upgradeDialog.enabled", false);
user_pref("browser.messaging-system.whatsNewPanel.enabled", false);
user_pref("browser.uitour.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.dataSubmissionPolicyBypassNotification", true);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.unified", false);
user_pref("toolkit.telemetry.archive.enabled", false);
user_pref("app.normandy.enabled", false);
user_pref("app.shield.optoutstudies.enabled", false);
user_pref("app.update.auto", false);
user_pref("app.update.disabledForTesting", true);
user_pref("extensions.update.enabled", false);
user_pref("browser.search.update", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.sessionstore.max_resumed_crashes", 0);
user_pref("browser.startup.page", 0);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.warnOnQuit", false);
user_pref("browser.translations.enable", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
PREFS
  # X11 even in a Wayland session; its caches in the profile, not in the home folder.
  GDK_BACKEND=x11 MOZ_CRASHREPORTER_DISABLE=1 XDG_CACHE_HOME="$profile/cache" \
    firefox-esr --new-instance -no-remote -profile "$profile" --kiosk "$1" >"$outdir/program.log" 2>&1 &
  app=$!
  # Its window's name is the page's title, then " — " and the browser's.
  local w=
  for _ in $(seq 200); do
    w=$(xdotool search --name "^$TITLE " 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] && xdotool windowmove "$w" 178 144 windowsize "$w" 520 420
}

start_program() {
  for _ in $(seq 50); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null && break; sleep 0.1; done
  "open_$browser" "http://127.0.0.1:$port/"
  # The window is named when the page's title arrives, its controls with the page; a click before
  # the program runs waits for it (runtime/web/early.js).
  local shot_start=$outdir/start.png corner= seen=
  for _ in $(seq 50); do
    import -window root "$shot_start"
    # The first pixel of a measure box's pale yellow: LARGO's inside top-left, 2 pixels into its
    # place (its border). The form is centred across the page: the same place twice running, once
    # the browser has laid the page out at the window's final size.
    corner=$(convert "$shot_start" -depth 8 txt:- | grep -m1 -i '#FFFFC0' | cut -d: -f1)
    [ -n "$corner" ] && [ "$corner" = "$seen" ] && break
    seen=$corner
    sleep 0.2
  done
  if [ -z "$corner" ]; then
    echo "FAIL: the page did not show its form (see $outdir/start.png)"
    exit 1
  fi
  local largo=(${place[LARGO]})
  cx=$((${corner%,*} - largo[0] - 2))
  cy=$((${corner#*,} - largo[1] - 2))
  menu_y=$((cy - 10))
  xdotool mousemove $((cx + 5)) $((cy + 5)); sleep "$PAUSE"
}
