/*
 * Declares the three disk entry points; each returns 0 or a result code.
 */
#pragma once
#include "razo/loader_types.h"

namespace razo::varnik {

int diskImageDownload(const LoaderSettings& settings, const char* imagePath);
int diskFileDownload(const LoaderSettings& settings, const char* sourcePath, const char* destPath);
int diskVerifyVolume(const LoaderSettings& settings);

} // namespace razo::varnik
