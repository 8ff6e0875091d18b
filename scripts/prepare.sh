# Shared by run.sh and test.sh: install missing Debian packages, then configure and build.

HALCREST_PACKAGES=(
  cmake ninja-build g++ pkg-config locales
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libenet-dev
  libpng-dev libtinygltf-dev libstb-dev fonts-dejavu-core
  libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev
  libopenal-dev libsndfile1-dev
  clang libclang-rt-14-dev
)

# How long an install waits for another package manager (apt, dpkg, unattended upgrades) to let go of its lock.
HALCREST_PACKAGE_LOCK_WAIT_SECONDS=${HALCREST_PACKAGE_LOCK_WAIT_SECONDS:-600}

# apt-get ARGS, waiting while another package manager holds its lock, up to the time above.
apt_get_waiting_for_lock() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local deadline=$((SECONDS + HALCREST_PACKAGE_LOCK_WAIT_SECONDS))
  local said_waiting=""
  local output
  while true; do
    if output=$(DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@" 2>&1); then
      [ -n "$output" ] && echo "$output"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' <<<"$output"; then
      echo "$output" >&2
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$output" >&2
      echo "Gave up after ${HALCREST_PACKAGE_LOCK_WAIT_SECONDS} s: another package manager still holds its lock." \
        "Run this again when it has finished (HALCREST_PACKAGE_LOCK_WAIT_SECONDS sets the wait)." >&2
      return 1
    fi
    if [ -z "$said_waiting" ]; then
      echo "Another package manager holds its lock; waiting up to ${HALCREST_PACKAGE_LOCK_WAIT_SECONDS} s for it."
      said_waiting=yes
    fi
    sleep 5
  done
}

install_missing_packages() {
  local missing=()
  for package in "${HALCREST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  apt_get_waiting_for_lock update -qq
  apt_get_waiting_for_lock install -y -qq --no-install-recommends "${missing[@]}"
}

# prepare_build DIR BUILD_TYPE [CMAKE_OPTION...]
prepare_build() {
  local dir=$1 build_type=$2
  shift 2
  install_missing_packages
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# The sanitizers' run-time settings: the first report stops the process (failing its test), leaks are reported
# at exit, and each report carries its stack.
use_sanitizer_options() {
  local asan="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1"
  export ASAN_OPTIONS="$asan:check_initialization_order=1:strict_init_order=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
}

# A locale with a decimal comma, so the tests of locale-independent number formatting run; made only where we may.
ensure_decimal_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  [ "$(id -u)" -eq 0 ] || return 0
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "Could not make the de_DE.UTF-8 locale; its test will skip."
}
