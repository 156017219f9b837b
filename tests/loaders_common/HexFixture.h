/*
 * Feeds a file to razo::ReadHexFile and records, in call order, each store callback as an address
 * plus a copy of its bytes and each report callback as a message. The reader receives the HexRun
 * itself as its context pointer, and the static store and report functions cast it back. readText
 * writes the text to a temporary file, reads it through readFile and deletes the file, leaving the
 * reader's return code in result. applyBase and refuseWith change how store answers, so they must
 * be set before the read starts.
 */
#pragma once
// Runs ReadHexFile on a temporary file and records what it stores and says.
#include "razo/HexReader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// The defaulted == lets tests compare whole expected store lists at once.
struct HexStore {
    long address;
    std::vector<unsigned char> data;
    bool operator==(const HexStore&) const = default;
};

struct HexRun {
    std::vector<HexStore> stores;
    std::vector<std::string> messages;
    bool applyBase = false; // resolve 02/04 records the way the ARM loader does
    int refuseWith = 0;     // store callback answer
    int result = -1;

    static std::string tempPath(const char* tag)
    {
        // The process id in the name keeps test processes that run in parallel from sharing a
        // file.
        return (std::filesystem::temp_directory_path() / ("razo-hex-" + std::to_string(getpid()) + "-" + tag)).string();
    }

    static int store(void* context, long address, int count, const unsigned char* data)
    {
        auto* run = static_cast<HexRun*>(context);
        // Type 2 shifts by base*16 and type 4 by base*65536. For example, type 2 with base 0x1000
        // adds 0x10000, so address 0x10 becomes 0x10010.
        if (run->applyBase) {
            if (razo::HexExtendedType() == 2)
                address += static_cast<long>(razo::HexExtendedBase()) * 16;
            else if (razo::HexExtendedType() == 4)
                address += static_cast<long>(razo::HexExtendedBase()) * 65536;
        }
        run->stores.push_back({address, std::vector<unsigned char>(data, data + count)});
        // A nonzero refuseWith lets tests see how the reader treats a refused store.
        return run->refuseWith;
    }

    static int report(void* context, int level, const char* text)
    {
        auto* run = static_cast<HexRun*>(context);
        // Any level other than 1 is recorded as "level?", so an unexpected level shows up as a
        // message mismatch.
        run->messages.push_back(level == 1 ? text : "level?");
        return 0;
    }

    int readFile(const std::string& path, int format)
    {
        result = razo::ReadHexFile(this, path.c_str(), format, &HexRun::store, &HexRun::report);
        return result;
    }

    int readText(const std::string& text, int format = 1)
    {
        std::string path = tempPath("text");
        std::ofstream(path, std::ios::binary) << text;
        readFile(path, format);
        std::remove(path.c_str());
        return result;
    }
};
