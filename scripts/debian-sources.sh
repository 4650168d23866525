# shellcheck shell=bash
# Builds libraries from Debian's source packages into a prefix, once each. Sourced, not run, by
# the scripts that cross-build dependencies, after they set:
#   deps       the absolute folder that holds sources, builds, stamps and the prefix
#   log        the file that the tools' output goes to
#   libraries  entries "source-package upstream-version name"; build_<name> <source> <build>
#              builds and installs one
#   configure  the command that configures a CMake project for the target
# It gives them prefix, where the libraries install, and jobs, how many compilers run at once.

: "${deps:?}" "${log:?}" "${libraries[0]:?}" "${configure[0]:?}"
prefix=$deps/prefix
stamps=$deps/stamps
jobs=$(nproc)
# The libraries name no folder of the machine that built them, so that the programs linked with
# them are the same bytes wherever they are built.
path_free="-ffile-prefix-map=$deps=."

# The libraries not built yet, into the array missing.
find_missing() {
    local entry package version
    missing=()
    for entry in "${libraries[@]}"; do
        read -r package version _ <<<"$entry"
        [ -e "$stamps/$package-$version" ] || missing+=("$entry")
    done
}

# Runs a tool with its output kept in the log; on failure shows the log's end.
quiet() {
    "$@" >>"$log" 2>&1 || {
        echo "Failed: $*" >&2
        tail -n 40 "$log" >&2
        echo "(whole log: $log)" >&2
        exit 1
    }
}

# apt with its own source list, package lists and cache, so the machine's apt state stays as it is:
# the list is the machine's enabled archives, turned into their source counterparts.
apt_dir=$deps/apt
write_sources() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    : >"$apt_dir/status"
    local etc=/etc/apt file
    {
        for file in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
            [ -f "$file" ] || continue
            sed -nE 's/^[[:space:]]*deb(-src)?[[:space:]]+/deb-src /p' "$file"
        done | awk '!seen[$0]++'
    } >"$apt_dir/sources.list"
    for file in "$etc"/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed -E 's/^([Tt]ypes:).*\<deb(-src)?\>.*/\1 deb-src/' "$file" \
            >"$apt_dir/sources.list.d/$(basename "$file")"
    done
}
# Downloads run as whoever runs this: apt's own _apt user may not reach these folders.
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::State::status=$apt_dir/status"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
)

# The Debian revisions of an upstream version, newest first, each with its epoch if it has one.
debian_versions() {
    apt-cache "${apt_options[@]}" showsrc --only-source "$1" |
        awk -v upstream="$2-" '$1 == "Version:" {
            version = $2
            sub(/^[0-9]+:/, "", version)
            if (index(version, upstream) == 1) print $2
        }' | sort -Vru
}

# A mirror may lack a file that another suite's copy or an older revision still has, so each
# revision is asked for, then each suite's own, until one of the wanted revisions unpacks.
fetch() {
    local package=$1 version=$2 debian request
    local -a revisions releases
    mapfile -t revisions < <(debian_versions "$package" "$version")
    [ ${#revisions[@]} -gt 0 ] || { echo "No source of $package $version in the machine's archives" >&2; exit 1; }
    mapfile -t releases < <(sed -n 's/^Codename: //p' "$apt_dir"/lists/*Release | sort -u)
    local requests=("${revisions[@]/#/$package=}" "${releases[@]/#/$package/}")
    local target=$deps/src/$package-$version
    for request in "${requests[@]}"; do
        (cd "$deps/src" && apt-get "${apt_options[@]}" source --download-only "$request") >>"$log" 2>&1 || true
        for debian in "${revisions[@]}"; do
            local dsc=$deps/src/${package}_${debian#*:}.dsc
            [ -f "$dsc" ] || continue
            rm -rf "$target"
            dpkg-source -x "$dsc" "$target" >>"$log" 2>&1 && return 0
        done
    done
    echo "Could not fetch the source of $package $version" >&2
    tail -n 20 "$log" >&2
    exit 1
}

# Configures a CMake project <source> in <build> for the target, as a static Release build.
cmake_configure() {
    local source=$1 build=$2
    shift 2
    quiet "${configure[@]}" -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS="$path_free" "$@"
}

# Configures, builds and installs a CMake project: arguments as cmake_configure's.
cmake_install() {
    cmake_configure "$@"
    quiet cmake --build "$2" -j "$jobs"
    quiet cmake --install "$2"
}

# Fetches and builds each missing library, announced as built for $1, stamping each one done.
build_missing() {
    local entry package version name
    command -v dpkg-source >/dev/null || { echo "dpkg-source is missing: install dpkg-dev" >&2; exit 1; }
    mkdir -p "$prefix" "$stamps" "$deps/src" "$deps/work"
    : >"$log"
    write_sources
    echo "Reading the source package lists"
    quiet apt-get "${apt_options[@]}" update
    for entry in "${missing[@]}"; do
        read -r package version name <<<"$entry"
        echo "Building $name $version for $1"
        fetch "$package" "$version"
        rm -rf "$deps/work/$package-$version"
        mkdir -p "$deps/work/$package-$version"
        "build_$name" "$deps/src/$package-$version" "$deps/work/$package-$version"
        touch "$stamps/$package-$version"
    done
}
