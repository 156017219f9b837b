#include "BoardRegistry.h"

#include "arm/ArmBoard.h"

namespace {

// One line per board kind; the first one is the default.
const BoardKind kinds[] = {
    {"arm", "ARM7 board: LPC2000 ISP boot loader and the board's disk loader", &ArmBoard::create},
};

} // namespace

std::span<const BoardKind> boardKinds()
{
    return kinds;
}

const BoardKind *findBoardKind(std::string_view name)
{
    for (const BoardKind &kind : kinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}
