#!/bin/sh
# The shell's folders depend one way: each may include only the folders
# before it in the build's list (CMakeLists.txt, KORVANE_SHELL_FOLDERS), and
# only the call layer (platform/) reaches the host, besides the program's
# entry and the placing of its data segment in the machine's memory
# (shell/entry.cpp, shell/data_segment.cpp), which come before any call
# layer can work. host/ includes no shell header.
# usage: layering_test.sh SOURCE_DIR FOLDER...
set -eu
root=$1
shift
below=""
faults=0
for folder in "$@"; do
    for file in $(find "$root/$folder" -name '*.cpp' -o -name '*.h'); do
        for used in $(sed -n 's/^#include "\([a-z_]*\)\/.*"/\1/p' "$file" | sort -u); do
            [ "$used" = "$folder" ] && continue
            case " $below " in *" $used "*) continue ;; esac
            relative=${file#"$root"/}
            if [ "$used" = host ]; then
                case "$folder $relative" in
                    "platform "* | *" shell/entry.cpp" | *" shell/data_segment.cpp") continue ;;
                esac
            fi
            echo "$relative includes $used/, which is not below $folder/"
            faults=$((faults + 1))
        done
    done
    below="$below $folder"
done
for file in $(find "$root/host" -name '*.cpp' -o -name '*.h'); do
    for used in $(sed -n 's/^#include "\([a-z_]*\)\/.*"/\1/p' "$file" | sort -u); do
        case " $* " in *" $used "*)
            echo "${file#"$root"/} includes the shell's $used/"
            faults=$((faults + 1)) ;;
        esac
    done
done
[ "$faults" -eq 0 ] && echo "layering: every include points down"
[ "$faults" -eq 0 ]
