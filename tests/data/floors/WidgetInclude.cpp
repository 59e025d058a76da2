// Compiled against each library that must stand without widgets: the build of this file
// fails there, which is what the floor tests expect.
#include <QWidget>
