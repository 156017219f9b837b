// Which files the project list shows, what a selection adds up to, and
// whether it fits on the chosen board disk.
#include "project/FolderListing.h"
#include "tests/project/ProjectTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace razo;

TEST(Listing, ShowsFilesSortedWithoutCaseSkipsFoldersAndHiddenThumbs)
{
    test::Scratch dir;
    dir.write("index.htm");
    dir.write("Config.txt");
    // Hidden thumbs.db is left out but hidden secret.htm is listed, so being hidden alone does not
    // exclude a file.
    test::makeHidden(dir.write("thumbs.db"));
    test::makeHidden(dir.write("secret.htm"));
    dir.folder("img");
    // Neither img nor its file appears, so the listing covers only the top level.
    dir.write("img/inner.htm");
    // Config.txt before index.htm shows the sort ignores case.
    EXPECT_EQ(listProjectFiles(dir.path()), (QStringList{"Config.txt", "index.htm", "secret.htm"}));
}

TEST(Listing, ThumbsRuleTakesHiddenAttributeAndIgnoresCase)
{
    test::Scratch dir;
    dir.write("thumbs.db");                   // not hidden: listed
    test::makeHidden(dir.write("THUMBS.DB")); // hidden, any case: left out
    dir.write("b.txt");
    dir.write("A.txt");
    dir.write(".profile"); // a dot file is an ordinary file here
    // '.' sorts before letters, and A.txt precedes b.txt despite the case difference.
    EXPECT_EQ(listProjectFiles(dir.path()), (QStringList{".profile", "A.txt", "b.txt", "thumbs.db"}));
}

TEST(Listing, UnreadableEntriesAndFoldersGiveNothing)
{
    test::Scratch dir;
    // A link to nothing cannot be read, so it is left out while ok.htm still lists.
    QFile::link(dir.at("nowhere"), dir.at("dangling.htm"));
    dir.write("ok.htm");
    EXPECT_EQ(listProjectFiles(dir.path()), QStringList{"ok.htm"});
    EXPECT_TRUE(listProjectFiles(dir.at("missing")).isEmpty());
    EXPECT_TRUE(listProjectFiles(QString()).isEmpty());
}

TEST(SelectedSize, PaneTextSwitchesToKilobytesAt1024)
{
    // Sizes from 1024 up are whole kilobytes, truncated: 1800 and 2047 give 1 KB, and the largest
    // quint32, 4294967295, divides to 4194303.99 and shows 4194303 KB.
    const struct {
        quint32 bytes;
        const char* text;
    } rows[] = {
        {0, "Selected Size: 0 Bytes"},       {800, "Selected Size: 800 Bytes"},
        {1023, "Selected Size: 1023 Bytes"}, {1024, "Selected Size: 1 KB"},
        {1800, "Selected Size: 1 KB"},       {2047, "Selected Size: 1 KB"},
        {2048, "Selected Size: 2 KB"},       {0xffffffffu, "Selected Size: 4194303 KB"},
    };
    // A failing row prints its byte count.
    for (const auto& row : rows)
        EXPECT_EQ(selectedSizeText(row.bytes), QString::fromLatin1(row.text)) << row.bytes;
}

TEST(SelectedSize, FolderCountsEverythingBelowItMissingEntryNothing)
{
    test::Scratch dir;
    dir.sized("site/a.htm", 100);
    dir.sized("site/img/b.png", 250);
    dir.sized("site/img/deep/c.png", 50);
    // Files on three levels add up: 100 + 250 + 50 = 400.
    EXPECT_EQ(entrySize(dir.at("site")), 400u);
    EXPECT_EQ(entrySize(dir.at("site/a.htm")), 100u);
    // A missing entry counts as 0, not an error.
    EXPECT_EQ(entrySize(dir.at("gone.htm")), 0u);
}
