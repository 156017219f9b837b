// Template and disk-image copies: whole trees, hidden files, no overwriting,
// no half-written files; folder creation and removal.
#include "project/FolderTree.h"

#include "tests/project/ProjectTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace razo;

TEST(CopyFolderTree, CopiesSubfoldersHiddenFilesAndPermissions)
{
    test::Scratch dir;
    dir.write("src/default.asp", "<html>");
    test::makeHidden(dir.write("src/config.txt", "IP:1"));
    dir.write("src/img/logo.png", QByteArray(3000, 'x'));
    dir.folder("src/empty");
    // Taking owner write away lets the last check show that permissions are carried over, not
    // recreated.
    QFile::setPermissions(dir.at("src/default.asp"), QFile::ReadOwner | QFile::ReadGroup);

    std::error_code error;
    // Only the target folder itself is made, not missing parents.
    EXPECT_FALSE(CopyFolderTree(dir.at("src"), dir.at("out/site")));
    // Passing an error_code makes a failure print its reason in the test output.
    EXPECT_TRUE(CopyFolderTree(dir.at("src"), dir.at("site"), &error)) << error.message();
    EXPECT_EQ(test::readAll(dir.at("site/default.asp")), "<html>");
    EXPECT_EQ(test::readAll(dir.at("site/img/logo.png")), QByteArray(3000, 'x'));
    EXPECT_TRUE(QFileInfo(dir.at("site/empty")).isDir());
    EXPECT_TRUE(test::isHidden(dir.at("site/config.txt")));
    // The source was set to ReadOwner|ReadGroup only, so a copy made with fresh permissions would
    // usually have owner write and fail here.
    EXPECT_FALSE(QFileInfo(dir.at("site/default.asp")).permissions() & QFile::WriteOwner);
}

TEST(CopyFolderTree, RefusesToOverwriteAndKeepsTheExistingFile)
{
    test::Scratch dir;
    dir.write("src/a.htm", "new");
    dir.write("site/a.htm", "mine");
    std::error_code error;
    // site already holds a.htm, so the copy must stop with file_exists instead of replacing it;
    // the next check proves the old content stayed.
    EXPECT_FALSE(CopyFolderTree(dir.at("src"), dir.at("site"), &error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(test::readAll(dir.at("site/a.htm")), "mine");

    // An existing, empty target folder is fine.
    dir.folder("other");
    EXPECT_TRUE(CopyFolderTree(dir.at("src"), dir.at("other")));
    // A missing source fails; no error_code is passed, so only the result is checked.
    EXPECT_FALSE(CopyFolderTree(dir.at("missing"), dir.at("third")));

    // A named pipe fails the copy instead of waiting for a writer forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.at("src/pipe")).constData(), 0600), 0);
    EXPECT_FALSE(CopyFolderTree(dir.at("src"), dir.at("fourth"), &error));
    EXPECT_EQ(error, std::errc::invalid_argument);
}

TEST(CopyFile, FullDiskLeavesNoPartialFile)
{
    test::Scratch dir;
    // 256 KB, four times the 64 KB limit set in the child, so the copy must hit the limit partway
    // through.
    const QString source = dir.write("big.bin", QByteArray(256 * 1024, 'b'));
    const QString target = dir.at("copy.bin");
    // A child with a small file-size limit stands in for a disk that fills up.
    const pid_t child = fork();
    if (child == 0) {
        // Going past RLIMIT_FSIZE sends SIGXFSZ, whose default action kills the process; ignoring
        // it makes the write fail with EFBIG instead, which the copy is expected to report as
        // file_too_large.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::error_code error = copyFileNoOverwrite(source, target);
        // _exit skips atexit handlers and static teardown in the child; the exit status is the
        // only result, 0 only when the error matched and no partial target exists.
        _exit(error == std::errc::file_too_large && !QFileInfo::exists(target) ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    // WIFEXITED rules out the child being killed by a signal, such as SIGXFSZ had it not been
    // ignored.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(CreateFolderPath, ResultCodes)
{
    test::Scratch dir;
    dir.write("file.txt");
    EXPECT_EQ(createFolderPath(QString()), CreateFolderResult::EmptyPath);
    EXPECT_EQ(createFolderPath(dir.path()), CreateFolderResult::Exists);
    // Three missing levels are created, and the result is still Exists, so Exists means the folder
    // is there afterwards.
    EXPECT_EQ(createFolderPath(dir.at("a/b/c/")), CreateFolderResult::Exists);
    EXPECT_TRUE(QFileInfo(dir.at("a/b/c")).isDir());
    // A regular file in the middle of the path makes creation fail.
    EXPECT_EQ(createFolderPath(dir.at("file.txt/sub")), CreateFolderResult::Failed);
}

TEST(DeleteFolderTree, RemovesEverythingBelowButNeverFollowsLinks)
{
    test::Scratch dir;
    dir.write("keep/precious.txt", "x");
    dir.write("gone/a.htm");
    dir.write("gone/sub/b.htm");
    // A link inside the tree points at keep; a deletion that followed it would remove
    // precious.txt.
    QFile::link(dir.at("keep"), dir.at("gone/link"));
    QFile::link(dir.at("keep"), dir.at("linkToKeep"));

    deleteFolderTree(dir.at("gone"));
    EXPECT_FALSE(QFileInfo::exists(dir.at("gone")));
    // The path itself is a link; only the link entry may go, which the next two checks confirm.
    deleteFolderTree(dir.at("linkToKeep"));
    EXPECT_FALSE(QFileInfo(dir.at("linkToKeep")).isSymLink());
    EXPECT_EQ(test::readAll(dir.at("keep/precious.txt")), "x");
}
