# SPDX-License-Identifier: MIT
# Unpacks a Debian source package, Debian's patches applied. The source entries come from the
# machine's own apt sources, in an apt state of its own that leaves the system's alone, so no host
# is named here. Source it and call: debian_source PACKAGE VERSION FOLDER
debian_source() {
  local package=$1 version=$2 folder
  folder=$(realpath -m "$3")
  local state
  state=$(mktemp -d)
  mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial" "$state/download"

  # Each enabled source of binary packages, as a source of source packages.
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$state/parts/$(basename "$file")"
  done
  : >"$state/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    { grep -E '^deb ' "$file" || true; } | sed 's/^deb /deb-src /' >>"$state/sources.list"
  done

  local apt=(apt-get -q -o Dir::Etc::SourceList="$state/sources.list"
             -o Dir::Etc::SourceParts="$state/parts" -o Dir::State::Lists="$state/lists"
             -o Dir::Cache="$state/cache")
  if ! "${apt[@]}" update >"$state/update.log" 2>&1; then
    cat "$state/update.log" >&2
    rm -rf "$state"
    return 1
  fi
  if ! (cd "$state/download" && "${apt[@]}" source --download-only "$package=$version") \
    >"$state/source.log" 2>&1; then
    cat "$state/source.log" >&2
    rm -rf "$state"
    return 1
  fi
  rm -rf "$folder"
  dpkg-source --no-check -x "$state/download/${package}_"*.dsc "$folder" >/dev/null
  rm -rf "$state"
}
