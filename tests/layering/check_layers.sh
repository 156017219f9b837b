#!/usr/bin/env bash
# Widget code lives only in the UI folders; the core folders, the loaders,
# comms and the CLI build without Qt Widgets or Qt Gui, the loader libraries,
# comms and the virtual drives without Qt at all, every include points down
# the layers, the rooms of publish/ do not include each other, and the
# helper programs in tools/ use nothing of ours but the virtual drives.
set -u
src=$1
cd "$src" || exit 2
fail=0
widgets='#include *[<"](QtWidgets|QtGui|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QDesktopServices|QFileIconProvider|QIcon|QPixmap)'
hits=$(grep -rlE "$widgets" --include='*.h' --include='*.cpp' \
         platform comms loaders drives core app config project publish update fleet cli 2>/dev/null |
       grep -vE '^(platform|app|project|config|publish|update)/ui/')
if [ -n "$hits" ]; then
  echo "widget headers below the UI:"; echo "$hits"; fail=1
fi
qt=$(grep -rlE '#include *[<"]Q' --include='*.h' --include='*.cpp' comms loaders drives 2>/dev/null)
if [ -n "$qt" ]; then
  echo "Qt headers in comms, the loader libraries or the virtual drives:"; echo "$qt"; fail=1
fi

# The disk-image builder starts filedisk and fatformat, so they may not
# depend on publish/ or anything above the drive table.
tools=$(grep -rnE '^#include *"(platform|core|config|project|publish|update|fleet|app|cli)/' \
          --include='*.h' --include='*.cpp' tools 2>/dev/null)
if [ -n "$tools" ]; then
  echo "tools/ includes our layers (only drives/ is allowed):"; echo "$tools"; fail=1
fi

# Layers bottom up; a folder may include its own layer and those below.
# The UI folders stand above every core folder, the program and the CLI on top.
# publish/ is cut into rooms: worker below serial, ftp and diskimage, which
# stand side by side below the commands in publish/ itself.
rank() {
  case $1 in
    comms | loaders | drives) echo 1 ;;
    platform) echo 2 ;;
    core) echo 3 ;;
    config) echo 4 ;;
    project) echo 5 ;;
    publish/worker) echo 6 ;;
    publish/serial | publish/ftp | publish/diskimage) echo 7 ;;
    publish | update) echo 8 ;;
    fleet) echo 9 ;;
    platform/ui) echo 10 ;;
    config/ui) echo 11 ;;
    project/ui | publish/ui | update/ui) echo 12 ;;
    app | app/ui | cli) echo 13 ;;
    *) echo 0 ;;
  esac
}
folder_of() {
  case $1 in
    */ui/*) echo "${1%%/ui/*}/ui" ;;
    publish/*/*) echo "${1%/*}" ;;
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
  elif [ "$rt" -eq "$rf" ] && [ "$from" != "$to" ] && [[ $from == publish/* && $to == publish/* ]]; then
    echo "sideways include between rooms of publish/: $file includes $inc"; fail=1
  fi
done < <(grep -rnE '^#include *"' --include='*.h' --include='*.cpp' \
           platform comms loaders drives core config project publish update fleet app cli 2>/dev/null)
[ $fail -eq 0 ] && echo "layers ok"
exit $fail
