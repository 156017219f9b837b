/*
 * Tests the platform layer against real files in a temporary folder. It covers the settings file,
 * a byte-to-text conversion that must give back any bytes unchanged, DOS attributes kept in an
 * extended attribute, file replacement, case-insensitive file names, the program's folder layout
 * and the two message boxes. The helpers below read mode bits and the raw attribute with plain
 * system calls, so these checks do not go through the code under test.
 */
#include "platform/ByteText.h"
#include "platform/ConsoleMessageBox.h"
#include "platform/FileAttributes.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplaceFile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/SettingsStore.h"
#include "tests/platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace razo;

namespace {

// Returns the permission bits of path with the file type bits masked off; for example, a file with
// mode 0640 gives 0640.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QByteArray dosAttrib(const QString& path)
{
    char data[64] = {};
    // Reads at most 64 bytes of the raw attribute. A missing attribute or any error gives an empty
    // array.
    ssize_t n = getxattr(QFile::encodeName(path).constData(), kDosAttribName, data, sizeof data);
    return n < 0 ? QByteArray() : QByteArray(data, n);
}

void setRawDosAttrib(const QString& path, const QByteArray& value)
{
    // Stores the bytes exactly as given, embedded zero bytes included, to imitate a value left
    // there by another system.
    ASSERT_EQ(0, setxattr(QFile::encodeName(path).constData(), kDosAttribName, value.constData(),
                          std::size_t(value.size()), 0));
}

} // namespace

TEST(SettingsStore, ReadsIntegersStrictlyAndTextsAsStored)
{
    TempFolder tmp;
    const QString ini = tmp.path("s.conf");
    // Written by hand: the subsection comes as a section of its own.
    tmp.write("s.conf", "[Settings]\nGood=42\nBlank= 7 \nWord=abc\nMixed=12abc\nEmpty=\nText=a,b\n"
                        "[Settings\\FTP]\nPort=2121\n");
    SettingsStore store(ini);
    EXPECT_EQ(42, store.readInt("Settings", "Good", 1));
    // The value " 7 " reads as 7, while "abc", "12abc" and an empty value fall back to the
    // default. Surrounding blanks are accepted, but trailing letters are not.
    EXPECT_EQ(7, store.readInt("Settings", "Blank", 1));
    EXPECT_EQ(1, store.readInt("Settings", "Word", 1));
    EXPECT_EQ(1, store.readInt("Settings", "Mixed", 1));
    EXPECT_EQ(1, store.readInt("Settings", "Empty", 1));
    EXPECT_EQ(1, store.readInt("Settings", "Missing", 1));
    // A comma does not split the value into a list; "a,b" comes back as one string.
    EXPECT_EQ("a,b", store.readString("Settings", "Text"));
    EXPECT_EQ("dflt", store.readString("Settings", "Missing", "dflt"));
    EXPECT_EQ(2121, store.readInt("Settings\\FTP", "Port", 21));
    // A nested section is not the same as a key of its parent.
    EXPECT_EQ(21, store.readInt("Settings", "Port", 21));
}

TEST(SettingsStore, RoundTripKeepsFilePrivate)
{
    TempFolder tmp;
    const QString ini = tmp.path("sub/Razoziraz.conf");
    {
        SettingsStore store(ini);
        // The password holds "=", a comma, a semicolon and "#", and all of them must come back
        // unchanged after the file is written and read again.
        store.writeString("Settings\\FTP", "Password", "p=ss, word;#");
        store.writeInt("Settings", "COMPort", -3);
        // sync returns an error code, so false here means the file was written. The missing "sub"
        // folder is created as part of this.
        EXPECT_FALSE(store.sync());
    }
    // The newly created file is readable and writable by the owner only.
    EXPECT_EQ(0600u, modeOf(ini));
    ::chmod(QFile::encodeName(ini).constData(), 0644);
    {
        SettingsStore store(ini);
        EXPECT_EQ("p=ss, word;#", store.readString("Settings\\FTP", "Password"));
        EXPECT_EQ(-3, store.readInt("Settings", "COMPort", 0));
        store.writeInt("Settings", "COMPort", 2);
        EXPECT_FALSE(store.sync());
    }
    EXPECT_EQ(0600u, modeOf(ini));
}

TEST(SettingsStore, DefaultLocationFollowsXdgConfigHome)
{
    TempFolder tmp;
    // The environment is shared by every test in the process, so the old value is saved here and
    // put back at the end.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path()));
    // The default file is a fixed subfolder and file name under XDG_CONFIG_HOME.
    EXPECT_EQ(tmp.path("Harkel/Razoziraz.conf"), SettingsStore::defaultFileName());
    {
        SettingsStore reader;
        EXPECT_EQ(5, reader.readInt("Settings", "X", 5));
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.path("Harkel/Razoziraz.conf"))) << "reading alone creates no file";
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(ByteText, AnyBytesRoundTripAndValidUtf8ReadsAsCharacters)
{
    struct Case {
        QByteArray bytes;
        bool validUtf8;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xC3\xBC \xE2\x82\xAC \xF0\x9D\x84\x9E", true}, // two, three and four bytes
        {"\xEF\xBB\xBF"
         "bom",
         false}, // a byte order mark is kept,
        {"\x80\xEF\xBB\xBF"
         "bom",
         false}, // also after a stand-in
        {QByteArray("nul\0inside", 10), true},
        {"caf\xE9", false},          // Latin-1
        {"\x80\xFF", false},         // bare continuation, never a lead
        {"\xE2\x82", false},         // cut short at the end
        {"\xE2\x82x", false},        // cut short inside
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // an encoded surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xED\xB2\x80", false},     // what a stand-in would look like as UTF-8
    };
    for (const Case& c : cases) {
        const QString text = textFromBytes(c.bytes);
        // Every case, valid UTF-8 or not, must come back as the same bytes. Only the valid ones
        // must also read as the same characters that QString::fromUtf8 gives.
        EXPECT_EQ(c.bytes, bytesFromText(text)) << c.bytes.toHex().constData();
        if (c.validUtf8) {
            EXPECT_EQ(QString::fromUtf8(c.bytes), text) << c.bytes.toHex().constData();
        }
    }
    // Typed text, surrogate pairs included, is written as UTF-8.
    const QString typed = QStringLiteral("\u00FC\u20AC") + QString::fromUcs4(U"\U0001D11E");
    // A character outside the Basic Multilingual Plane is a surrogate pair inside QString, and it
    // must come out as its single four-byte UTF-8 form.
    EXPECT_EQ(typed.toUtf8(), bytesFromText(typed));
}

TEST(FileAttributes, ReadsHiddenReadOnlyDirectoryAndMissing)
{
    TempFolder tmp;
    tmp.write("plain", "x");
    tmp.write("samba", "x");
    tmp.write("ro", "x");
    // The attribute holds the text 0x22, then a zero byte, then binary bytes. The reader takes the
    // hex text before the zero, giving dosBits 0x22, which has the DOS hidden bit 0x02 set.
    setRawDosAttrib(tmp.path("samba"), QByteArray("0x22\0\x03\x00binary", 12));
    ::chmod(QFile::encodeName(tmp.path("ro")).constData(), 0444);

    FileAttributes plain = readFileAttributes(tmp.path("plain"));
    EXPECT_FALSE(plain.cannotRead);
    EXPECT_FALSE(plain.hidden);
    EXPECT_FALSE(plain.readOnly);
    EXPECT_FALSE(plain.directory);

    FileAttributes samba = readFileAttributes(tmp.path("samba"));
    EXPECT_TRUE(samba.hidden);
    EXPECT_EQ(0x22u, samba.dosBits);

    // readOnly comes from the mode bits, so it holds even when the test runs as root, who could
    // still write the file.
    EXPECT_TRUE(readFileAttributes(tmp.path("ro")).readOnly) << "read-only for root too";
    EXPECT_TRUE(readFileAttributes(tmp.path()).directory);
    EXPECT_TRUE(readFileAttributes(tmp.path("missing")).cannotRead);
}

TEST(FileAttributes, SetHiddenOnlyWritesHexTextAndClearsReadOnly)
{
    TempFolder tmp;
    tmp.write("f", "x");
    // The value 0x21 holds read-only plus archive, and the mode is set to 0444.
    setRawDosAttrib(tmp.path("f"), "0x21");
    ::chmod(QFile::encodeName(tmp.path("f")).constData(), 0444);
    // setHiddenOnly replaces the whole value with 0x2, dropping read-only and archive. It also
    // makes the file writable again, which is why readOnly reads false afterwards.
    EXPECT_FALSE(setHiddenOnly(tmp.path("f")));
    EXPECT_EQ("0x2", dosAttrib(tmp.path("f")));
    const FileAttributes a = readFileAttributes(tmp.path("f"));
    EXPECT_TRUE(a.hidden);
    EXPECT_FALSE(a.readOnly);

    // Results are std::error_code values carrying the errno number. An empty code means success,
    // which is why EXPECT_FALSE checks that a call worked.
    EXPECT_EQ(ENOENT, setHiddenOnly(tmp.path("missing")).value());
}

TEST(FileAttributes, FileSystemWithoutUserAttributesGivesClearError)
{
    // procfs keeps no user extended attributes.
    const std::error_code error = setHiddenOnly("/proc/self/comm");
    ASSERT_TRUE(error);
    // The kernel's errno here varies, so any of three values is accepted. Reading the same file
    // still works and reports it as not hidden.
    EXPECT_TRUE(error.value() == ENOTSUP || error.value() == EPERM || error.value() == EACCES)
        << error.value() << " " << error.message();
    EXPECT_FALSE(readFileAttributes("/proc/self/comm").hidden);
}

TEST(ReplaceFile, KeepsHiddenAndPermissionsAndFollowsLinks)
{
    TempFolder tmp;
    tmp.write("page.txt", "old");
    ASSERT_FALSE(setHiddenOnly(tmp.path("page.txt")));
    ::chmod(QFile::encodeName(tmp.path("page.txt")).constData(), 0640);
    QFile::link(tmp.path("page.txt"), tmp.path("link.txt"));

    // Replacing the content keeps the 0640 mode and the hidden attribute of the file that is
    // replaced.
    ASSERT_FALSE(replaceFile(tmp.path("page.txt"), "new"));
    EXPECT_EQ("new", tmp.read("page.txt"));
    EXPECT_EQ(0640u, modeOf(tmp.path("page.txt")));
    EXPECT_EQ("0x2", dosAttrib(tmp.path("page.txt")));

    // Writing through the symlink changes the target's content, and the link stays a link.
    ASSERT_FALSE(replaceFile(tmp.path("link.txt"), "via link"));
    EXPECT_TRUE(QFileInfo(tmp.path("link.txt")).isSymLink());
    EXPECT_EQ("via link", tmp.read("page.txt"));
    // Only the two names remain, with hidden and system entries included in the listing, so no
    // temporary file was left behind.
    EXPECT_EQ(QStringList({"link.txt", "page.txt"}),
              QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System));
}

TEST(ReplaceFile, RefusesReadOnlyFileAndFolder)
{
    TempFolder tmp;
    tmp.write("ro.txt", "keep");
    ::chmod(QFile::encodeName(tmp.path("ro.txt")).constData(), 0444);
    // A read-only file is refused with EACCES, and its content stays as it was.
    EXPECT_EQ(EACCES, replaceFile(tmp.path("ro.txt"), "lost").value());
    EXPECT_EQ("keep", tmp.read("ro.txt"));
    QDir(tmp.path()).mkdir("dir");
    EXPECT_EQ(EISDIR, replaceFile(tmp.path("dir"), "x").value());
    EXPECT_EQ(ENOENT, replaceFile(tmp.path("nofolder/x.txt"), "x").value());
    // count includes "." and "..", hence the minus 2. Only ro.txt and dir remain after the three
    // refused writes.
    EXPECT_EQ(2, QDir(tmp.path()).count() - 2) << "no temporary file left";
}

TEST(FileNames, FindsKnownNameWithoutRegardToCase)
{
    TempFolder tmp;
    tmp.write("Config.txt", "");
    tmp.write("PASSWORD.TXT", "");
    tmp.write("password.txt", "");
    EXPECT_EQ("Config.txt", findNameNoCase(tmp.path(), "config.txt"));
    EXPECT_EQ(tmp.path("Config.txt"), knownFilePath(tmp.path(), "CONFIG.TXT"));
    EXPECT_EQ("password.txt", findNameNoCase(tmp.path(), "password.txt")) << "exact spelling wins";
    EXPECT_EQ("", findNameNoCase(tmp.path(), "config1.txt"));
    // When no file matches, knownFilePath falls back to the name as given, joined to the folder.
    EXPECT_EQ(tmp.path("config1.txt"), knownFilePath(tmp.path(), "config1.txt"));
    // Case folding also covers letters outside ASCII, such as Ä and ä.
    EXPECT_TRUE(sameNameNoCase(QString::fromUtf8("ÄBC.htm"), QString::fromUtf8("äbc.HTM")));
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable)
{
    const QString folder = programFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The test executable runs from tests/bin. Since that is a build folder, the helpers folder is
    // the same as the program folder.
    EXPECT_TRUE(folder.endsWith("/tests/bin")) << folder.toStdString();
    EXPECT_EQ(folder, helperFolder());
}

TEST(ProgramFolder, InstalledLayoutIsFoundUnderAnyPrefix)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A prefix counts as installed when share/razoziraz exists beside bin. The helpers path
    // lib/razoziraz is derived from the prefix even though that folder was never created.
    const QString prefix = root.path() + "/unpacked/usr";
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin"));
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/razoziraz"));
    ASSERT_TRUE(QDir().mkpath(root.path() + "/build/bin"));
    // The writable folder goes under XDG_DATA_HOME, which is unset again at the end of the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + "/data"));

    const ProgramFolders installed = programFoldersFor(prefix + "/bin");
    EXPECT_TRUE(installed.installed);
    EXPECT_EQ(prefix + "/share/razoziraz", installed.data);
    EXPECT_EQ(prefix + "/lib/razoziraz", installed.helpers);
    EXPECT_EQ(root.path() + "/data/Harkel/Razoziraz", installed.writable);

    // A bin folder without the package's data beside it is a build folder:
    // everything sits beside the executable.
    const ProgramFolders build = programFoldersFor(root.path() + "/build/bin");
    EXPECT_FALSE(build.installed);
    for (const QString& folder : {build.data, build.helpers, build.writable})
        EXPECT_EQ(root.path() + "/build/bin", folder);
    qunsetenv("XDG_DATA_HOME");
}

TEST(MessageBoxes, ScriptedAnswersAndRecordsThenDeclines)
{
    // Yes answers the first question only. After that the box declines: Cancel for YesNoCancel,
    // and still Ok for a plain notice.
    ScriptedMessageBox box{MsgAnswer::Yes};
    MessageBox& asked = box; // callers see only the interface
    EXPECT_EQ(MsgAnswer::Yes, asked.show("first?", MsgButtons::YesNo, MsgIcon::Question));
    EXPECT_EQ(MsgAnswer::Cancel, asked.show("second", MsgButtons::YesNoCancel));
    EXPECT_EQ(MsgAnswer::Ok, asked.show("third"));
    ASSERT_EQ(3, box.count());
    const MessageRequest first = box.asked().first();
    // A request made without a caption gets the program's own caption.
    EXPECT_EQ("Tarvimax Razoziraz", first.caption);
    EXPECT_EQ(MsgIcon::Question, first.icon);
    EXPECT_EQ(MsgButtons::YesNo, first.buttons);
    EXPECT_EQ("third", box.lastText());
}

TEST(MessageBoxes, ConsolePrintsTextAndAnswersWithoutAsking)
{
    char buffer[256] = {};
    // fmemopen writes into buffer, so the printed text can be compared once fclose has flushed it.
    std::FILE* out = fmemopen(buffer, sizeof buffer, "w");
    // With assume-yes off, a YesNo question is answered No without reading any input.
    ConsoleMessageBox box(out, false);
    EXPECT_EQ(MsgAnswer::No, box.show("Format it?\r\nIMPORTANT: erased.", MsgButtons::YesNo));
    box.setAssumeYes(true);
    EXPECT_EQ(MsgAnswer::Yes, box.show("Again?", MsgButtons::YesNo));
    EXPECT_EQ(MsgAnswer::Retry, box.show("Retry?", MsgButtons::RetryCancel));
    std::fclose(out);
    // Each "\r\n" in a message is printed as "\n", and every message ends with a newline.
    EXPECT_STREQ("Format it?\nIMPORTANT: erased.\nAgain?\nRetry?\n", buffer);
}
