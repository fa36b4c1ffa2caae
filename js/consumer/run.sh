#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The npm package as someone who installs it gets it: its tarball installed
# offline into a project of its own, then used from Node, bundled for a
# browser by esbuild (and by Vite) and type-checked by TypeScript, with every
# file it gives compared byte for byte with the files the native tool writes.
#
#   bash js/consumer/run.sh BUILD_WEB_DIR NATIVE_BUILD_DIR
#
# BUILD_WEB_DIR is a folder of `make web` (its js/cratewise-VERSION.tgz);
# NATIVE_BUILD_DIR holds the tool (`make test-build`). Any difference, any
# error and any step past its time limit ends it non-zero.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: bash js/consumer/run.sh BUILD_WEB_DIR NATIVE_BUILD_DIR" >&2
    exit 2
fi
build_web=$(realpath "$1")
native=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
tool=$native/cratewise
web_bin=$root/web/node_modules/.bin
# Two TypeScripts, both bin/tsc, so each is named by its package: the
# project's own and the oldest the package's README promises.
tsc_new=$root/web/node_modules/typescript/bin/tsc
tsc_old=$root/web/node_modules/typescript-5.0/bin/tsc
for needed in "$tool" "$web_bin/esbuild" "$tsc_new" "$tsc_old" "$web_bin/vite"; do
    if [ ! -x "$needed" ]; then
        echo "missing $needed: run make web and make test-build first" >&2
        exit 2
    fi
done

version=$(timeout 30 node -p 'JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).version' \
    "$build_web/js/package/package.json")
tarball=$build_web/js/cratewise-$version.tgz
if [ ! -f "$tarball" ]; then
    echo "no $tarball: run make web first" >&2
    exit 2
fi

# Scratch space in memory where there is some: the large set's folders are
# made and compared many times over.
scratch_root=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
work=$(mktemp -d "$scratch_root/cratewise-consumer-XXXXXX")
# CRATEWISE_KEEP_SCRATCH=1 leaves it behind, to look into after a failure.
if [ -n "${CRATEWISE_KEEP_SCRATCH:-}" ]; then
    trap 'echo "scratch folder kept: $work"' EXIT
else
    trap 'rm -rf "$work"' EXIT
fi

# Every step runs under a time limit; a step that hangs fails the run.
limit() {
    local seconds=$1
    shift
    timeout -k 10 "$seconds" "$@"
}

now_ms() { date +%s%3N; }
started_ms=$(now_ms)
step_ms=$started_ms
step() {
    local at
    at=$(now_ms)
    printf '%-34s %6d ms\n' "$1" $((at - step_ms))
    step_ms=$at
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# ---------------------------------------------------------------------------
# The collections. Each is a folder under sets/: in/ holds the file under the
# name it is split by, ext the extension when it is not the default, and for
# the sets written here, maps (every puzzle's map rows, a blank line after
# each) and kind ("hexoban" when every map is written as hexagons).
sets=$work/sets
mkdir -p "$sets"
set_count=0
add_set() { # file name [extension]
    set_count=$((set_count + 1))
    local dir
    dir=$(printf '%s/%02d' "$sets" "$set_count")
    mkdir -p "$dir/in"
    cp "$1" "$dir/in/$2"
    if [ $# -ge 3 ]; then printf '%s' "$3" >"$dir/ext"; fi
    last_set=$dir
}

add_set "$root/examples/sampler.txt" sampler.txt
for input in "$root"/tests/fixtures/*/input.txt; do
    fixture=$(basename "$(dirname "$input")")
    add_set "$input" "$fixture.txt"
done

# Hexagons: the cells of a row on every other column, the rows between them
# on the others.
written=$work/written
mkdir -p "$written"
hex_maps=(
    '   # # # #|  #   .   #| #   $ @   #|  #       #|   # # # #'
    '  # # # #| # . $ @ #|  # # # #'
    '    # # # #|   # . * + #|  #   $     #| #     $     #|  # # # # # #'
)
{
    printf 'Hexagons for the package check\nAuthor: The Cratewise authors\n\n'
    number=0
    for map in "${hex_maps[@]}"; do
        number=$((number + 1))
        printf '; Hex %d\n%s\n' "$number" "${map//|/$'\n'}"
        if [ "$number" -eq 2 ]; then printf 'Comment: the smallest of the three\n'; fi
        printf '\n'
    done
} >"$written/hexagons.hsb"
add_set "$written/hexagons.hsb" hexagons.hsb hsb
for map in "${hex_maps[@]}"; do printf '%s\n\n' "${map//|/$'\n'}"; done >"$last_set/maps"
printf hexoban >"$last_set/kind"

# CR LF line ends all through, and a Latin-1 title that is not UTF-8.
crlf_maps=('#####|#@$.#|#####' '######|#@$ .#|#  $.#|######' '#######|#.@$  #|#######')
{
    printf 'Caf\xe9 crates\r\nCollected for the package check\r\n\r\n'
    number=0
    for map in "${crlf_maps[@]}"; do
        number=$((number + 1))
        printf '; Crate %d\r\n%s\r\n' "$number" "${map//|/$'\r\n'}"
        if [ "$number" -eq 1 ]; then printf 'Author: somebody\r\n'; fi
        printf '\r\n'
    done
} >"$written/crlf.sok"
add_set "$written/crlf.sok" 'crates crlf.sok' sok
for map in "${crlf_maps[@]}"; do printf '%s\n\n' "${map//|/$'\n'}"; done >"$last_set/maps"

# More than a thousand puzzles, so that the numbers in the names are padded;
# a name with spaces, letters outside ASCII and two dots.
walls=()
for width in 5 6 7 8 9 10 11; do walls[width]=$(printf '%*s' "$width" '' | tr ' ' '#'); done
many=1203
: >"$written/maps"
{
    printf 'Many small rooms\n\n'
    for ((k = 1; k <= many; ++k)); do
        width=$((5 + k % 7))
        printf -v map '%s\n#@$%*s.#\n%s' "${walls[width]}" $((width - 5)) '' "${walls[width]}"
        printf '; Room %d\n%s\n' "$k" "$map"
        printf '%s\n\n' "$map" >>"$written/maps"
        if ((k % 3 == 0)); then printf 'Note on room %d\n' "$k"; fi
        printf '\n'
    done
} >"$written/many.txt"
add_set "$written/many.txt" 'Úlohy a sady.v2.txt'
mv "$written/maps" "$last_set/maps"

# One puzzle: nothing to split, and the tool writes no file.
printf 'Alone\n\n#####\n#@$.#\n#####\n' >"$written/alone.txt"
add_set "$written/alone.txt" alone.txt
printf '#####\n#@$.#\n#####\n\n' >"$last_set/maps"

# What the tool writes of each, run as cratewise FILE [EXTENSION] in a folder
# of its own; the input is taken away afterwards.
expected=$work/expected
for dir in "$sets"/*/; do
    id=$(basename "$dir")
    name=$(ls "$dir/in")
    out=$expected/$id
    mkdir -p "$out"
    cp "$dir/in/$name" "$out/$name"
    args=("$name")
    if [ -f "$dir/ext" ]; then args+=("$(cat "$dir/ext")"); fi
    (cd "$out" && limit 120 "$tool" "${args[@]}" >"$work/tool-$id.log" 2>&1) ||
        { cat "$work/tool-$id.log" >&2; echo "the tool failed on $name" >&2; exit 1; }
    rm "$out/$name"
done
tool_files=$(find "$expected" -type f | wc -l)
echo "collections: $set_count, the tool's files: $tool_files"
step "sets and the tool's files"

# ---------------------------------------------------------------------------
# The project, with the package installed from the tarball alone: no network
# (the registry is a closed port), an empty cache and --offline.
project=$work/project
mkdir -p "$project"
cat >"$project/package.json" <<'EOF'
{
  "name": "cratewise-consumer",
  "version": "1.0.0",
  "private": true,
  "type": "module"
}
EOF
(cd "$project" && limit 120 env npm_config_registry=http://127.0.0.1:9/ npm_config_cache="$work/npm-cache" \
    npm_config_update_notifier=false npm install --offline --no-audit --no-fund "$tarball" >"$work/npm.log" 2>&1) ||
    { cat "$work/npm.log" >&2; echo "the tarball does not install offline" >&2; exit 1; }
installed=$project/node_modules/cratewise
if [ "$(limit 30 node -p 'require(process.argv[1]).version' "$installed/package.json")" != "$version" ]; then
    echo "npm installed another cratewise than $version" >&2
    exit 1
fi
cp "$here/node_check.mjs" "$here/page.mjs" "$here/example.ts" "$here/wrong.ts" "$project/"
step "offline install"

# Compares a run's folders with the tool's: out/ID/files (the files written
# one by one) and out/ID/zip.zip, out/ID/stream.zip unpacked, or out/ID/no-files
# where the collection gives none, which must be where the tool wrote none.
compare_run() { # label out
    local label=$1 out=$2 id exp got zip unpacked
    for dir in "$sets"/*/; do
        id=$(basename "$dir")
        exp=$expected/$id
        got=$out/$id
        if ! limit 60 diff -r "$exp" "$got/files" >"$work/diff.txt" 2>&1; then
            fail "$label, $(ls "$dir/in"): the files differ from the tool's"
            head -n 20 "$work/diff.txt" >&2
        fi
        if [ -z "$(ls -A "$exp")" ]; then
            if [ ! -f "$got/no-files" ] || compgen -G "$got/*.zip" >/dev/null; then
                fail "$label, $(ls "$dir/in"): the tool wrote no file, but the package gave a zip"
            fi
            continue
        fi
        for zip in zip stream; do
            if [ ! -f "$got/$zip.zip" ]; then
                fail "$label, $(ls "$dir/in"): no $zip.zip"
                continue
            fi
            unpacked=$work/unpacked/$label/$id/$zip
            mkdir -p "$unpacked"
            # Names flagged as UTF-8 in a zip are made as UTF-8 only in a UTF-8 locale.
            if ! LC_ALL=C.UTF-8 limit 60 unzip -q "$got/$zip.zip" -d "$unpacked" >"$work/unzip.txt" 2>&1; then
                fail "$label, $(ls "$dir/in"): unzip fails on $zip.zip"
                head -n 20 "$work/unzip.txt" >&2
            elif ! limit 60 diff -r "$exp" "$unpacked" >"$work/diff.txt" 2>&1; then
                fail "$label, $(ls "$dir/in"): $zip.zip holds other files than the tool's"
                head -n 20 "$work/diff.txt" >&2
            fi
        done
    done
    rm -rf "$work/unpacked/$label"
}

# ---------------------------------------------------------------------------
# Node: import { load } from 'cratewise', as the project's own script.
(cd "$project" && limit 300 node node_check.mjs "$sets" "$work/node" >"$work/node.json") ||
    { fail "the Node run failed"; }
step "Node run"
compare_run node "$work/node"
# From CommonJS, the package is reached by import().
(cd "$project" && limit 60 node --input-type=commonjs -e '
    import("cratewise").then(async ({ load }) => {
        const bytes = require("fs").readFileSync(process.argv[1]);
        const collection = await load(bytes, { name: "sampler.txt" });
        console.log(collection.puzzles.length);
        collection.free();
    }).catch((error) => { console.error(error); process.exit(1); });' \
    "$sets/01/in/sampler.txt" >"$work/cjs.txt") || fail "import() from CommonJS failed"
sampler_files=$(find "$expected/01" -type f | wc -l)
if [ "$(cat "$work/cjs.txt")" != "$sampler_files" ]; then
    fail "import() from CommonJS: $(cat "$work/cjs.txt") puzzles, the tool wrote $sampler_files files"
fi
step "Node: compared"

# ---------------------------------------------------------------------------
# The browser: the same page bundled by esbuild with no flag beyond --bundle
# and the format (the platform is esbuild's default, the browser), as an ES
# module served over HTTP and as a classic script opened from file://.
dist=$project/dist
mkdir -p "$dist"
bundled=true
for format in esm iife; do
    if ! (cd "$project" && limit 120 "$web_bin/esbuild" page.mjs --bundle --format=$format \
        --outfile="dist/page.$format.js" >"$work/esbuild-$format.log" 2>&1); then
        cat "$work/esbuild-$format.log" >&2
        fail "esbuild cannot bundle the package ($format)"
        bundled=false
    fi
    # A warning is what a user would see too: none is wanted.
    if grep -q 'WARNING' "$work/esbuild-$format.log"; then
        cat "$work/esbuild-$format.log" >&2
        fail "esbuild warns when it bundles the package ($format)"
    fi
done
page_html() { # script tag
    # The icon is given, so that the browser asks the server for nothing of its own.
    printf '<!doctype html>\n<html lang="en"><head><meta charset="utf-8"><title>cratewise</title>\n'
    printf '<link rel="icon" href="data:,"></head>\n'
    printf '<body><input type="file" id="collection">\n%s\n</body></html>\n' "$1"
}
page_html '<script type="module" src="page.esm.js"></script>' >"$dist/esm.html"
page_html '<script src="page.iife.js"></script>' >"$dist/iife.html"
step "esbuild bundles"

browser_check() { # label args...
    local label=$1
    shift
    if ! limit 600 node "$here/browser_check.mjs" --sets "$sets" --out "$work/$label" "$@" \
        >"$work/$label.json"; then
        fail "the browser run $label failed"
    fi
    compare_run "$label" "$work/$label"
}
if $bundled; then
    browser_check esbuild-http --serve "$dist" --page esm.html --feed file
    step "Chromium, esbuild, HTTP"
    browser_check esbuild-file --open "$dist/iife.html" --feed bytes
    step "Chromium, esbuild, file://"
fi

# The same page built by Vite, with no configuration at all.
vite_app=$project/vite-app
mkdir -p "$vite_app"
cp "$project/page.mjs" "$vite_app/"
page_html '<script type="module" src="./page.mjs"></script>' >"$vite_app/index.html"
if (cd "$vite_app" && limit 180 "$web_bin/vite" build >"$work/vite.log" 2>"$work/vite-warnings.log"); then
    # Vite writes its warnings (a module left out for the browser, say) to
    # stderr, and nothing else.
    if [ -s "$work/vite-warnings.log" ] || grep -qi 'warn' "$work/vite.log"; then
        cat "$work/vite.log" "$work/vite-warnings.log" >&2
        fail "vite warns when it builds the page"
    fi
    step "Vite build"
    browser_check vite-http --serve "$vite_app/dist" --page index.html --feed file
    step "Chromium, Vite, HTTP"
else
    cat "$work/vite.log" "$work/vite-warnings.log" >&2
    fail "vite cannot build the page"
fi

# ---------------------------------------------------------------------------
# TypeScript, strict, as a Node project, as a bundler's and under the old
# resolution without exports: example.ts uses every declaration and holds
# the lines that must not type-check, each under @ts-expect-error; wrong.ts
# must fail, with exactly the errors it is written to have. TypeScript 5.7
# and later read cratewise.d.ts; older ones ts5.6/cratewise.d.ts, with a
# plain Uint8Array, which 5.0 shows it can; each must read its own.
resolutions=("--module nodenext" "--module esnext --moduleResolution bundler"
             "--module esnext --moduleResolution node")
for which in new old; do
    if [ $which = new ]; then tsc=$tsc_new declarations=cratewise/cratewise.d.ts; wanted_major=5.9
    else tsc=$tsc_old declarations=cratewise/ts5.6/cratewise.d.ts; wanted_major=5.0; fi
    ts_version=$(limit 30 node "$tsc" --version)
    case "$ts_version" in
        "Version $wanted_major".*) ;;
        *) fail "$tsc is $ts_version, not TypeScript $wanted_major" ;;
    esac
    for resolution in "${resolutions[@]}"; do
        # shellcheck disable=SC2086
        if ! (cd "$project" && limit 120 node "$tsc" --noEmit --strict --target es2022 $resolution --listFiles \
            example.ts >"$work/tsc.log" 2>&1); then
            cat "$work/tsc.log" >&2
            fail "example.ts does not type-check ($ts_version, $resolution)"
        elif ! grep -qx "$project/node_modules/$declarations" "$work/tsc.log"; then
            grep node_modules/cratewise "$work/tsc.log" >&2
            fail "$ts_version ($resolution) does not read $declarations"
        fi
    done
    (cd "$project" && limit 120 node "$tsc" --noEmit --strict --target es2022 --module nodenext wrong.ts \
        >"$work/tsc-wrong.log" 2>&1) && fail "wrong.ts type-checks ($ts_version)"
    wrong_found=$({ grep -o '^wrong\.ts([0-9]*,[0-9]*): error TS[0-9]*' "$work/tsc-wrong.log" || true; } |
        sed 's/^wrong\.ts(\([0-9]*\),[0-9]*): error \(TS[0-9]*\)/\1 \2/' | sort -u | tr '\n' ' ')
    wrong_wanted=$(grep -n '// wrong: TS' "$project/wrong.ts" |
        sed 's/^\([0-9]*\):.*\/\/ wrong: \(TS[0-9]*\).*/\1 \2/' | sort -u | tr '\n' ' ')
    # 5.0 words two of the mistakes as other errors: the lines are what count.
    if [ $which = old ]; then
        wrong_found=$(printf '%s\n' $wrong_found | grep -v '^TS' | tr '\n' ' ')
        wrong_wanted=$(printf '%s\n' $wrong_wanted | grep -v '^TS' | tr '\n' ' ')
    fi
    if [ "$wrong_found" != "$wrong_wanted" ]; then
        cat "$work/tsc-wrong.log" >&2
        fail "wrong.ts ($ts_version): errors at [$wrong_found], wanted at [$wrong_wanted]"
    fi
done
# The example runs too, so that what the declarations promise is there.
(cd "$project" && limit 60 "$web_bin/esbuild" example.ts --outfile=example.mjs --log-level=warning &&
    limit 60 node example.mjs >"$work/example.log" 2>&1) ||
    { cat "$work/example.log" >&2; fail "example.ts, run, fails"; }
step "TypeScript"

# ---------------------------------------------------------------------------
tar_bytes=$(stat -c %s "$tarball")
unpacked_bytes=$(find "$installed" -type f -printf '%s\n' | awk '{ total += $1 } END { print total }')
installed_files=$(find "$installed" -type f | wc -l)
js_bytes() { find "$@" -name '*.js' -type f -exec cat {} + | wc -c; }
js_gzip() { find "$@" -name '*.js' -type f -exec cat {} + | gzip -9 -c | wc -c; }
figures() { # label json
    [ -f "$2" ] || return 0
    limit 30 node -e '
        const run = JSON.parse(require("fs").readFileSync(process.argv[2], "utf8"));
        console.log(`${process.argv[1].padEnd(26)} ${String(run.sets).padStart(3)} collections, ` +
            `${String(run.puzzles).padStart(5)} puzzles, ${String(run.files).padStart(5)} files, ` +
            `${String(run.bytes).padStart(8)} bytes, ${String(Math.round(run.ms)).padStart(5)} ms`);
        // The library inside is the version the package is named for.
        if (run.version !== process.argv[3]) {
            console.error(`${process.argv[1]}: library ${run.version} in package ${process.argv[3]}`);
            process.exit(1);
        }' "$1" "$2" "$version" || fail "no figures, or another version, from $1"
}
echo
echo "cratewise $version"
printf '%-26s %9d bytes\n' "tarball" "$tar_bytes" "unpacked ($installed_files files)" "$unpacked_bytes"
if [ -f "$dist/page.esm.js" ]; then
    printf '%-26s %9d bytes\n' "esbuild page (ESM)" "$(js_bytes "$dist/page.esm.js")" \
        "  gzipped" "$(js_gzip "$dist/page.esm.js")"
fi
if [ -d "$vite_app/dist" ]; then
    printf '%-26s %9d bytes\n' "Vite page (JS)" "$(js_bytes "$vite_app/dist")" "  gzipped" "$(js_gzip "$vite_app/dist")"
fi
figures "Node" "$work/node.json"
figures "Chromium, esbuild, HTTP" "$work/esbuild-http.json"
figures "Chromium, esbuild, file://" "$work/esbuild-file.json"
figures "Chromium, Vite, HTTP" "$work/vite-http.json"
echo "the tool: $set_count collections, $tool_files files"
echo "in all: $(( ($(now_ms) - started_ms) / 1000 )) s"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "the package gives the tool's files everywhere"
