#pragma once

#include <QString>

// The system's reason for a failed call (an errno value) in the words the program shows:
// Japanese for what a file, a folder or a disk can do wrong, which is what the program and
// its tools tell; the system's own words, with the number, for anything rarer.
namespace SystemError {

QString text(int error);

} // namespace SystemError
