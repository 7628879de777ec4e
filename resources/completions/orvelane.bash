# SPDX-License-Identifier: MIT
# bash completion for orvelane-calc and orvelane-encode: one file, installed under each name.

# The word being completed (cur) and the option before it (prev), as typed: bash splits
# "--disc=b" at "=" (COMP_WORDBREAKS), or keeps it whole without it. After "--" every word is a
# file: COMPREPLY holds them, and it returns 1.
_orvelane_words() {
  local i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _orvelane_files
      return 1
    fi
  done
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  fi
}

_orvelane_files() {
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  compopt -o filenames 2>/dev/null
}

# The values both programs take alike; returns 1 for an option that is not one of them.
_orvelane_values() {
  case $prev in
    --disc)
      mapfile -t COMPREPLY < <(compgen -W 'dvd dvd-dl bd bd-dl bd-xl bd-ql dvd-r dvd-rw dvd+r dvd+rw dvd-r-dl dvd+r-dl bd-r bd-re bd-r-dl bd-re-dl bd-r-tl bd-re-tl bd-r-ql cd-r-74 cd-r-80' -- "$cur")
      ;;
    --map)
      mapfile -t COMPREPLY < <(compgen -W 'a s a:0 a:1 s:0 s:1' -- "$cur")
      ;;
    --container)
      mapfile -t COMPREPLY < <(compgen -W 'mkv mp4 ts m2ts vob' -- "$cur")
      ;;
    --audio-codec)
      mapfile -t COMPREPLY < <(compgen -W 'ac3 aac copy' -- "$cur")
      ;;
    --disc-format)
      mapfile -t COMPREPLY < <(compgen -W 'files dvd-video blu-ray data' -- "$cur")
      ;;
    --credits-bitrate | --credits-length | --min-video | --audio-bitrate | --jobs)
      COMPREPLY=()
      ;;
    *)
      return 1
      ;;
  esac
}

_orvelane_calc() {
  local cur prev
  _orvelane_words || return
  _orvelane_values && return
  case $prev in
    --audio | --overhead | --running-time | --credits-start | --decimal-separator | --frame-rate | --asked)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--disc --running-time --audio --credits-start
      --credits-length --credits-bitrate --overhead --container --disc-format --frame-rate --map
      --min-video --audio-codec --audio-bitrate --split --check --asked --integer --explain --json
      --decimal-separator --as-typed --help --version
      --' -- "$cur")
    return
  fi
  _orvelane_files
}

_orvelane_encode() {
  local cur prev
  _orvelane_words || return
  _orvelane_values && return
  case $prev in
    --preset)
      mapfile -t COMPREPLY < <(compgen -W 'ultrafast superfast veryfast faster fast medium slow
        slower veryslow placebo' -- "$cur")
      return
      ;;
    --scale)
      mapfile -t COMPREPLY < <(compgen -W 'auto source' -- "$cur")
      return
      ;;
    --crop)
      mapfile -t COMPREPLY < <(compgen -W 'none auto' -- "$cur")
      return
      ;;
    --deinterlace)
      mapfile -t COMPREPLY < <(compgen -W 'auto on off' -- "$cur")
      return
      ;;
    -o | --output)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      compopt -o filenames 2>/dev/null
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--disc --container --disc-format --map --credits-length
      --credits-bitrate --min-video --audio-codec --audio-bitrate --split --output --force --preset
      --scale --crop --deinterlace --jobs --dry-run --quiet --frame-rate-change --help
      --version --' -- "$cur")
    return
  fi
  _orvelane_files
}

complete -F _orvelane_calc orvelane-calc
complete -F _orvelane_encode orvelane-encode
