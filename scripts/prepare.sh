# Shared by run.sh and test.sh: install missing Debian packages, then configure and build.

HALCREST_PACKAGES=(
  cmake ninja-build g++ pkg-config locales
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libenet-dev
  libsdl2-dev libopenal-dev libsndfile1-dev
)

install_missing_packages() {
  local missing=()
  for package in "${HALCREST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# prepare_build DIR BUILD_TYPE
prepare_build() {
  install_missing_packages
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" >/dev/null
  cmake --build "$1" -j "$(nproc)"
}

# A locale with a decimal comma, so the tests of locale-independent number formatting run; made only where we may.
ensure_decimal_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  [ "$(id -u)" -eq 0 ] || return 0
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "Could not make the de_DE.UTF-8 locale; its test will skip."
}
