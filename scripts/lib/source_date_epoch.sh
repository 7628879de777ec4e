# SPDX-License-Identifier: MIT
# The time every date in the packages is, in seconds since 1970: SOURCE_DATE_EPOCH when it is set;
# otherwise the commit's; in a release tarball, without git, noon UTC on the day of CHANGELOG.md's
# latest release. Source it and call source_date_epoch in the source folder.
source_date_epoch() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
    git log -1 --format=%ct
  else
    local released
    released=$(sed -n 's/^## [0-9.]* (\([0-9]*-[0-9]*-[0-9]*\))$/\1/p' CHANGELOG.md | head -n 1)
    [ -n "$released" ] || { echo "CHANGELOG.md names no release date" >&2; return 1; }
    date -u -d "$released 12:00:00" +%s
  fi
}
