/*
 * Creates the byte port the loaders talk through: the installed factory when one is set, otherwise
 * a CComms. The factory is shared by the whole process.
 */
#include "razo/LoaderPort.h"

#include "comms/CComms.h"

namespace razo {
namespace {

PortFactory& factory()
{
    static PortFactory installed;
    return installed;
}

} // namespace

std::unique_ptr<comms::BytePort> makeLoaderPort()
{
    if (factory())
        return factory()();
    return std::make_unique<CComms>();
}

void setLoaderPortFactory(PortFactory replacement) { factory() = std::move(replacement); }

} // namespace razo
