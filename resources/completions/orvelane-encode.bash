# SPDX-License-Identifier: MIT
# bash completion for orvelane-encode
_orvelane_encode() {
  local cur prev i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      compopt -o filenames 2>/dev/null
      return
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
  case $prev in
    --disc)
      mapfile -t COMPREPLY < <(compgen -W 'dvd dvd-dl bd bd-dl bd-xl bd-ql' -- "$cur")
      return
      ;;
    --container)
      mapfile -t COMPREPLY < <(compgen -W 'mkv mp4 ts m2ts vob' -- "$cur")
      return
      ;;
    --map)
      mapfile -t COMPREPLY < <(compgen -W 'a s a:0 a:1 s:0 s:1' -- "$cur")
      return
      ;;
    --preset)
      mapfile -t COMPREPLY < <(compgen -W 'ultrafast superfast veryfast faster fast medium slow
        slower veryslow placebo' -- "$cur")
      return
      ;;
    -o | --output)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      compopt -o filenames 2>/dev/null
      return
      ;;
    --credits-length | --credits-bitrate | --min-video)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--disc --container --map --credits-length
      --credits-bitrate --min-video --split --output --force --preset --dry-run --quiet --help
      --version --' -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  compopt -o filenames 2>/dev/null
}
complete -F _orvelane_encode orvelane-encode
