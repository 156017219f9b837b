#!/usr/bin/env bash
# Widget code lives only in the UI folders; the core folders, the loaders,
# comms and the CLI build without Qt Widgets or Qt Gui, the loader libraries
# and comms without Qt at all, and every include points down the layers.
set -u
src=$1
cd "$src" || exit 2
fail=0
widgets='#include *[<"](QtWidgets|QtGui|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QDesktopServices|QFileIconProvider|QIcon|QPixmap)'
hits=$(grep -rlE "$widgets" --include='*.h' --include='*.cpp' \
         platform comms loaders core app config project publish update fleet cli 2>/dev/null |
       grep -vE '^(platform|app|project|config|publish|update)/ui/')
if [ -n "$hits" ]; then
  echo "widget headers below the UI:"; echo "$hits"; fail=1
fi
qt=$(grep -rlE '#include *[<"]Q' --include='*.h' --include='*.cpp' comms loaders 2>/dev/null)
if [ -n "$qt" ]; then
  echo "Qt headers in comms or the loader libraries:"; echo "$qt"; fail=1
fi

# Layers bottom up; a folder may include its own layer and those below.
# The UI folders stand above every core folder, the program and the CLI on top.
rank() {
  case $1 in
    comms | loaders) echo 1 ;;
    platform) echo 2 ;;
    core) echo 3 ;;
    config) echo 4 ;;
    project) echo 5 ;;
    publish | update) echo 6 ;;
    fleet) echo 7 ;;
    platform/ui) echo 8 ;;
    config/ui) echo 9 ;;
    project/ui | publish/ui | update/ui) echo 10 ;;
    app | app/ui | cli) echo 11 ;;
    *) echo 0 ;;
  esac
}
folder_of() {
  case $1 in
    */ui/*) echo "${1%%/ui/*}/ui" ;;
    *) echo "${1%%/*}" ;;
  esac
}
while IFS=: read -r file _ line; do
  inc=$(sed -nE 's/^#include *"([^"]+)".*/\1/p' <<<"$line")
  [ -n "$inc" ] || continue
  from=$(folder_of "$file"); to=$(folder_of "$inc")
  case $to in comms/* | varnik/* | tessel/* | razo/*) continue ;; esac
  rf=$(rank "$from"); rt=$(rank "$to")
  [ "$rt" -eq 0 ] && continue
  if [ "$rt" -gt "$rf" ]; then
    echo "upward include: $file includes $inc"; fail=1
  fi
done < <(grep -rnE '^#include *"' --include='*.h' --include='*.cpp' \
           platform comms loaders core config project publish update fleet app cli 2>/dev/null)
[ $fail -eq 0 ] && echo "layers ok"
exit $fail
