# Installs the Debian packages named as arguments, but only those not installed yet,
# so a second run installs nothing.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and testing need (locales: the definitions a test makes a decimal-comma locale from).
BUILD_PACKAGES=(cmake ninja-build g++ make pkg-config libgtest-dev googletest nlohmann-json3-dev libxxhash-dev libcli11-dev qt6-base-dev libgl-dev fonts-dejavu-core locales)
# What makes a rebuild of the tests quick: the compiler cache (the build uses it when installed).
CACHE_PACKAGES=(ccache)
