#include "display/JapaneseFaces.h"
#include "windows/Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    JapaneseFaces::install();
    Form1 face;
    face.Load();
    return app.exec();
}
