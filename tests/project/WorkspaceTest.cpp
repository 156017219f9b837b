// The project view's state: opening projects, the list following the
// folder by itself, selection sizes and the capacity check.
#include "core/AppSettings.h"
#include "core/RecentProjects.h"
#include "core/Target.h"
#include "project/FolderWatcher.h"
#include "project/ProjectWorkspace.h"
#include "tests/project/ProjectTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace razo;

namespace {

QStringList recent()
{
    QStringList list;
    readRecent(list);
    return list;
}

} // namespace

// Loading by itself lists the folder, watches it and changes the caption, but never calls the open
// hook or touches the recent list. The files are written as "b.htm" then "A.htm", and the list is
// expected in the order A, b.
TEST(Workspace, LoadProjectListsWatchesAndLeavesSettingsAlone)
{
    test::Environment env;
    test::Scratch dir;
    dir.write("b.htm");
    dir.write("A.htm");
    QStringList opened;
    // The hook records each folder the workspace reports as opened, so the test can check whether
    // loadProject called it.
    ProjectWorkspace workspace([&opened](const QString& folder) { opened << folder; });
    QSignalSpy captions(&workspace, &ProjectWorkspace::captionChanged);

    // The path is passed with a trailing separator. Both projectFolder and listedFolder are
    // expected without it.
    workspace.loadProject(dir.path() + "/");
    EXPECT_EQ(workspace.projectFolder(), dir.path());
    EXPECT_EQ(workspace.listedFolder(), dir.path());
    EXPECT_EQ(workspace.fileNames(), (QStringList{"A.htm", "b.htm"}));
    EXPECT_EQ(workspace.watcher()->watchedFolder(), dir.path());
    ASSERT_FALSE(captions.isEmpty());
    // The caption is the fixed title followed directly by the folder path, with nothing between
    // them.
    EXPECT_EQ(captions.last().at(0).toString(), "Tarvimax Razoziraz" + dir.path());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(recent().isEmpty());
}

// Opening a folder the user chose calls the open hook once with the path, minus its trailing
// separator, and records the same path as the only recent entry.
TEST(Workspace, OpenChosenFolderRecordsLastDirAndRecentList)
{
    test::Environment env;
    test::Scratch dir;
    QStringList opened;
    ProjectWorkspace workspace([&opened](const QString& folder) { opened << folder; });
    workspace.openChosenFolder(dir.path() + "/");
    EXPECT_EQ(opened, QStringList{dir.path()});
    EXPECT_EQ(recent(), QStringList{dir.path()});

    // The file-system root keeps its one separator.
    workspace.openChosenFolder("/");
    // The root is not trimmed to an empty string. filePath joins "/" and "etc" into "/etc",
    // without doubling the separator.
    EXPECT_EQ(workspace.projectFolder(), "/");
    EXPECT_EQ(workspace.filePath("etc"), "/etc");
}

// A recent entry whose folder has vanished is removed from the list and opens nothing. An entry
// whose folder still exists opens and calls the hook.
TEST(Workspace, RecentProjectOpensOrIsDroppedWhenGone)
{
    test::Environment env;
    test::Scratch dir;
    const QString kept = dir.folder("kept");
    const QString gone = dir.folder("gone");
    addRecent(kept);
    addRecent(gone);
    // The folder is deleted after both entries were added, so the recent list still names it when
    // the workspace is asked to open it.
    QDir(gone).removeRecursively();
    QStringList opened;
    ProjectWorkspace workspace([&opened](const QString& folder) { opened << folder; });

    workspace.openRecentProject(gone);
    // Nothing was loaded, so projectFolder stays empty and the hook list stays empty.
    EXPECT_TRUE(workspace.projectFolder().isEmpty());
    EXPECT_EQ(recent(), QStringList{kept});
    EXPECT_TRUE(opened.isEmpty());

    workspace.openRecentProject(kept);
    EXPECT_EQ(workspace.projectFolder(), kept);
    EXPECT_EQ(opened, QStringList{kept});
}

// The folder watcher refreshes the list without any call to refreshList. test::waitFor polls the
// condition until it holds or its timeout ends.
TEST(Workspace, FileCreatedOutsideAppearsByItself)
{
    test::Environment env;
    test::Scratch dir;
    ProjectWorkspace workspace;
    workspace.loadProject(dir.path());
    ASSERT_TRUE(workspace.fileNames().isEmpty());

    dir.write("outside.htm", "x");
    EXPECT_TRUE(test::waitFor([&] { return workspace.fileNames() == QStringList{"outside.htm"}; }));

    // A burst: the list ends up showing all of it, whatever refreshed between.
    for (int i = 0; i < 50; ++i)
        dir.write(QString("f%1.txt").arg(i, 2, 10, QChar('0')));
    // Fifty files are created and one is removed in quick succession. Only the final state is
    // checked: exactly 50 names, without the removed file.
    QFile::remove(dir.at("outside.htm"));
    EXPECT_TRUE(test::waitFor([&] { return workspace.fileNames().size() == 50; }));
    EXPECT_FALSE(workspace.fileNames().contains("outside.htm"));
}

// After a second loadProject, changes in the first folder must no longer reach the workspace's
// watcher, while the second folder is followed.
TEST(Workspace, ReplacedWatchStopsFollowingTheOldFolder)
{
    test::Environment env;
    test::Scratch dir;
    const QString first = dir.folder("first");
    const QString second = dir.folder("second");
    ProjectWorkspace workspace;
    workspace.loadProject(first);
    dir.write("first/early.htm"); // queued for the old watch, not yet read
    workspace.loadProject(second);
    // The spy is attached after the switch, so it counts only signals for changes made from here
    // on.
    QSignalSpy changed(workspace.watcher(), &FolderWatcher::folderChanged);
    // A watch of our own on the old folder: the kernel queues a change for
    // both watches in the same call, so once ours has reported it, the
    // workspace's watcher has been handed its events in the same round of
    // the event loop.
    FolderWatcher witness;
    ASSERT_TRUE(witness.watchFolder(first));
    QSignalSpy seen(&witness, &FolderWatcher::folderChanged);

    dir.write("first/late.htm");
    ASSERT_TRUE(seen.wait(5000));
    QCoreApplication::processEvents();
    // No signal means the watch on the first folder was dropped when the second folder was loaded.
    EXPECT_EQ(changed.count(), 0);

    dir.write("second/new.htm");
    // The new folder is still watched: a file created there shows up in the list by itself.
    EXPECT_TRUE(test::waitFor([&] { return workspace.fileNames() == QStringList{"new.htm"}; }));
}

// The sizes are 300, 500, 1000 and 1247 bytes. a+b gives 800, which is still shown in bytes. a+b+c
// gives 1800, which is shown as "1 KB", so the text drops the fraction rather than rounding up.
// b+d gives a raw selectedSize of 1747.
TEST(Workspace, SelectedSizeAndPaneText)
{
    test::Environment env;
    test::Scratch dir;
    dir.sized("a.htm", 300);
    dir.sized("b.htm", 500);
    dir.sized("c.htm", 1000);
    dir.sized("d.htm", 1247);
    ProjectWorkspace workspace;
    workspace.loadProject(dir.path());

    EXPECT_EQ(workspace.selectedSizeText(), "Selected Size: 0 Bytes");
    workspace.setSelectedNames({"a.htm", "b.htm"});
    EXPECT_EQ(workspace.selectedSizeText(), "Selected Size: 800 Bytes");
    workspace.setSelectedNames({"a.htm", "b.htm", "c.htm"});
    EXPECT_EQ(workspace.selectedSizeText(), "Selected Size: 1 KB");
    workspace.setSelectedNames({"b.htm", "d.htm"});
    EXPECT_EQ(workspace.selectedSize(), 1747u);
    workspace.selectAll();
    // selectAll selects every listed file, four here.
    EXPECT_EQ(workspace.selectedNames().size(), 4);
    workspace.deselectAll();
    EXPECT_EQ(workspace.selectedSize(), 0u);

    // A refresh rebuilds the list and clears the selection.
    workspace.setSelectedNames({"a.htm"});
    workspace.refreshList();
    EXPECT_TRUE(workspace.selectedNames().isEmpty());
}

// With a 1048576-byte file on the ARM DataFlash target and 0 passed to selectionFits, the file
// alone fits and one more byte does not. On MMC, 32772 lets both files fit. On the 8051 EEPROM
// target the same 32772 still rejects the 1 MB file.
TEST(Workspace, SelectionFitsTheChosenDisk)
{
    test::Environment env;
    test::Scratch dir;
    dir.sized("mega.bin", 1048576);
    dir.sized("byte.bin", 1);
    ProjectWorkspace workspace;
    workspace.loadProject(dir.path());
    // The target's values are board, two integers and drive. This file reassigns the drive, and
    // then the whole target.
    Target target{Board::Arm, 0, 0, Drive::DataFlash};

    workspace.setSelectedNames({"mega.bin"});
    EXPECT_TRUE(workspace.selectionFits(target, 0));
    workspace.setSelectedNames({"mega.bin", "byte.bin"});
    EXPECT_FALSE(workspace.selectionFits(target, 0));

    target.drive = Drive::Mmc;
    EXPECT_TRUE(workspace.selectionFits(target, 32772));

    target = Target{Board::Mcs51, 0, 3, Drive::Eeprom};
    workspace.setSelectedNames({"mega.bin"});
    EXPECT_FALSE(workspace.selectionFits(target, 32772)); // 512 KB whatever diskSize says
}

// Loading a folder that does not exist still sets projectFolder, but the list is empty and the
// watcher's folder is cleared.
TEST(Workspace, LoadingADeletedFolderShowsNothingAndWatchesNothing)
{
    test::Environment env;
    test::Scratch dir;
    dir.write("old/a.htm");
    ProjectWorkspace workspace;
    workspace.loadProject(dir.at("old"));
    ASSERT_EQ(workspace.watcher()->watchedFolder(), dir.at("old"));

    workspace.loadProject(dir.at("gone"));
    EXPECT_EQ(workspace.projectFolder(), dir.at("gone"));
    EXPECT_TRUE(workspace.fileNames().isEmpty());
    EXPECT_TRUE(workspace.watcher()->watchedFolder().isEmpty());

    // The project folder itself disappearing empties the list.
    workspace.loadProject(dir.at("old"));
    // The watched project folder itself is removed. The watcher's report must empty the list.
    QDir(dir.at("old")).removeRecursively();
    EXPECT_TRUE(test::waitFor([&] { return workspace.fileNames().isEmpty(); }));
}
