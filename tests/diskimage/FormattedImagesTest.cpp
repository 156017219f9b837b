// The preformatted images the build puts into the program folder.
#include "DiskTestSupport.h"
#include "core/Target.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace razo;
using namespace razo::test;

// Checks the preformatted image for each power-of-two size from 64 KB to 32 MB. Each must exist in
// the program folder with exactly that byte count, pass fsck.fat -n, list no entries, and open in
// mdir at its root.
TEST(FormattedImages, EveryImageIsAnEmptyCleanFatVolumeOfItsSize)
{
    const qint64 sizes[] = {65536, 131072, 262144, 524288, 1048576, 2097152, 4194304, 8388608, 16777216, 33554432};
    for (qint64 size : sizes) {
        const QString path = preformattedImagePath(programFolder(), size);
        // ASSERT ends the test at the first missing image, because the size and volume checks
        // would only pile up failures on a file that is not there.
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), size) << path.toStdString();
        QByteArray report;
        EXPECT_TRUE(fsckClean(path, &report)) << report.constData();
        EXPECT_TRUE(listImage(path).isEmpty()) << path.toStdString();
        QByteArray output;
        EXPECT_EQ(run("mdir", {"-i", path, "::/"}, &output), 0) << output.constData();
    }
}
