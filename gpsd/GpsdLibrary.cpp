/*
 * Defines libgps functions under their own names and forwards each call to the library opened at
 * run time, so code written against gps.h calls them as usual. Load library() successfully before
 * the first call, as the GPS worker does.
 */
#include "gpsd/GpsdLibrary.h"

#include "base/RuntimeLibrary.h"

#include <gps.h>

RuntimeLibrary& GpsdLibrary::library()
{
    // Constructed once, on the first call, even if two threads arrive together.
    static RuntimeLibrary library(KARIMOA_GPS_SONAME);
    return library;
}

#define GPS_REAL(NAME) RUNTIME_LIBRARY_CALL(GpsdLibrary::library(), NAME)

extern "C" {

int gps_open(const char* host, const char* port, struct gps_data_t* data)
{
    return GPS_REAL(gps_open)(host, port, data);
}

int gps_close(struct gps_data_t* data)
{
    return GPS_REAL(gps_close)(data);
}

int gps_read(struct gps_data_t* data, char* message, int length)
{
    return GPS_REAL(gps_read)(data, message, length);
}

bool gps_waiting(const struct gps_data_t* data, int timeoutMicroseconds)
{
    return GPS_REAL(gps_waiting)(data, timeoutMicroseconds);
}

int gps_stream(struct gps_data_t* data, unsigned int flags, void* device)
{
    return GPS_REAL(gps_stream)(data, flags, device);
}

const char* gps_errstr(const int error)
{
    return GPS_REAL(gps_errstr)(error);
}

} // extern "C"
