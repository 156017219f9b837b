// The libcurl wrapper on local file:// transfers: data arrives through the
// write function, failures come back with curl's detail text, and handles
// and lists survive being moved.
#include "platform/CurlEasy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace razo;

namespace {

// Appends the chunk to the std::string at user. Returning the full byte count tells libcurl that
// everything was taken.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Returning 0 makes libcurl stop the transfer with CURLE_WRITE_ERROR.
std::size_t refuse(char*, std::size_t, std::size_t, void*) { return 0; }

// A temporary file named with the process id and a random number. It is deleted when the object is
// destroyed.
struct TempFile {
    std::filesystem::path path;
    explicit TempFile(const std::string& contents)
    {
        path = std::filesystem::temp_directory_path() /
               ("razo_curl_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        std::ofstream(path, std::ios::binary) << contents;
    }
    ~TempFile() { std::filesystem::remove(path); }
    std::string url() const { return "file://" + path.string(); }
};

} // namespace

TEST(CurlEasy, ReadsThroughTheWriteFunctionAfterAMove)
{
    // 100003 bytes is more than one libcurl write chunk, so collect runs several times.
    const TempFile file(std::string(100000, 'x') + "end");
    CurlEasy first;
    ASSERT_TRUE(first.valid());
    std::string received;
    // The setters return a falsy error on success.
    ASSERT_FALSE(first.setUrl(file.url()));
    ASSERT_FALSE(first.setWriteFunction(collect, &received));

    // The moved-from handle is no longer valid, and the URL and write function set earlier go with
    // the move.
    CurlEasy moved(std::move(first));
    EXPECT_FALSE(first.valid());
    const CurlError error = moved.perform();
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(received.size(), 100003u);
    EXPECT_EQ(received.substr(received.size() - 3), "end");
    EXPECT_EQ(moved.scheme(), "file");
    EXPECT_FALSE(moved.peerVerified());
}

TEST(CurlEasy, FailuresCarryTheCodeAndCurlsDetail)
{
    struct Case {
        const char* name;
        std::string url;
        CURLcode expected;
    };
    const TempFile file("data");
    const Case cases[] = {
        {"missing file", "file:///nonexistent/razo/none.cfg", CURLE_FILE_COULDNT_READ_FILE},
        {"unknown scheme", "nosuchscheme://host/x", CURLE_UNSUPPORTED_PROTOCOL},
        {"write refused", file.url(), CURLE_WRITE_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurlEasy easy;
        ASSERT_FALSE(easy.setUrl(c.url));
        std::string sink;
        // Only the write-refused case installs refuse; the others collect normally.
        if (c.expected == CURLE_WRITE_ERROR)
            easy.setWriteFunction(refuse, nullptr);
        else
            easy.setWriteFunction(collect, &sink);
        const CurlError error = easy.perform();
        ASSERT_TRUE(error);
        EXPECT_EQ(error.curlCode(), c.expected);
        EXPECT_EQ(error.code.category().name(), std::string("curl"));
        // The stored code equals curlErrorCode of the same CURLcode.
        EXPECT_EQ(error.code, curlErrorCode(c.expected));
        EXPECT_FALSE(error.message().empty());
    }
}

TEST(CurlEasy, DetailNamesTheFileAndIsClearedByTheNextRun)
{
    CurlEasy easy;
    std::string sink;
    easy.setWriteFunction(collect, &sink);
    easy.setUrl("file:///nonexistent/razo/none.cfg");
    const CurlError failed = easy.perform();
    ASSERT_TRUE(failed);
    // The failure detail names the file that could not be read.
    EXPECT_NE(failed.detail.find("none.cfg"), std::string::npos) << failed.detail;

    const TempFile file("ok");
    easy.setUrl(file.url());
    // The same handle succeeds after a new URL. The sink holds only "ok", so the failed run wrote
    // nothing into it.
    EXPECT_FALSE(easy.perform());
    EXPECT_EQ(sink, "ok");
}

TEST(CurlSlist, AppendsMovesAndClears)
{
    CurlSlist list;
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(list.append("SITE HIDE a.htm"));
    ASSERT_TRUE(list.append("NOOP"));
    // Moving leaves the source empty. The entries keep their order in the curl_slist chain that
    // get() exposes.
    CurlSlist moved(std::move(list));
    EXPECT_TRUE(list.empty());
    ASSERT_FALSE(moved.empty());
    EXPECT_STREQ(moved.get()->data, "SITE HIDE a.htm");
    EXPECT_STREQ(moved.get()->next->data, "NOOP");
    CurlSlist assigned;
    assigned.append("old");
    // Move assignment replaces the target's old list with the moved one.
    assigned = std::move(moved);
    EXPECT_STREQ(assigned.get()->data, "SITE HIDE a.htm");
    assigned.clear();
    EXPECT_TRUE(assigned.empty());
}
