#!/bin/sh
# Folders depend one way: each of the FOLDERs given may include only the
# folders before it in the list. The build gives two lists, from the bottom
# up: the shell's (KORVANE_SHELL_FOLDERS) and the host's
# (KORVANE_HOST_FOLDERS, whose names are host/NAME). Of the shell only the
# call layer (platform/) reaches the host, besides the program's entry and
# the placing of its data segment in the machine's memory
# (shell/entry.cpp, shell/data_segment.cpp), which come before any call
# layer can work. host/ includes none of the shell's folders.
# usage: layering_test.sh SOURCE_DIR FOLDER...
set -eu
root=$1
shift
below=""
faults=0
# The folder each quoted include names: host/NAME under host/, else the
# first part of its path.
included_folders() {
    sed -nE 's@^#include "(host/[a-z_]+|[a-z_]+)/.*"@\1@p' "$1" | sort -u
}
for folder in "$@"; do
    for file in $(find "$root/$folder" -name '*.cpp' -o -name '*.h'); do
        for used in $(included_folders "$file"); do
            [ "$used" = "$folder" ] && continue
            case " $below " in *" $used "*) continue ;; esac
            relative=${file#"$root"/}
            case "$folder $used $relative" in
                "platform host/"* | *" host/"*" shell/entry.cpp" | *" host/"*" shell/data_segment.cpp") continue ;;
            esac
            echo "$relative includes $used/, which is not below $folder/"
            faults=$((faults + 1))
        done
    done
    below="$below $folder"
done
for file in $(find "$root/host" -name '*.cpp' -o -name '*.h'); do
    for used in $(included_folders "$file"); do
        case "$used" in host/*) continue ;; esac
        case " $* " in *" $used "*)
            echo "${file#"$root"/} includes the shell's $used/"
            faults=$((faults + 1)) ;;
        esac
    done
done
[ "$faults" -eq 0 ] && echo "layering: every include points down"
[ "$faults" -eq 0 ]
