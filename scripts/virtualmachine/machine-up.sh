# Sourced by the scripts that run the virtual machine (demo, unbuilt-methods,
# unbuilt-steps), from the repository's root with `board` set: builds the
# engine, the simulated-machine profile and the board synthesiser into
# KYV_BUILD_DIR (default build/plain, the plain build) when they are missing, brings the profile
# up in a temporary folder named after the first argument (taken down and
# removed when the script ends) and exports its environment. Sets veskor,
# simmachine and boardsynth to the programs' paths.

build=${KYV_BUILD_DIR:-build/plain}
programs=("$build/Veskor" "$build/tools/simmachine/simmachine" "$build/tools/boardsynth/boardsynth")
missing=no
for program in "${programs[@]}"; do
    [[ -x $program ]] || missing=yes
done
if [[ $missing == yes ]]; then
    echo "Building the engine, the profile and the board synthesiser into $build"
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    if [[ ! -f $build/build.ninja ]]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    fi
    cmake --build "$build" -j "$(nproc)" --target Veskor simmachine boardsynth
fi
veskor=$(realpath "${programs[0]}")
simmachine=$(realpath "${programs[1]}")
boardsynth=$(realpath "${programs[2]}")

folder=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
trap '"$simmachine" down "$folder/profile" > /dev/null 2>&1 || true; rm -rf "$folder"' EXIT
trap 'exit 130' INT TERM

exports=$("$simmachine" up "$folder/profile" --board "$board")
eval "$exports"
export SIMMACHINE_FOLDER="$folder/profile"
# The driver leaves no byte code beside its sources.
export PYTHONDONTWRITEBYTECODE=1
