#pragma once
// Result codes shared by the loader exports. Any other nonzero value is a
// comms error code passed through.

namespace razo {

constexpr int kOk = 0;
constexpr int kErrLoadFile = 2103;        // the input file could not be loaded
constexpr int kErrProgramMode = 2120;     // switching the board to program mode (DTR) failed
constexpr int kErrRunMode = 2121;         // switching the board to run mode failed
constexpr int kErrTransfer = 2143;        // port unusable, unexpected reply, or a transfer step failed
constexpr int kErrVolumeNotReady = 2145;  // the board's disk volume is not ready
constexpr int kErrPicWrongCommand = 2174; // a PIC reply began with another command byte (8051 loader)
constexpr int kErrPurge = 2176;           // emptying the receive buffer failed
constexpr int kErrReplyCheck = 2177;      // wrong check byte in a board reply
constexpr int kErrBoardStatus = 4000;     // + the status the board loader answered

// Incomplete replies from the board (the comms counted-read codes).
constexpr int kErrReplyPartial = 1022;
constexpr int kErrReplyNone = 1023;

// Image-file reader failures. These numbers are the loaders' own and reach
// the user in "Error loading file '...', ec=12288"; they lie inside the range
// of the network codes (12000..15999) in number only: loader results never go
// through the network texts, which only the FTP publisher uses.
constexpr int kErrNoFileName = 12288;
constexpr int kErrOpenFile = 12289;
constexpr int kErrEmptyFile = 12290;

inline bool isIncompleteReply(int code) { return code == kErrReplyPartial || code == kErrReplyNone; }

} // namespace razo
