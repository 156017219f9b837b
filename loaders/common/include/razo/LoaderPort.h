#pragma once
// Where a loader export gets its serial port: a real CComms, unless a test
// or fuzzer has put a factory of scripted ports in its place. Library-wide,
// like the callback: one operation at a time per process.
#include "comms/BytePort.h"

#include <functional>
#include <memory>

namespace razo {

using PortFactory = std::function<std::unique_ptr<comms::BytePort>()>;

// A new, closed port.
std::unique_ptr<comms::BytePort> makeLoaderPort();

// Replaces the real port for every later export; an empty factory restores it.
void setLoaderPortFactory(PortFactory factory);

} // namespace razo
