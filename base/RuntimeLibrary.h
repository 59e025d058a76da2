#pragma once

#include <QString>

#include <mutex>

// A shared library that the program opens when it first calls into it, instead of being
// linked against it: most starts never use the libraries behind sound, speech and
// barcodes, and loading them up front costs the start its time and its memory.
//
// The code that uses such a library sees its header as usual; a source file of its folder
// defines every function it calls, with the header's own signature (so the compiler checks
// it), and forwards the call with RUNTIME_LIBRARY_CALL. Callers that can do without the
// library ask load() first and report its reason; a forwarder reached with the library
// missing is an installation fault, as it is for a program linked against it, which would
// not start at all: it names the library on the error output and ends.
class RuntimeLibrary
{
public:
    // soname: the library file name as the dynamic loader knows it.
    explicit RuntimeLibrary(const char* soname)
        : m_soname(soname)
    {
    }
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    QString soname() const { return QString::fromLatin1(m_soname); }

    // Opens the library on the first call, from any thread; false, with the loader's
    // reason, when it cannot be opened (every later call gives the same answer).
    bool load(QString* error = nullptr);
    // The address of the function called name; ends the program when the library or the
    // function is missing.
    void* function(const char* name);
    template <typename Function>
    Function function(const char* name)
    {
        return reinterpret_cast<Function>(function(name));
    }

    // True once the library of that file name is open in this process (by anyone).
    static bool isLoaded(const QString& fileName);

private:
    const char* m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    QString m_error;
};

// The real function NAME of LIBRARY (a RuntimeLibrary), looked up on the first call from
// this place. SYMBOL is its name in the library: #NAME for a C function, the mangled name
// for a C++ one.
#define RUNTIME_LIBRARY_FUNCTION(LIBRARY, TYPE, SYMBOL)                                            \
    ([]() -> TYPE {                                                                                \
        static const auto real = (LIBRARY).function<TYPE>(SYMBOL);                                 \
        return real;                                                                               \
    }())
#define RUNTIME_LIBRARY_CALL(LIBRARY, NAME)                                                        \
    RUNTIME_LIBRARY_FUNCTION(LIBRARY, decltype(&::NAME), #NAME)
// The C function NAME of LIBRARY looked up now, for a caller that must have it before its
// first call (one that may not enter the dynamic loader then).
#define RUNTIME_LIBRARY_LOOK_UP(LIBRARY, NAME) (LIBRARY).function<decltype(&::NAME)>(#NAME)
