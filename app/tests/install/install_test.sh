#!/usr/bin/env bash
# Installs a build into a temporary prefix, as a user or a packager does, checks what lands
# where, builds programs of others against the libraries from the prefix alone (CMake packages
# and pkg-config; consumer/), and starts the installed program on a private X server: it opens a
# recording and lists the simulated camera's family, from its own folders alone.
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
  share/mime/packages/reelmark.xml share/icons/hicolor/48x48/apps/reelmark.png \
  include/colorlib/Tintora.h include/sensorres/SensorResource.h include/lutcontrol/Levora.h \
  lib/cmake/Tintora/TintoraConfig.cmake lib/cmake/Sondrel/SondrelConfig.cmake \
  lib/cmake/Levora/LevoraConfig.cmake lib/pkgconfig/tintora.pc lib/pkgconfig/sondrel.pc; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
# Only the public headers: the libraries' inner ones stay in the source tree.
headers=$(cd "$prefix/include" && find . -type f | sort | tr '\n' ' ')
[ "$headers" = "./colorlib/Tintora.h ./lutcontrol/Levora.h ./sensorres/SensorResource.h " ] ||
  fail "installed headers: $headers"

# The linked libraries carry their interface version in the SONAME, and the name it gives is
# installed beside them.
for lib in Tintora:2 Sondrel:'[0-9]+'; do
  name=${lib%%:*}
  soname=$(readelf -d "$prefix/lib/lib$name.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
  echo "$soname" | grep -Eqx "lib$name\.so\.${lib#*:}" || fail "lib$name.so has the SONAME '$soname'"
  [ -f "$prefix/lib/$soname" ] || fail "$soname was not installed"
done
[ "$(readlink -f "$prefix/lib/libTintora.so")" = "$prefix/lib/libTintora.so.2.20" ] ||
  fail "libTintora.so does not lead to libTintora.so.2.20"

grep -qx "Exec=\"$prefix/bin/reelmark\" %f" "$prefix/share/applications/reelmark.desktop" ||
  fail "the desktop entry does not start the installed program"
desktop-file-validate "$prefix/share/applications/reelmark.desktop" || fail "invalid desktop entry"
# The installed program must not lean on the build folder.
if ldd "$prefix/bin/reelmark" | grep -F "$build/"; then
  fail "the installed program loads libraries from the build folder"
fi

# Programs of others, built with the build's compiler: a sanitized library needs its runtime
# loaded first, so they take the build's sanitizer flags as well. Levora's objects are of the
# module's own classes, which the type check of member calls (vptr) cannot relate to the
# interfaces a program declares: the binary layout is the contract, so that check stays off.
cache="$build/CMakeCache.txt"
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
flags=""
if grep -qx 'RM_SANITIZE:BOOL=ON' "$cache"; then
  flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer"
fi
cp -r "$here/consumer" "$work/consumer"
consumers="$work/consumers"
mkdir -p "$consumers/pkgconfig"
run() {
  "$@" >"$work/run.log" 2>&1 || {
    cat "$work/run.log" >&2
    fail "$*"
  }
}

# With CMake: find_package from CMAKE_PREFIX_PATH only.
run cmake -S "$work/consumer" -B "$consumers/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags"
for package in Tintora Sondrel Levora; do
  grep -qx "${package}_DIR:PATH=$prefix/lib/cmake/$package" "$consumers/cmake/CMakeCache.txt" ||
    fail "$package was not found in the prefix"
done
run cmake --build "$consumers/cmake"

# With pkg-config: knowing only the prefix's .pc files.
pc() { PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" pkg-config "$@"; }
[ "$(pc --modversion tintora)" = 2.20 ] || fail "tintora.pc gives the version $(pc --modversion tintora)"
for lib in tintora:TintoraConsumer sondrel:SondrelConsumer; do
  name=${lib%%:*}
  # shellcheck disable=SC2046,SC2086
  run "$cxx" -std=c++17 $flags "$work/consumer/${lib#*:}.cpp" \
    -o "$consumers/pkgconfig/${name}_consumer" \
    $(pc --cflags --libs "$name") -Wl,-rpath,"$(pc --variable=libdir "$name")"
done

for program in cmake/tintora_consumer cmake/sondrel_consumer pkgconfig/tintora_consumer \
  pkgconfig/sondrel_consumer; do
  run "$consumers/$program"
done
run env REELMARK_REGISTRY_DIR="$work/consumer-registry" "$consumers/cmake/levora_consumer"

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
