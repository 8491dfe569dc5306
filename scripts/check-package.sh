#!/usr/bin/env bash
# Checks the built Debian package as a distribution would: the desktop entry and the AppStream
# metainfo validate, lintian finds no errors, and the programs unpacked into a scratch root find
# their content there (not in this source tree) and play.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=${1:-build/package}
deb=$(ls -1 "$build"/taxigame_*.deb | tail -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

echo "check-package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Depends\|Recommends\|Installed-Size\):/  \1:/p'
dpkg -x "$deb" "$root/fs"

desktop-file-validate "$root"/fs/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/fs/usr/share/metainfo/*.metainfo.xml

# Errors fail the check; warnings are printed (the ones kept are listed in docs/packaging.md).
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
[ -n "$lintian_out" ] && echo "$lintian_out"
if echo "$lintian_out" | grep -q '^E: '; then
  echo "check-package: lintian reports errors" >&2
  exit 1
fi

# Run from the unpacked files in a place far from the source tree, with fresh XDG folders.
export HOME="$root/home" XDG_DATA_HOME="$root/home/data" XDG_CONFIG_HOME="$root/home/config" XDG_STATE_HOME="$root/home/state"
unset TAXIGAME_CONTENT_DIR TAXIGAME_DATA_DIR
mkdir -p "$HOME"
cd "$root"
version=$("$root"/fs/usr/games/taxigame --version)
echo "check-package: $version"
[[ "$version" == "taxigame "* ]] || { echo "check-package: taxigame --version printed '$version'" >&2; exit 1; }
if ! "$root"/fs/usr/games/taxigame-sim play --mode career --level 1 > "$root/play.txt"; then
  tail -n 20 "$root/play.txt" >&2
  echo "check-package: the installed taxigame-sim did not win career level 1" >&2
  exit 1
fi
tail -n 1 "$root/play.txt"
zcat "$root"/fs/usr/share/man/man6/taxigame.6.gz | grep -q 'training:N' || { echo "check-package: taxigame(6) lacks its options" >&2; exit 1; }
echo "check-package: ok"
