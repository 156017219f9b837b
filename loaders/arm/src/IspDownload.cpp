#include "IspDownload.h"

#include "BoardPort.h"
#include "FlashImage.h"
#include "IspSession.h"

#include "comms/CComms.h"
#include "razo/LoaderReport.h"
#include "razo/ProgressSteps.h"
#include "razo/ResultCodes.h"

#include <cstdio>
#include <memory>

namespace varnik {
namespace {

using razo::LoaderReport;

// Sends a step's outcome text; failText may take the step's code, okText
// may be null when the caller words the success itself.
int outcome(int rc, const char* okText, const char* failText)
{
    if (rc)
        LoaderReport::text(failText, rc);
    else if (okText)
        LoaderReport::text("%s", okText);
    return rc;
}

// Runs the identification dialogue up to the unlock; each step is announced
// and its outcome reported. Returns the first failing step's code.
int prepareBootLoader(IspSession& isp)
{
    LoaderReport::text("Synchronization...");
    if (int rc = outcome(isp.synchronize(), "Success synchronization", "Invalid synchronization"))
        return rc;
    LoaderReport::text("Specify 14.746MHz frequency...");
    if (int rc = outcome(isp.setFrequency(), "Success frequency", "Invalid frequency"))
        return rc;
    LoaderReport::text("Disable Echo...");
    if (int rc = outcome(isp.echoOff(), "Echo is disabled", "Can't disable echo,ec =%d"))
        return rc;

    LoaderReport::text("Get Loader Version...");
    std::string first, second;
    if (int rc = outcome(isp.readVersion(first, second), nullptr, "Unknown loader"))
        return rc;
    LoaderReport::text("Loader version: %s.%s", second.c_str(), first.c_str());

    LoaderReport::text("Get Part ID...");
    std::string partId;
    if (int rc = outcome(isp.readPartId(partId), nullptr, "Unknown ID"))
        return rc;
    LoaderReport::text("PartID: %s", partId.c_str());

    LoaderReport::text("Unlocking..");
    return outcome(isp.unlock(), "Unlock OK", "Can't unlock flash Write, Erase, and Go commands, ec = %d");
}

// One 4096-byte block: RAM, erase when it opens a sector, prepare, copy.
int programBlock(CComms& port, IspSession& isp, const FlashImage& image, long address)
{
    int sector = FlashImage::sectorOf(address);
    if (int rc = isp.writeRam(image, address, LoaderReport::interPacketDelay()))
        return rc;
    if (FlashImage::sectorStart(sector) == address) {
        if (int rc = isp.prepareSectors(sector, sector))
            return rc;
        port.SetTimeOut(2000); // erasing a 32 KB sector takes a while
        int rc = isp.eraseSectors(sector, sector);
        port.SetTimeOut(1000);
        if (rc)
            return rc;
    }
    if (int rc = isp.prepareSectors(sector, sector))
        return rc;
    return isp.copyToFlash(address);
}

// Programs the blocks; sets stopped when a stop was asked.
int programBlocks(CComms& port, IspSession& isp, const FlashImage& image, bool& stopped)
{
    razo::ProgressSteps progress(image.downloadSize());
    for (long address = 0; address < image.downloadSize() && !stopped; address += kBlockSize) {
        int rc = programBlock(port, isp, image, address);
        if (rc) {
            LoaderReport::text("*** Error ***,ec = %d", rc);
            LoaderReport::text("Error downloading program, ec=%d", rc);
            return razo::kErrTransfer;
        }
        stopped = LoaderReport::text("Success writing %d bytes, %08X-%08X", static_cast<int>(kBlockSize),
            static_cast<unsigned>(address), static_cast<unsigned>(address + kBlockSize - 1));
        if (!stopped)
            stopped = progress.blockDone(address);
    }
    return 0;
}

int talkToBoard(CComms& port, const char* hexPath, const FlashImage& image, bool& stopped)
{
    if (int rc = enterProgramMode(port))
        return rc;
    LoaderReport::initial();
    LoaderReport::text("Waiting for board to initialize...");
    SleepMsec(1000);
    if (int rc = purgeInput(port, true))
        return rc;
    IspSession isp(port);
    if (int rc = prepareBootLoader(isp))
        return rc;
    stopped = LoaderReport::text("Downloading '%s'...", hexPath);
    return programBlocks(port, isp, image, stopped);
}

} // namespace

int ispDownload(const LoaderSettings& settings, const char* hexPath)
{
    auto image = std::make_unique<FlashImage>();
    if (int rc = image->load(hexPath)) {
        LoaderReport::text("\nError loading file '%s', ec=%d", hexPath ? hexPath : "", rc);
        return razo::kErrLoadFile;
    }
    LoaderReport::text("The reserved ARM interrupt vector location (0x0000 0014) = %08X", image->fixVectorChecksum());

    CComms port;
    int rc = openBoardPort(port, settings, 1000);
    bool stopped = false;
    if (rc == 0) {
        rc = talkToBoard(port, hexPath, *image, stopped);
        if (stopped)
            LoaderReport::text("Download is canceled by the user request.");
        else if (rc == 0)
            LoaderReport::text("Download is completed");
    }
    port.Deinstall();
    return rc;
}

} // namespace varnik
