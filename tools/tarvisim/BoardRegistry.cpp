/*
 * Keeps the fixed table of board kinds that --board can select and finds a kind by its name.
 */
#include "BoardRegistry.h"

#include "arm/ArmBoard.h"
#include "mcs51/Mcs51Board.h"

namespace {

// One line per board kind; the first one is the default.
const BoardKind kinds[] = {
    {"arm", "ARM7 board: LPC2000 ISP boot loader and the board's disk loader", &ArmBoard::create},
    {"tessel2", "8051 TESSEL2 board: T89C51Rx2 boot loader; rate=FASTEST", &Mcs51Board::createTessel2},
    {"tessel", "8051 TESSEL board: PIC helper; chip=at89s53|t89, pic=19200|9600, rate=FASTEST",
     &Mcs51Board::createTessel},
};

} // namespace

// The span covers the whole table in order, so callers see the default kind first.
std::span<const BoardKind> boardKinds() { return kinds; }

const BoardKind *findBoardKind(std::string_view name)
{
    for (const BoardKind &kind : kinds) {
        // Names compare exactly and case-sensitively; a name not in the table yields null.
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}
