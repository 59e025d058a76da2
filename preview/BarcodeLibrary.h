#pragma once

class RuntimeLibrary;

// libzint is opened when the first barcode is drawn, not when the program starts: most
// tickets have none, and a run may never draw a ticket. BarcodeLibrary.cpp forwards every
// function of zint that the drawing calls (see RuntimeLibrary).
namespace BarcodeLibrary {

RuntimeLibrary& zint();

} // namespace BarcodeLibrary
