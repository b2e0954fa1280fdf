#!/usr/bin/env bash
# Installs a build into a scratch prefix, builds its .deb, and checks both.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in test-editor test-client test-tool test-server; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
done

desktop-file-validate "$prefix"/share/applications/test-editor.desktop \
    "$prefix"/share/applications/test-client.desktop \
    "$prefix"/share/applications/test-server.desktop || fail "a desktop entry is not valid"
grep -qx 'Name=Редактор тестов' "$prefix/share/applications/test-editor.desktop" ||
    fail "the editor's menu entry is not named"
grep -qx 'Name=Клиент тестирования' "$prefix/share/applications/test-client.desktop" ||
    fail "the client's menu entry is not named"
grep -qx 'Name=Сервер тестирования' "$prefix/share/applications/test-server.desktop" ||
    fail "the server's menu entry is not named"
unit=$prefix/lib/systemd/system/test-server.service
grep -q '^ExecStart=/usr/bin/test-server --headless ' "$unit" || fail "no service runs the server"
# The program is not yet where the unit looks for it: only that is forgiven.
if command -v systemd-analyze >/dev/null; then
    complaints=$(systemd-analyze verify "$unit" 2>&1 | grep -v 'test-server is not executable' || true)
    [ -z "$complaints" ] || fail "the server's unit is not valid: $complaints"
fi
grep -qx 'application/x-computer-test=test-editor.desktop;test-client.desktop;' \
    "$prefix/share/applications/mimeapps.list" || fail "the editor is not the default for tests"

for icon in test-editor test-client test-server; do
    [ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable $icon icon"
    for size in 16 24 32 48 64 128 256; do
        png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
        file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size-pixel PNG"
    done
done

# The type's magic is the marker every test file starts with.
sample=$prefix/share/computer-testing/examples/sample.test
[ -s "$sample" ] || fail "the sample test is not installed"
marker=$(od -An -tx1 -N3 "$sample" | tr -d ' \n')
magic=$(grep -o 'value="[^"]*"' "$prefix/share/mime/packages/computer-test.xml" | tr -d '\\x"' |
    sed 's/value=//')
[ "$marker" = "$magic" ] || fail "the type's magic $magic is not the marker $marker"
update-mime-database "$prefix/share/mime" || fail "the type definition is refused"
grep -q '^application/x-computer-test:\*\.test$' "$prefix/share/mime/globs" ||
    fail "*.test is not the type's pattern"

man=$prefix/share/man/man1/test-tool.1
for command in $("$prefix/bin/test-tool" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\).*/\1/p'); do
    grep -qx ".SS $command" "$man" || fail "the manual page lacks $command"
done

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack failed"
deb=$(ls "$scratch"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6charts6 libqt6printsupport6 libwmf-0.2-7 libxlsxwriter4 \
    fonts-urw-base35 qt6-translations-l10n shared-mime-info libcpp-httplib0.11 libqt6sql6-sqlite \
    libqt6sql6-psql; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/test-editor ./usr/bin/test-server ./usr/share/applications/test-client.desktop \
    ./usr/share/applications/test-server.desktop ./usr/lib/systemd/system/test-server.service \
    ./usr/share/mime/packages/computer-test.xml ./usr/share/computer-testing/examples/sample.test \
    ./usr/share/man/man1/test-tool.1; do
    grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done

[ "$failures" -eq 0 ] && echo "install and package: all checks passed"
exit "$failures"
