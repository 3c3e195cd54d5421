# bash completion for vocadb, the voca dictionary's data tool.
_vocadb() {
  local cur prev words cword
  _init_completion || return
  local commands
  commands=$(vocadb --help 2>/dev/null | sed -n 's/^  vocadb \([a-z]*\).*/\1/p')
  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  case $prev in
    -C)
      _filedir -d
      return
      ;;
    --formato)
      COMPREPLY=($(compgen -W "dictd stardict" -- "$cur"))
      return
      ;;
    --desde)
      COMPREPLY=($(compgen -W "CP850 CP1252 ISO-8859-1 UTF-8" -- "$cur"))
      return
      ;;
    --avisos)
      COMPREPLY=($(compgen -W "codigos estilo codigos,estilo" -- "$cur"))
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    local options
    options=$(vocadb "${words[1]}" --help 2>/dev/null | grep -o -- '--\?[a-zA-Z][-a-zA-Z]*' | sort -u)
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi
  _filedir
}
complete -F _vocadb vocadb
