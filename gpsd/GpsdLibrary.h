#pragma once

class RuntimeLibrary;

// libgps, the client library of gpsd, opened when the GPS mode first needs it
// (base/RuntimeLibrary.h): a unit that never runs by GPS never loads it.
namespace GpsdLibrary {

RuntimeLibrary& library();

} // namespace GpsdLibrary
