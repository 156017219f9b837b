#!/usr/bin/env bash
# Widget code lives only in the program's UI folders; the core, the loaders,
# comms and the CLI must build without Qt Widgets or Qt Gui, and the loader
# libraries and comms without Qt at all.
set -u
src=$1
cd "$src" || exit 2
fail=0
widgets='#include *[<"](QtWidgets|QtGui|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QDesktopServices|QFileIconProvider|QIcon|QPixmap)'
hits=$(grep -rlE "$widgets" --include='*.h' --include='*.cpp' \
         platform comms loaders app config project publish update cli 2>/dev/null |
       grep -vE '^(app|project|config|publish|update)/ui/')
if [ -n "$hits" ]; then
  echo "widget headers below the UI:"; echo "$hits"; fail=1
fi
qt=$(grep -rlE '#include *[<"]Q' --include='*.h' --include='*.cpp' comms loaders 2>/dev/null)
if [ -n "$qt" ]; then
  echo "Qt headers in comms or the loader libraries:"; echo "$qt"; fail=1
fi
[ $fail -eq 0 ] && echo "layers ok"
exit $fail
