#pragma once
// Moving and replacing single files the way the project commands need:
// nothing is overwritten by accident, and a failed replacement leaves the
// old file as it was.
#include <QString>

#include <system_error>

namespace razo {

// Moves (renames) a file, failing with EEXIST when the target exists. Names
// compare without regard to case, as on the board's FAT disk: a target that
// differs from another file of its folder only in case counts as existing,
// while changing the case of the source's own name is allowed.
std::error_code moveFileNoReplace(const QString& source, const QString& target);

// Replaces `old` by a copy of `source` stored as `target` (both in one
// folder; they differ when the old file's name differs in case). The copy is
// written beside the target first and renamed over it, so a failed copy
// (a full disk) keeps the old file. A read-only old file is refused with
// EACCES, as Windows refuses to delete it.
std::error_code replaceFileWithCopy(const QString& source, const QString& target, const QString& old);

} // namespace razo
