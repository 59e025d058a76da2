#include "display/JapaneseFaces.h"
#include "windows/Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Lets the desktop match the windows to the installed launcher and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.karimoa.Karimoa"));
    JapaneseFaces::install();
    Form1 face;
    face.Load();
    return app.exec();
}
