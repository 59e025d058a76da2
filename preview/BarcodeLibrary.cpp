/*
 * Defines the zint functions the drawing calls under their own C names, each passing its arguments
 * on to the library held by zint(). BarcodeSymbol::encode() calls load() on that library before
 * using any of them.
 */
#include "preview/BarcodeLibrary.h"

#include "base/RuntimeLibrary.h"

#include <zint.h>

RuntimeLibrary& BarcodeLibrary::zint()
{
    static RuntimeLibrary library(KARIMOA_ZINT_SONAME);
    return library;
}

#define ZINT_REAL(NAME) RUNTIME_LIBRARY_CALL(BarcodeLibrary::zint(), NAME)

extern "C" {

zint_symbol* ZBarcode_Create(void)
{
    return ZINT_REAL(ZBarcode_Create)();
}

void ZBarcode_Delete(zint_symbol* symbol)
{
    ZINT_REAL(ZBarcode_Delete)(symbol);
}

int ZBarcode_Encode_and_Buffer(zint_symbol* symbol, const unsigned char* source, int length,
                               int rotate_angle)
{
    return ZINT_REAL(ZBarcode_Encode_and_Buffer)(symbol, source, length, rotate_angle);
}

} // extern "C"
