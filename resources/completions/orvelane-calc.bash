# SPDX-License-Identifier: MIT
# bash completion for orvelane-calc
_orvelane_calc() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --disc)
      mapfile -t COMPREPLY < <(compgen -W 'dvd dvd-dl bd bd-dl bd-xl bd-ql' -- "$cur")
      return
      ;;
    --audio | --credits-bitrate | --overhead | --running-time | --credits-start | --decimal-separator)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--disc --running-time --audio --credits-start
      --credits-bitrate --overhead --integer --explain --json --decimal-separator --as-typed
      --help --version' -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  compopt -o filenames 2>/dev/null
}
complete -F _orvelane_calc orvelane-calc
