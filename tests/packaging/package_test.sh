#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and runs the
# programs from there with a scratch home: they must find their data in the
# unpacked tree, write nothing inside it, and keep MvAt.ini and the sample
# projects in the home. Exit 77 (skipped) when the packaging tools are missing.
set -uo pipefail
BUILD=${1:?usage: package_test.sh BUILD_DIR}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (apt-get install dpkg-dev cmake)"
    exit 77
  fi
done
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/out" >"$SCRATCH/cpack.log" 2>&1 ||
  { cat "$SCRATCH/cpack.log"; fail "cpack"; }
DEB=$(ls "$SCRATCH"/out/mvatelier_*.deb 2>/dev/null | head -1)
[ -n "$DEB" ] || fail "no package in $SCRATCH/out"

# The dependencies come from the linked libraries.
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"
for lib in libqt6core6 libqt6widgets6 libqt6serialport6 libc6; do
  grep -q "$lib" <<<"$DEPENDS" || fail "Depends lacks $lib"
done

ROOT=$SCRATCH/root
dpkg-deb -x "$DEB" "$ROOT" || fail "dpkg-deb -x"
PF=$ROOT/usr/lib/mvatelier
for f in usr/bin/mvatelier usr/bin/mvat usr/bin/mvatc usr/bin/mvsim usr/bin/mvatls \
  usr/lib/mvatelier/installed usr/lib/mvatelier/targets/targets.dat usr/lib/mvatelier/MvAthelp.html \
  usr/lib/mvatelier/projects/standard/counter/counter.prj usr/lib/mvatelier/projects/standard/system/M31_V420.x \
  usr/share/applications/mvatelier.desktop usr/share/icons/hicolor/scalable/apps/mvatelier.svg \
  usr/share/mime/packages/mvatelier.xml usr/share/doc/mvatelier/copyright; do
  [ -e "$ROOT/$f" ] || fail "the package lacks /$f"
done
for p in mvatelier mvat mvatc mvsim mvatls; do
  zcat "$ROOT/usr/share/man/man1/$p.1.gz" | grep -q "^$p \\\\- " || fail "man page of $p"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ROOT/usr/share/applications/mvatelier.desktop" || fail "desktop-file-validate"
else
  echo "desktop-file-validate not installed: desktop entry not validated"
fi

snapshot() { (cd "$ROOT" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot >"$SCRATCH/before"

HOME_DIR=$SCRATCH/home
mkdir -p "$HOME_DIR"
run() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$HOME_DIR" QT_QPA_PLATFORM=offscreen "$@"; }

run "$ROOT/usr/bin/mvat" --help | grep -q "^usage: mvat" || fail "mvat --help"
run timeout 300 "$ROOT/usr/bin/mvatelier" /END >"$SCRATCH/mvatelier.log" 2>&1
status=$?
# Without an instrument the unattended run reports that and exits 1: both are fine.
[ "$status" -le 1 ] || { cat "$SCRATCH/mvatelier.log"; fail "mvatelier /END exited $status"; }
[ -f "$HOME_DIR/.config/mvatelier/MvAt.ini" ] || fail "MvAt.ini is not in the home's config folder"
SAMPLE=$HOME_DIR/MvAtelier/counter/counter.prj
[ -f "$SAMPLE" ] || fail "the sample projects were not copied to the home"
run "$ROOT/usr/bin/mvatc" "$SAMPLE" >"$SCRATCH/mvatc.log" 2>&1 || { cat "$SCRATCH/mvatc.log"; fail "mvatc on the sample"; }
[ -f "$HOME_DIR/MvAtelier/counter/counter.obc" ] || fail "mvatc wrote no object file beside the sample"
run timeout 60 "$ROOT/usr/bin/mvat" --port sim:1 flash ls >"$SCRATCH/flash.log" 2>&1 ||
  { cat "$SCRATCH/flash.log"; fail "mvat flash ls on sim:1"; }
[ -d "$HOME_DIR/.local/share/mvatelier/sim/1" ] || fail "the simulator's state is not in the home's data folder"
run "$ROOT/usr/bin/mvat" sim stop | grep -q "^Stopped the simulated instrument in $HOME_DIR/.local/share/mvatelier/sim/1 " ||
  fail "mvat sim stop did not end the simulator that stays on"

snapshot >"$SCRATCH/after"
if ! diff -u "$SCRATCH/before" "$SCRATCH/after"; then
  fail "something was written inside the unpacked tree"
fi
echo "OK: $(basename "$DEB")"
