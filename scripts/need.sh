# Sourced: need TOOL PACKAGE [TOOL PACKAGE...] ends the script with status 1 when a tool is
# missing, naming the Debian package that brings it (scripts/deps.sh installs each of them).
# A check that cannot run fails; it never passes by skipping.
need() {
  local missing=0
  while [ $# -ge 2 ]; do
    if ! command -v "$1" >/dev/null 2>&1; then
      echo "FAIL: $1 is missing: it comes with the Debian package $2, which scripts/deps.sh installs" >&2
      missing=1
    fi
    shift 2
  done
  [ "$missing" -eq 0 ] || exit 1
}
