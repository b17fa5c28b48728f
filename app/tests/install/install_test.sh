#!/usr/bin/env bash
# Installs a build into a temporary prefix, as a user or a packager does, checks what lands
# where, and starts the installed program on a private X server: it opens a recording and
# lists the simulated camera's family, from its own folders alone.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --install "$build" --prefix "$prefix" --component simulated-driver >/dev/null

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for file in bin/reelmark lib/libTintora.so lib/libSondrel.so lib/reelmark/libLevora.so \
  lib/reelmark/drivers/libReelmarkSimDriver.so share/applications/reelmark.desktop \
  share/mime/packages/reelmark.xml share/icons/hicolor/48x48/apps/reelmark.png; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
grep -qx "Exec=\"$prefix/bin/reelmark\" %f" "$prefix/share/applications/reelmark.desktop" ||
  fail "the desktop entry does not start the installed program"
desktop-file-validate "$prefix/share/applications/reelmark.desktop" || fail "invalid desktop entry"
# The installed program must not lean on the build folder.
if ldd "$prefix/bin/reelmark" | grep -F "$build/"; then
  fail "the installed program loads libraries from the build folder"
fi

# A user of the installed program: a home, registry and desktop folders of its own.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/app/sample.raw" "$work/take.raw"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  REELMARK_REGISTRY_DIR="$work/registry" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset REELMARK_DRIVER_PATH QT_QPA_PLATFORM
cd "$work"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$here/installed_program.py" "$prefix/bin/reelmark" "$work/take.raw"
