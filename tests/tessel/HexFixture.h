#pragma once
// HEX files for the tests, made by tools nobody here wrote: srec_cat for
// data at an address, as31 for a real 8051 program.
#include <string>
#include <vector>

struct HexFile {
    std::string path;
    unsigned address = 0;
    std::vector<unsigned char> bytes; // what the file places at address
};

class TesselBoard;
// Checks that the board's code memory holds what the file places.
void expectProgrammed(const TesselBoard& board, const HexFile& hex);

// Random bytes (fixed seed) at address, written as Intel HEX by srec_cat.
HexFile hexWithData(unsigned address, size_t count, unsigned seed = 1);
// Assembles data/<name>.asm with as31; bytes stay empty.
std::string assembledHex(const std::string& name);
