# Sourced by the scripts that try the project on a clean Debian 12: makes a fresh bookworm
# system (debootstrap, minimal variant) in a folder and runs commands in it through chroot.
#
#   . scripts/lib/debian12-root.sh
#   debian12_root DIR [MIRROR]   a fresh copy of the base system in DIR (the downloaded base is
#                                kept in DIR.base, so each call starts from an untouched copy)
#   in_root COMMAND...           runs COMMAND in DIR as root, with a clean environment
# Needs root (debootstrap, mount and chroot), through sudo when not root already. The mounts
# are undone when the sourcing script exits.

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# The mirror this machine installs from (deb822 sources, then the one-line form).
debian12_mirror() {
  local m
  m=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -v security | head -n1 || true)
  [ -z "$m" ] && m=$(grep -hs '^deb ' /etc/apt/sources.list | awk '$3 ~ /^bookworm$/ {print $2}' | head -n1 || true)
  echo "${m:-http://deb.debian.org/debian}"
}

debian12_unmount() {
  [ -n "${DEBIAN12_ROOT:-}" ] || return 0
  $SUDO umount "$DEBIAN12_ROOT/proc" 2>/dev/null || true
  $SUDO umount -R "$DEBIAN12_ROOT/dev" 2>/dev/null || true
}

debian12_root() {
  DEBIAN12_ROOT=$1
  local mirror=${2:-$(debian12_mirror)}
  if ! command -v debootstrap >/dev/null; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq debootstrap >/dev/null
  fi
  local base="$DEBIAN12_ROOT.base"
  if [ ! -x "$base/usr/bin/apt-get" ]; then
    echo "a Debian 12 base system from $mirror into $base"
    $SUDO rm -rf "$base"
    $SUDO debootstrap --variant=minbase bookworm "$base" "$mirror" >/dev/null
  fi
  # A fresh copy each time: nothing of a previous try is left in it.
  trap debian12_unmount EXIT
  debian12_unmount
  $SUDO rm -rf "$DEBIAN12_ROOT"
  $SUDO cp -a "$base" "$DEBIAN12_ROOT"
  $SUDO mount -t proc proc "$DEBIAN12_ROOT/proc"
  $SUDO mount --rbind /dev "$DEBIAN12_ROOT/dev"
  $SUDO cp /etc/resolv.conf "$DEBIAN12_ROOT/etc/resolv.conf"
}

in_root() {
  $SUDO chroot "$DEBIAN12_ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb "$@"
}
