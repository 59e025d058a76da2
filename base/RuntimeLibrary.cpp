#include "base/RuntimeLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void missing(const QString& what, const QString& detail)
{
    std::fprintf(stderr, "karimoa: ライブラリー %s を読み込めません: %s\n",
                 what.toUtf8().constData(), detail.toUtf8().constData());
    std::abort();
}

} // namespace

bool RuntimeLibrary::load(QString* error)
{
    std::call_once(m_once, [this] {
        // Global, as a linked library would be: later libraries and look-ups see its symbols.
        m_handle = dlopen(m_soname, RTLD_NOW | RTLD_GLOBAL);
        if (!m_handle)
            m_error = QString::fromLocal8Bit(dlerror());
    });
    if (!m_handle && error)
        *error = m_error;
    return m_handle != nullptr;
}

void* RuntimeLibrary::function(const char* name)
{
    QString why;
    if (!load(&why))
        missing(soname(), why);
    void* symbol = dlsym(m_handle, name);
    if (!symbol)
        missing(soname(), QString::fromLocal8Bit(dlerror()));
    return symbol;
}

bool RuntimeLibrary::isLoaded(const QString& fileName)
{
    // RTLD_NOLOAD finds a library already in the process without loading it.
    void* handle = dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
