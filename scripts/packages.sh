# Installs the Debian packages the project needs, only those missing, and fetches those the tests
# unpack; sourced by run.sh and test.sh.

# Packages to build, package and run the Linux program (CPack's Debian package needs dpkg-dev
# and file to find the libraries it depends on; the Qt back end watches its X connection through
# XCB and asks the Wayland compositor for its outputs' scales; the start-up benchmark's probe
# needs the X DAMAGE library; the tests put input in through Qt's window system interface, whose
# header is among Qt's private ones; the start's check of the session and accessibility buses
# speaks D-Bus through libsystemd's sd-bus, which connects and calls without blocking).
BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev libasound2-dev
  libfontconfig-dev fonts-ipafont-gothic libgtest-dev libgmock-dev googletest libbenchmark-dev
  dpkg-dev file libxcb1-dev libx11-dev libxdamage-dev libwayland-dev libsystemd-dev"

# Packages for the whole test suite: sanitizers and fuzzing, the Windows build and its installer
# under Wine, the end-to-end tests under a virtual screen with the accessibility bus (also under
# a Wayland compositor with XWayland, under GNOME Shell and KWin headless, in a dark GTK theme,
# and with KDE's own desktop portal, whose Qt 5 follows KDE's colour schemes through
# plasma-integration), sound measurement, the sound servers the tone is tested on (PipeWire's own
# ALSA plugin conflicts with PulseAudio, so its test unpacks it into the build tree), the locale
# sources the tests generate their locales from, the checks of the packages (devscripts for
# hardening-check), the format and clang-tidy checks, and the screen reader (Orca, speaking
# through speech-dispatcher and espeak-ng) that the accessibility test listens to, and procps,
# whose pgrep finds another Orca of the user's, beside which Orca does not start; xclip reads
# what the program copied to the X clipboard and primary selection.
TEST_PACKAGES="clang libclang-rt-14-dev g++-mingw-w64-i686-posix nsis wine wine32:i386 xvfb
  xauth xdotool x11-utils imagemagick openbox dbus dbus-x11 at-spi2-core python3-pyatspi
  python3-gi sox alsa-utils hyperfine desktop-file-utils appstream lintian unzip clang-format
  clang-tidy locales weston xwayland qt6-wayland qt6-gtk-platformtheme pulseaudio pulseaudio-utils
  libasound2-plugins pipewire pipewire-bin wireplumber devscripts orca speech-dispatcher
  speech-dispatcher-espeak-ng espeak-ng gnome-shell kwin-wayland xdg-desktop-portal
  xdg-desktop-portal-kde plasma-integration fuse3 xclip procps"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "Installing packages needs root: run this as root or install sudo." >&2
    return 1
  fi
}

install_packages() {
  missing=""
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
  done
  [ -n "$missing" ] || return 0
  case "$missing" in
    *:i386*)
      if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "Adding the i386 architecture, for 32-bit Wine."
        as_root dpkg --add-architecture i386
      fi
      ;;
  esac
  echo "Installing:$missing"
  as_root apt-get update -q
  # shellcheck disable=SC2086 # one word per package
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Where fetch_test_packages keeps packages that the tests unpack rather than install, and where
# the build tells the tests to look for them.
TEST_PACKAGE_DIR="build/packages"

# Fetches PipeWire's ALSA plugin, of the installed PipeWire's version, into TEST_PACKAGE_DIR: it
# conflicts with PulseAudio, so its tone test unpacks it into the build tree. Done here, before
# the tests, so that the tests never reach the network.
fetch_test_packages() {
  local version name
  version=$(dpkg-query -W -f='${Version}' libpipewire-0.3-0) || return 1
  name="pipewire-alsa_${version//:/%3a}_"
  mkdir -p "$TEST_PACKAGE_DIR" || return 1
  if compgen -G "$TEST_PACKAGE_DIR/$name*.deb" >/dev/null; then
    return 0
  fi
  echo "Fetching pipewire-alsa $version for the tone tests."
  # On a fresh machine there are no package lists yet: read them, then try once more.
  (cd "$TEST_PACKAGE_DIR" && apt-get download -q "pipewire-alsa=$version") ||
    { as_root apt-get update -q && (cd "$TEST_PACKAGE_DIR" && apt-get download -q "pipewire-alsa=$version"); }
}
