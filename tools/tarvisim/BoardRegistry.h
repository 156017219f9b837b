#pragma once

#include "BoardModel.h"
#include "BoardOptions.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

// A board kind selectable with --board.
struct BoardKind {
    const char *name;
    const char *description;
    // Returns null and fills error when the board cannot be set up (bad image file...).
    std::unique_ptr<BoardModel> (*create)(const BoardOptions &options, std::string &error);
};

std::span<const BoardKind> boardKinds();
const BoardKind *findBoardKind(std::string_view name);
