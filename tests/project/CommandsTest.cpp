// The commands that change the project folder, driven headless: scripted
// dialogs and message boxes, a launcher that records what it would start.
#include "core/AppSettings.h"
#include "core/OperationState.h"
#include "core/RecentProjects.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemLauncher.h"
#include "project/FileOpener.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFileModel.h"
#include "project/ProjectWorkspace.h"
#include "tests/project/ProjectTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <gtest/gtest.h>

using namespace razo;

namespace {

// The message shown for each refused project name; a refusal is reported once per attempt and the
// dialog stays open.
const QString invalidNameText = QStringLiteral(
    "You didn't enter Project Name. Please enter correct name.\n\n"
    "You cannot use follow symbols:\",\\,/,:,|,*,?,<,>\n"
    "You also cannot use system file names (COM1..COM9, LPT1..LPT9, CON, AUX, PRN, NUL)");

// A project folder opened in a workspace, with the commands on top.
struct Fixture {
    test::Environment env;
    test::Scratch dir;
    test::ScriptedPrompts prompts;
    test::RecordingLauncher launcher;
    // Opened folders are kept in the settings record as the window keeps them.
    ProjectWorkspace workspace{[this](const QString& folder) { env.settings.lastOpenedDir = folder; }};
    OperationState operation;
    // Members are initialized in declaration order, so commands must come after every member it
    // takes by reference.
    ProjectCommands commands{workspace, operation, prompts, launcher, env.settings, env.box};

    QString name;

    // Creates the project folder, writes each named file with its own name as its content (for
    // example, a.htm holds "a.htm") and opens the folder as the project.
    explicit Fixture(const QStringList& files = {}, const QString& folderName = QStringLiteral("site"))
        : name(folderName)
    {
        dir.folder(name);
        for (const QString& file : files)
            dir.write(name + "/" + file, file.toUtf8());
        workspace.loadProject(dir.at(name));
    }
    QString site(const QString& file) const { return dir.at(name + "/" + file); }
    QStringList messages() const
    {
        QStringList texts;
        for (const MessageRequest& request : env.box.asked())
            texts << request.text;
        return texts;
    }
};

// The template lives under the working directory, as where the program runs.
struct WorkingDirectory {
    // Restores the earlier current directory when destroyed, so the change does not carry over
    // into other tests.
    QString old = QDir::currentPath();
    explicit WorkingDirectory(const QString& dir) { QDir::setCurrent(dir); }
    ~WorkingDirectory() { QDir::setCurrent(old); }
};

// Returns the stored history of destination folders from the new-project dialog.
QStringList destinations()
{
    QStringList list;
    readDestinations(list);
    return list;
}

} // namespace

TEST(NewProject, NameRulesRefuseReservedAndForbiddenNames)
{
    Fixture f;
    f.dir.write("run/Templates/Simple/default.asp", "home");
    WorkingDirectory cwd(f.dir.at("run"));
    const QString dest = f.dir.folder("web");
    // The first four names are refused, each with invalidNameText: com3 is a reserved name
    // regardless of case, "?" and "/" are forbidden, and the empty name is refused. The fifth
    // name, which contains a space, is accepted.
    f.prompts.newProjectAttempts = {{dest, "com3"}, {dest, "Site?"}, {dest, ""}, {dest, "a/b"}, {dest, "Site 1"}};

    f.commands.newProject();
    EXPECT_EQ(f.messages(), QStringList(4, invalidNameText));
    // The new project is a copy of Templates/Simple found under the working directory.
    EXPECT_EQ(test::readAll(dest + "/Site 1/default.asp"), "home");
    EXPECT_FALSE(QFileInfo::exists(dest + "/com3"));
    EXPECT_EQ(f.workspace.projectFolder(), dest + "/Site 1");
    EXPECT_EQ(f.env.settings.lastOpenedDir, dest + "/Site 1");
    EXPECT_TRUE(f.workspace.fileNames().contains("default.asp"));
    QStringList recentList;
    readRecent(recentList);
    // Creating a project does not add it to the recent-projects list.
    EXPECT_TRUE(recentList.isEmpty());
}

TEST(NewProject, TrailingSlashIsDroppedAndDestinationRecordedEvenWhenRefused)
{
    Fixture f;
    f.dir.write("run/Templates/Simple/default.asp");
    WorkingDirectory cwd(f.dir.at("run"));
    const QString dest = f.dir.at("Web");
    // The refused attempt still records its destination, and the trailing slash is dropped from
    // both paths.
    f.prompts.newProjectAttempts = {{f.dir.at("Other") + "/", "NUL"}, {dest + "/", "NewProject"}};

    f.commands.newProject();
    EXPECT_TRUE(QFileInfo(dest + "/NewProject/default.asp").isFile()); // missing parents created
    // Most recent first: Web, which was accepted last, comes before Other.
    EXPECT_EQ(destinations(), (QStringList{dest, f.dir.at("Other")}));
    EXPECT_EQ(f.workspace.projectFolder(), dest + "/NewProject");

    // The dialog starts with the history, most recent first.
    NewProjectController controller(f.env.box);
    EXPECT_EQ(controller.initialDestination(), dest);
    EXPECT_EQ(controller.initialProjectName(), "NewProject");
    EXPECT_EQ(controller.browseStartFolder(dest), dest);
}

TEST(NewProject, MissingTemplateLeavesEmptyFolderThatIsNotTheProject)
{
    Fixture f;
    WorkingDirectory cwd(f.dir.folder("run"));
    f.prompts.newProjectAttempts = {{f.dir.path(), "Fresh"}};

    f.commands.newProject();
    ASSERT_EQ(f.messages().size(), 1);
    // The template path is resolved against the working directory, which is why the message names
    // run/Templates/Simple.
    EXPECT_EQ(f.messages().first(), "The directory\n\n" + f.dir.at("run") +
                                        "/Templates/Simple\n\nwith template files doesn't exist. "
                                        "The project files cannot be created.");
    // The project folder is made before the template is found missing, and it stays behind; the
    // old project remains the open one.
    EXPECT_TRUE(QFileInfo(f.dir.at("Fresh")).isDir());
    EXPECT_EQ(f.workspace.projectFolder(), f.dir.at("site"));
}

TEST(NewProject, UnusableDestinationKeepsTheDialogOpen)
{
    Fixture f;
    const QString file = f.dir.write("plain.txt");
    // An empty destination and a destination that is a plain file are both refused. Once the
    // scripted attempts run out, the dialog counts as cancelled.
    f.prompts.newProjectAttempts = {{"", "NewProject"}, {file, "NewProject"}};
    f.commands.newProject(); // cancelled after the refused attempts
    EXPECT_EQ(f.messages(), (QStringList{"Please enter the Destination Directory.",
                                         "The project folder\n\n" + file + "/NewProject\n\ncannot be created."}));
    // An empty destination must not fall back to the root folder.
    EXPECT_FALSE(QFileInfo::exists("/NewProject"));
    EXPECT_EQ(f.workspace.projectFolder(), f.dir.at("site"));
}

TEST(NewFile, NameGetsTheTypeExtensionUnlessItEndsWithIt)
{
    const struct {
        const char* entered;
        int type;
        const char* created;
    } rows[] = {
        {"index", 2, "index.html"}, {"index.html", 2, "index.html"}, {"page.HTML", 2, "page.HTML.html"},
        {"notes", 0, "notes.txt"},  {"main.asp", 1, "main.asp"},     {"a.b.asp", 1, "a.b.asp"},
    };
    for (const auto& row : rows) {
        Fixture f;
        f.prompts.newFile = NewFileRequest{row.type, row.entered};
        f.commands.newFile();
        EXPECT_EQ(f.workspace.fileNames(), QStringList{row.created}) << row.entered;
        // The new-file dialog is told that the file goes into the project folder.
        EXPECT_EQ(f.prompts.newFileLocation, f.dir.at("site"));
    }
}

TEST(NewFile, ExistingFileIsEmptiedOnlyAfterYes)
{
    Fixture f({"index.html"});
    f.prompts.newFile = NewFileRequest{2, "index"};
    // With No, the existing file keeps its content, which is its own name.
    f.env.box.addAnswer(MsgAnswer::No);
    f.commands.newFile();
    EXPECT_EQ(test::readAll(f.site("index.html")), "index.html");
    ASSERT_EQ(f.messages(), QStringList{"The file already exists. Do you want to overwrite it?"});
    EXPECT_EQ(f.env.box.asked().first().buttons, MsgButtons::YesNo);

    f.env.box.addAnswer(MsgAnswer::Yes);
    f.commands.newFile();
    EXPECT_EQ(test::readAll(f.site("index.html")), "");

    // A name that differs only in case is the same file, as on the board.
    f.dir.write("site/Page.txt", "old");
    f.prompts.newFile = NewFileRequest{0, "page"};
    f.env.box.addAnswer(MsgAnswer::Yes);
    // "page" of type 0 matches Page.txt regardless of case, so Page.txt is emptied and no page.txt
    // appears.
    f.commands.newFile();
    EXPECT_EQ(test::readAll(f.site("Page.txt")), "");
    EXPECT_FALSE(QFileInfo::exists(f.site("page.txt")));
}

TEST(NewFile, FailureAndNoProjectAreReported)
{
    Fixture f({"ro.txt"});
    // The read-only file cannot be emptied, even after Yes, so the failure is reported and its
    // content stays.
    QFile::setPermissions(f.site("ro.txt"), QFile::ReadOwner);
    f.prompts.newFile = NewFileRequest{0, "ro"};
    f.env.box.addAnswer(MsgAnswer::Yes);
    f.commands.newFile();
    EXPECT_EQ(f.messages().last(), "Cannot create new file");
    EXPECT_EQ(test::readAll(f.site("ro.txt")), "ro.txt");

    ProjectWorkspace empty;
    ProjectCommands commands(empty, f.operation, f.prompts, f.launcher, f.env.settings, f.env.box);
    commands.newFile();
    commands.addFiles();
    // A workspace without a project makes both commands refuse with the same message. mid(2) skips
    // the two messages from the first half of the test.
    EXPECT_EQ(f.messages().mid(2), QStringList(2, "Please select directory first"));
}

TEST(AddFiles, CopiesFromOutsideSkipsInsideAndAsksBeforeOverwriting)
{
    Fixture f({"index.htm", "logo.gif"});
    const QString outsideNew = f.dir.write("elsewhere/new.htm", "fresh");
    const QString outsideDup = f.dir.write("elsewhere/index.htm", "replacement");
    // The path of site2 begins with the path of site, so a plain prefix test would take it as
    // inside the project; the command must copy it.
    const QString sibling = f.dir.write("site2/other.htm", "sibling"); // "site2" starts like "site"
    f.dir.write("site/sub/deep.htm", "inside");
    // Files already inside the project, including one in a subfolder, are skipped without a
    // question. Only the outside index.htm asks, and answering No keeps the old one.
    f.prompts.filesToAdd = {f.site("logo.gif"), f.site("sub/deep.htm"), outsideNew, outsideDup, sibling};
    f.env.box.addAnswer(MsgAnswer::No);

    f.commands.addFiles();
    EXPECT_EQ(f.messages(), QStringList{"File already exists. Overwrite?"});
    EXPECT_EQ(f.env.box.asked().first().buttons, MsgButtons::YesNo);
    EXPECT_EQ(test::readAll(f.site("index.htm")), "index.htm");
    EXPECT_EQ(f.workspace.fileNames(), (QStringList{"index.htm", "logo.gif", "new.htm", "other.htm"}));

    f.prompts.filesToAdd = {outsideDup};
    f.env.box.addAnswer(MsgAnswer::Yes);
    f.commands.addFiles();
    EXPECT_EQ(test::readAll(f.site("index.htm")), "replacement");
    EXPECT_EQ(f.messages().size(), 2);
}

TEST(AddFiles, FailedReplacementKeepsTheOldFile)
{
    Fixture f({"index.htm"});
    QFile::setPermissions(f.site("index.htm"), QFile::ReadOwner);
    const QString source = f.dir.write("elsewhere/index.htm", "replacement");
    // The second source does not exist. Its failure is reported, and the loop goes on to the end.
    f.prompts.filesToAdd = {source, f.dir.at("elsewhere/missing.htm")};
    f.env.box.addAnswer(MsgAnswer::Yes);
    f.commands.addFiles();
    EXPECT_EQ(test::readAll(f.site("index.htm")), "index.htm");
    const QString target = f.site("index.htm");
    EXPECT_EQ(f.messages(), (QStringList{"File already exists. Overwrite?",
                                         "Cannot copy file:\n" + source + "\nto\n" + target + "\nFile is skipped.",
                                         "Cannot copy file:\n" + f.dir.at("elsewhere/missing.htm") + "\nto\n" +
                                             f.site("missing.htm") + "\nFile is skipped."}));
    // No partial copy or temporary file is left in the project folder.
    EXPECT_EQ(QDir(f.dir.at("site")).entryList(QDir::Files), QStringList{"index.htm"}); // no leftovers
}

TEST(AddFiles, OverwriteInAFolderWhoseNameHoldsAPercentSign)
{
    // The folder name holds "%2", which has the form of a QString::arg placeholder. Paths and
    // messages must carry it through unchanged.
    Fixture f({"index.htm"}, QStringLiteral("50%2 off"));
    const QString source = f.dir.write("elsewhere/index.htm", "replacement");
    f.prompts.filesToAdd = {source};
    f.env.box.addAnswer(MsgAnswer::Yes);
    f.commands.addFiles();
    EXPECT_EQ(f.messages(), QStringList{"File already exists. Overwrite?"});
    EXPECT_EQ(test::readAll(f.site("index.htm")), "replacement");
    EXPECT_EQ(QDir(f.dir.at(f.name)).entryList(QDir::Files), QStringList{"index.htm"});
}

TEST(Rename, OntoAnExistingNameFailsWithTheMessageAndKeepsTheOldName)
{
    Fixture f({"a.htm", "b.htm"});
    f.workspace.setSelectedNames({"a.htm"});
    // renameFile only starts editing the selected row in place; the rename itself happens through
    // the model's setData.
    f.commands.renameFile();
    EXPECT_EQ(f.prompts.renameRows, QList<int>{0});

    ProjectFileModel* model = f.workspace.model();
    EXPECT_FALSE(model->setData(model->index(0), "b.htm"));
    // B.HTM differs from b.htm only in case, so it counts as the same name and is refused too.
    // Each of the two refusals shows a message.
    EXPECT_FALSE(model->setData(model->index(0), "B.HTM")); // same name on the board's disk
    const QString expected = "Cannot rename file.\nError description: File exists\nSource file full path: [" +
                             f.site("a.htm") + "]\nDestination file full path: [" + f.site("b.htm") + "]";
    ASSERT_EQ(f.messages().size(), 2);
    EXPECT_EQ(f.messages().first(), expected);
    EXPECT_EQ(f.env.box.asked().first().icon, MsgIcon::Warning);
    EXPECT_EQ(test::readAll(f.site("b.htm")), "b.htm");
    EXPECT_EQ(model->names(), (QStringList{"a.htm", "b.htm"}));

    EXPECT_TRUE(model->setData(model->index(0), "c.htm"));
    EXPECT_EQ(test::readAll(f.site("c.htm")), "a.htm");
    EXPECT_EQ(model->names(), (QStringList{"c.htm", "b.htm"}));
    EXPECT_TRUE(model->setData(model->index(0), "C.htm")); // changing case of its own name
    // An empty name is refused.
    EXPECT_FALSE(model->setData(model->index(1), ""));
}

TEST(Rename, NeedsExactlyOneSelectedItem)
{
    Fixture f({"a.htm", "b.htm"});
    f.commands.renameFile();
    f.workspace.selectAll();
    f.commands.renameFile();
    // Neither no selection nor a selection of two starts any editing.
    EXPECT_TRUE(f.prompts.renameRows.isEmpty());
}

TEST(Delete, RemovesAllSelectedWithoutAskingButNotReadOnly)
{
    Fixture f({"a.htm", "b.htm", "c.htm", "d.htm", "ro.htm"});
    QFile::setPermissions(f.site("ro.htm"), QFile::ReadOwner);
    f.workspace.setSelectedNames({"a.htm", "b.htm", "d.htm", "ro.htm"});
    // Files are deleted without asking. ro.htm cannot be deleted yet raises no message: it drops
    // out of the list but stays on disk.
    f.commands.deleteSelected();
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_EQ(f.workspace.fileNames(), QStringList{"c.htm"});
    EXPECT_EQ(QDir(f.dir.at("site")).entryList(QDir::Files), (QStringList{"c.htm", "ro.htm"}));
}

TEST(Hide, SetsExactlyHiddenAndReportsEmptyListOrNoSelection)
{
    Fixture f;
    f.commands.hideSelected();
    f.dir.write("site/config.txt");
    f.dir.write("site/page.htm");
    QFile::setPermissions(f.site("config.txt"), QFile::ReadOwner);
    f.workspace.refreshList();
    f.commands.hideSelected();
    // Both messages end with a space: the first is shown when there are no files, the second when
    // there are files but none is selected.
    EXPECT_EQ(f.messages(), (QStringList{"No files in list! ", "No files are selected! "}));

    f.workspace.setSelectedNames({"config.txt", "page.htm"});
    f.commands.hideSelected();
    EXPECT_EQ(f.messages().size(), 2);
    EXPECT_TRUE(test::isHidden(f.site("config.txt")));
    EXPECT_TRUE(test::isHidden(f.site("page.htm")));
    // Hiding a file also clears its read-only mode, as setHiddenOnly does.
    EXPECT_TRUE(QFileInfo(f.site("config.txt")).permissions() & QFile::WriteOwner); // read-only cleared
    EXPECT_EQ(f.workspace.fileNames(), (QStringList{"config.txt", "page.htm"}));    // still listed

    // A file gone since the list was made: the message names it as it is.
    f.dir.write("site/50%2.htm");
    f.workspace.refreshList();
    QFile::remove(f.site("50%2.htm"));
    f.workspace.setSelectedNames({"50%2.htm"});
    f.commands.hideSelected();
    // The message must show a name holding "%2" exactly as it is, followed by ENOENT as a number.
    EXPECT_EQ(f.messages().value(2),
              "Cannot set attributes to file \"" + f.site("50%2.htm") + "\".\nError code: " + QString::number(ENOENT));
}

TEST(OpenItem, OtherFilesOpenWithTheDefaultApplication)
{
    Fixture f({"logo.gif", "README"});
    f.workspace.setSelectedNames({"logo.gif"});
    f.commands.openItem();
    // A file with an extension that is not a web page goes to the system's default application,
    // and opening it clears the selection.
    EXPECT_EQ(f.launcher.opened, QStringList{f.site("logo.gif")});
    EXPECT_TRUE(f.workspace.selectedNames().isEmpty()); // the item's selection is cleared

    f.workspace.setSelectedNames({"README"}); // no dot: nothing happens
    f.commands.openItem();
    f.workspace.selectAll();
    f.commands.openItem();
    // Two selected items bring up this message. Only the first open took place, and no program was
    // started.
    EXPECT_EQ(f.messages(), QStringList{"Please select 1 item."});
    EXPECT_EQ(f.launcher.opened.size(), 1);
    EXPECT_TRUE(f.launcher.started.isEmpty());
}

TEST(OpenItem, BrokenUserEditorWarnsThenFallsBackToThePageEditor)
{
    Fixture f({"default.htm"});
    f.env.settings.useInternalEditor = 0;
    f.env.settings.externalEditor = f.dir.at("no/such/editor");
    f.launcher.startResult = std::make_error_code(std::errc::no_such_file_or_directory);
    f.workspace.setSelectedNames({"default.htm"});
    f.commands.openItem();

    // In the message, the command line is the editor followed by the page's path in double quotes.
    const QString commandLine = f.dir.at("no/such/editor") + " \"" + f.site("default.htm") + "\"";
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_EQ(f.messages().first(), "There was an error starting the User Defined HTML Editor.\n[" + commandLine +
                                        "].\nWindows error: No such file or directory.\n"
                                        "File will be opened in an internal editor.");
    ASSERT_GE(f.launcher.started.size(), 1);
    EXPECT_EQ(f.launcher.started.first().program, f.dir.at("no/such/editor"));
    // No page editor beside the test program: the page opens by default instead.
    ASSERT_FALSE(QFileInfo::exists(FileOpener::pageEditorPath()));
    EXPECT_EQ(f.launcher.opened, QStringList{f.site("default.htm")});
}

TEST(OpenItem, WebPagesGoToTheChosenEditor)
{
    // Extensions are matched regardless of case, and html5 counts as a web page too.
    const char* pages[] = {"a.htm", "b.ASP", "c.html", "d.html5"};
    for (const char* page : pages) {
        Fixture f({page});
        f.env.settings.useInternalEditor = 0;
        f.env.settings.externalEditor = "/usr/bin/editor";
        f.workspace.setSelectedNames({page});
        f.commands.openItem();
        ASSERT_EQ(f.launcher.started.size(), 1) << page;
        // The editor gets the page's path as its single argument.
        EXPECT_EQ(f.launcher.started.first().arguments, QStringList{f.site(page)});
        EXPECT_TRUE(f.messages().isEmpty());
    }
}

TEST(OpenProject, BrowserChoiceBecomesTheProjectCancelChangesNothing)
{
    Fixture f;
    // A browse dialog that returns no folder leaves the open project as it was.
    f.commands.openProject();
    EXPECT_EQ(f.prompts.browseTitle, "Open Folder");
    EXPECT_EQ(f.workspace.projectFolder(), f.dir.at("site"));

    f.prompts.folder = f.dir.folder("other") + "/";
    f.commands.openProject();
    // The trailing slash of the chosen folder is dropped, both for the project and in the settings
    // record.
    EXPECT_EQ(f.workspace.projectFolder(), f.dir.at("other"));
    EXPECT_EQ(f.env.settings.lastOpenedDir, f.dir.at("other"));
}

TEST(Busy, CommandsThatChangeTheProjectWaitForTheBoardOperation)
{
    Fixture f({"a.htm"});
    // While the board operation is busy, each command returns without effect: nothing is deleted,
    // hidden, created, opened or renamed.
    f.operation.setBusy(true);
    f.workspace.setSelectedNames({"a.htm"});
    f.prompts.newFile = NewFileRequest{0, "x"};
    f.prompts.folder = f.dir.folder("other");
    f.commands.deleteSelected();
    f.commands.hideSelected();
    f.commands.newFile();
    f.commands.openProject();
    f.commands.renameFile();
    EXPECT_TRUE(QFileInfo::exists(f.site("a.htm")));
    EXPECT_FALSE(test::isHidden(f.site("a.htm")));
    EXPECT_FALSE(QFileInfo::exists(f.site("x.txt")));
    EXPECT_EQ(f.workspace.projectFolder(), f.dir.at("site"));
    EXPECT_TRUE(f.prompts.renameRows.isEmpty());
}

TEST(SystemLauncher, ReportsWhyAProgramCannotStartAndNeverWaits)
{
    test::Scratch dir;
    SystemLauncher launcher;
    // Errors come back as an error_code that compares equal to a std::errc value.
    EXPECT_EQ(launcher.startDetached(dir.at("missing"), {}, dir.path()), std::errc::no_such_file_or_directory);
    const QString plain = dir.write("plain.sh", "#!/bin/sh\n");
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    // A script without the execute bit gives permission_denied.
    EXPECT_EQ(launcher.startDetached(plain, {}, dir.path()), std::errc::permission_denied);

    QDeadlineTimer started(5000);
    EXPECT_FALSE(launcher.startDetached("/bin/sleep", {"3"}, dir.path()));
    // startDetached gives an empty code for a program that started. It must return long before
    // sleep 3 ends, leaving more than 3000 of the 5000 ms.
    EXPECT_GT(started.remainingTime(), 3000); // returned without waiting for the program
}
