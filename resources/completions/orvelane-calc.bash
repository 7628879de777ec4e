# SPDX-License-Identifier: MIT
# bash completion for orvelane-calc
_orvelane_calc() {
  local cur prev i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  # After "--" every word is a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      compopt -o filenames 2>/dev/null
      return
    fi
  done
  # "--disc=b": bash splits the word at "=" (COMP_WORDBREAKS), or keeps it whole without it.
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
    --map)
      mapfile -t COMPREPLY < <(compgen -W 'a s a:0 a:1 s:0 s:1' -- "$cur")
      return
      ;;
    --container)
      mapfile -t COMPREPLY < <(compgen -W 'mkv mp4 ts m2ts vob' -- "$cur")
      return
      ;;
    --audio | --credits-bitrate | --overhead | --running-time | --credits-start | --credits-length | \
      --min-video | --decimal-separator | --frame-rate)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--disc --running-time --audio --credits-start
      --credits-length --credits-bitrate --overhead --container --frame-rate --map --min-video --split --check --integer
      --explain
      --json
      --decimal-separator --as-typed --help --version --' -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  compopt -o filenames 2>/dev/null
}
complete -F _orvelane_calc orvelane-calc
