# The MinGW-w64 runtime DLLs that Qt's DLLs load (the C++ and GCC runtimes, POSIX threads),
# as the posix compiler has them, and Windows paths of this machine's folders for Wine.

# The runtime DLLs, one path a line.
windows_runtime_dlls() {
  local dll
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    local found
    found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [ -f "$found" ] || { echo "windows_runtime: $dll not found (is g++-mingw-w64-x86-64-posix installed?)" >&2; return 1; }
    realpath "$found"
  done
}

# A path of this machine as Wine sees it through its Z: drive.
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

# The folders of the runtime DLLs, for WINEPATH.
windows_runtime_path() {
  local dlls folders=() dll
  dlls=$(windows_runtime_dlls) || return 1
  while IFS= read -r dll; do
    folders+=("$(windows_path "$(dirname "$dll")")")
  done <<<"$dlls"
  local IFS=';'
  printf '%s' "${folders[*]}"
}
